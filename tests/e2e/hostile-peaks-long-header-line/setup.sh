{ printf '418.217583 100 '; head -c 100000 /dev/zero | tr '\0' y; printf '\n145.08492\n187.108263\n'; } > peaks.txt
