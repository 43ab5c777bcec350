{ printf 'K'; for i in $(seq 50000); do printf ':K'; done; printf ' 14.01565 OPTIONAL ALL Methyl me\n'; } > TopDownPTMs.txt
printf 'S:T 79.96633 OPTIONAL ALL Phospho ph\n' >> TopDownPTMs.txt
