{ printf '418.217583\n145.08492 1 2 3 '; head -c 100000 /dev/zero | tr '\0' x; printf '\n187.108263\n'; } > peaks.txt
