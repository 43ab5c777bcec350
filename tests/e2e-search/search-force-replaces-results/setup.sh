mkdir out
echo 'an old table' > out/prsms.tsv
echo 'an old table' > out/candidates.tsv
printf '#tessaline-hits\t1\n' > out/part-1.hits
echo 'the notes of whoever ran it' > out/notes.txt
