# The index prepared once, as a workflow does before its shards.
"$TESSALINE_SEARCH" --prepare-index --index mini.index mini.fasta 2> prepare.log || exit 1
grep -qx "tessaline-search: prepared index of mini.fasta (31 proteins and as many decoys) written to mini.index in [0-9.]* s" prepare.log
