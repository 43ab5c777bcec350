mkdir -p out/report.html
echo 'an old table' > out/prsms.tsv
