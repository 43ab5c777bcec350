set -e
shard() { "$TESSALINE_SEARCH" "$1" mini.fasta --blocks "$2" --hits "$3" -q --threads 1 2> /dev/null; }
awk '{ print } /^END IONS/ && ++n == 2 { exit }' mini.msalign > other.msalign
shard mini.msalign 1-7 a.hits
shard other.msalign 1-2 o.hits
mkdir -p out/other/report.html
