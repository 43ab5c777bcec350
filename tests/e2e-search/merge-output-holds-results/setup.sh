set -e
"$TESSALINE_SEARCH" mini.msalign mini.fasta --blocks 1-7 --hits a.hits -q --threads 1 2> /dev/null
mkdir out
echo 'an old page' > out/report.html
