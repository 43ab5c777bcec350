# An index of the database before its last protein was added: prepared again.
head -n -2 mini.fasta > older.fasta && mv older.fasta other.fasta
"$TESSALINE_SEARCH" --prepare-index --index mini.index other.fasta 2> /dev/null
