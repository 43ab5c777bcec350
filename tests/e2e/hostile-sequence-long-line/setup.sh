head -c 102375 /dev/zero | tr '\0' G > seq.txt
printf '\nK\n' >> seq.txt
