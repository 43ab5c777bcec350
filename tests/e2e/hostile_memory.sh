#!/usr/bin/env bash
# Runs the real binary with -general 99 -specific 99 -num_forms 10 on inputs
# whose structures cannot fit in memory and checks that it stops cleanly:
# exit status 1 and one line of the form
# "Error: <what> would need <N> MiB, but only <M> MiB are available; ..." (or,
# for an index too large to address, "... more than the 4294967294 it can address").
# The MiB figures depend on the machine, so only the shape of the line is checked.
#   1. a 200000-residue protein with 200000 peaks (the predecessor index alone is too large);
#   2. a 300-residue protein with 300 peaks (the index fits, the alignment tables do not);
#   3. a peak list too large to read under a small address-space limit.
#   tests/e2e/hostile_memory.sh BINARY
set -u
binary=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1

printf 'S:T 79.96633 OPTIONAL ALL Phospho ph\nK 14.01565 OPTIONAL ALL Methyl me\n' > TopDownPTMs.txt

# write_inputs RESIDUES PEAKS: a protein cycling through the twenty amino acids,
# 100 residues a line, and evenly spread peaks under a 9999999 Da precursor.
write_inputs() {
  awk -v n="$1" 'BEGIN { s = "ACDEFGHIKLMNPQRSTVWY"; line = "";
    for (i = 0; i < n; i++) { line = line substr(s, i % 20 + 1, 1);
      if (length(line) == 100) { print line; line = "" } }
    if (line != "") print line }' > seq.txt
  awk -v n="$2" 'BEGIN { print "9999999"; for (i = 1; i <= n; i++) printf "%.5f 1\n", 100.5 + i * 40.013 }' > peaks.txt
}

failed=0
check_run() {
  # The address-space limit keeps the machine safe should a size check be
  # missing; the tool counts that limit as the memory it can have.
  (
    ulimit -v 4194304
    timeout 300 "$binary" -peak_list peaks.txt -sequence seq.txt -general 99 -specific 99 -num_forms 10 \
      < /dev/null > out.txt
  )
  local status=$? last
  last=$(tail -n 1 out.txt)
  if [ "$status" != 1 ]; then
    echo "$1: exit status $status, expected 1"
    failed=1
  fi
  case "$last" in
    "Error: "*" need "* | "Error: "*" more than "*) ;;
    *) echo "$1: last line is not a memory error: $last"; failed=1 ;;
  esac
  if [ "$(wc -l < out.txt)" != 1 ]; then
    echo "$1: expected exactly one line of output, got:"
    head -c 2000 out.txt
    failed=1
  fi
  echo "$1: $last"
}

write_inputs 200000 200000
check_run "large protein and spectrum"
write_inputs 300 300
check_run "small protein and spectrum"

# 3. A peak list of one 150 MB line under a 100 MB address-space limit: the
#    reader cannot hold the line and says so, naming the file.
head -c 150000000 /dev/zero | tr '\0' '7' > big.txt
(
  ulimit -v 102400
  timeout 300 "$binary" -peak_list big.txt -sequence seq.txt < /dev/null > out.txt
)
status=$?
expected="Error: not enough memory to read the file big.txt"
if [ "$status" != 1 ] || [ "$(cat out.txt)" != "$expected" ]; then
  echo "file too large for memory: status $status, output:"
  head -c 2000 out.txt
  failed=1
fi
echo "file too large for memory: $(cat out.txt)"
rm -f big.txt
exit $failed
