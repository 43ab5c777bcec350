# The database with the line ends of old Mac editors: a carriage return alone.
tr '\n' '\r' < mini.fasta > mac.fasta
