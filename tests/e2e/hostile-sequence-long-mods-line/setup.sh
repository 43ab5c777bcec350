{ printf '#MODS'; for i in $(seq 20000); do printf ' Phospho:S:3'; done; printf '\nGASGK\n'; } > seq.txt
