set -e
"$TESSALINE_SEARCH" mini.msalign mini.fasta --blocks 1-7 --hits a.hits -q --threads 1 2> /dev/null
# The first hit made to end far past its protein, as a damaged or forged file could.
awk -F '\t' -v OFS='\t' '$1 == "best" && !done { $7 = 99999; done = 1 } { print }' a.hits > forged.hits
