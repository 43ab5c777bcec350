set -e
shard() { "$TESSALINE_SEARCH" "$1" mini.fasta --blocks "$2" --hits "$3" -q --threads 1 2> /dev/null; }
awk '{ print } /^END IONS/ && ++n == 2 { exit }' mini.msalign > other.msalign
shard mini.msalign 1-7 a.hits
shard other.msalign 1-2 o.hits
# An earlier study: its summary, a run since left out, a run's candidates.
mkdir -p out/gone out/mini
echo 'an old summary' > out/study.tsv
echo 'an old table' > out/gone/prsms.tsv
echo 'an old table' > out/mini/candidates.tsv
