mkdir out
echo 'an old table' > out/prsms.tsv
echo 'an old table' > out/candidates.tsv
