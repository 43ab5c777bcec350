# The database compressed, under a name that does not say so.
gzip -c mini.fasta > proteins
