set -e
shard() { "$TESSALINE_SEARCH" "$1" mini.fasta --blocks "$2" --hits "$3" -q --threads 1 2> /dev/null; }
shard mini.msalign 1-9 a.hits
head -n 2 mini.fasta > other.fasta
