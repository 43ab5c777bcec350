{ printf '#'; head -c 100000 /dev/zero | tr '\0' z; printf '\n418.217583\n145.08492\n187.108263\n'; } > peaks.txt
