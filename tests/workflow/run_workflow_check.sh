#!/usr/bin/env bash
# Runs the Snakemake workflow (workflow/Snakefile) on a small simulated study,
# two runs against mini.fasta cut into shards, and checks that
#   (a) each run's prsms.tsv, proteoforms.tsv and report.html are, byte for
#       byte, what one tessaline-search of the run writes;
#   (b) the study's prsms.tsv rows, one run after the other, are those of one
#       tessaline-search of both msalign files joined into one: the q-values
#       are computed over the whole study;
#   (c) after a shard's job fails, the next snakemake runs that shard and the
#       merges waiting on it, and nothing else; the results are the same.
#
#   run_workflow_check.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR
#
# BUILD_DIR holds tessaline-search and tessaline-merge. Exits 77 (skipped)
# when snakemake is not installed, except under CI=true, where that fails.
set -u
bin=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
scratch=$3

# shellcheck source=../support/missing.sh
. "$source_dir/tests/support/missing.sh"
command -v snakemake > /dev/null || missing "snakemake is not installed"

rm -rf "$scratch"
mkdir -p "$scratch/data"
scratch=$(cd "$scratch" && pwd)
data=$scratch/data
database=$source_dir/tests/e2e-search/data/mini.fasta
search=$bin/tessaline-search
merge=$bin/tessaline-merge
# Settings other than the defaults, so that a workflow leaving one out shows.
search_options="--max-specific 1 --n-term NONE,NME"
fdr=0.05
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

for tool in "$search" "$merge"; do
  if [ ! -x "$tool" ]; then
    echo "FAILED: $tool not built"
    exit 1
  fi
done

# Two runs; about a third of the spectra come from shuffled sequences, so
# there are decoy hits and the q-values spread. The second run's spectrum IDs
# start at 1000, so that the two files joined make one valid msalign.
simulate() {  # name spectra seed
  python3 "$source_dir/bench/simulate_run.py" --fasta "$database" --out-msalign "$data/$1.raw" \
    --out-truth "$data/$1.truth" --spectra "$2" --seed "$3" --absent-fraction 0.3 2> /dev/null
}
if ! simulate alpha 45 11 || ! simulate beta 60 12; then
  echo "FAILED: bench/simulate_run.py could not simulate the runs"
  exit 1
fi
mv "$data/alpha.raw" "$data/alpha.msalign"
awk -F= -v OFS== '$1 == "ID" || $1 == "SPECTRUM_ID" { $2 += 1000 } { print }' "$data/beta.raw" > "$data/beta.msalign"
cat "$data/alpha.msalign" "$data/beta.msalign" > "$data/joined.msalign"

write_config() {  # file output bin
  cat > "$1" <<EOF
runs:
  alpha: $data/alpha.msalign
  beta: $data/beta.msalign
database: $database
search_options: "$search_options"
shard_size: 16
fdr: $fdr
study: true
output: $2
bin: $3
threads_per_shard: 1
EOF
}

run_snakemake() {  # config log [snakemake options...]
  local config=$1 log=$2
  shift 2
  (cd "$scratch" && snakemake --snakefile "$source_dir/workflow/Snakefile" --configfile "$config" --cores 2 \
    "$@" < /dev/null > "$log" 2>&1)
}

# The workflow from nothing.
write_config "$scratch/config.yaml" "$scratch/out" "$bin"
if ! run_snakemake "$scratch/config.yaml" "$scratch/snakemake.log"; then
  echo "FAILED: snakemake did not finish the study; its output:"
  tail -n 40 "$scratch/snakemake.log"
  exit 1
fi
# 45 spectra in 16s: 1-16, 17-32, 33-45 (the last one short); 60: four shards.
for shard in alpha/1-16 alpha/17-32 alpha/33-45 beta/1-16 beta/17-32 beta/33-48 beta/49-60; do
  [ -s "$scratch/out/shards/$shard.hits" ] || fail "no shard $shard.hits"
done
[ "$(find "$scratch/out/shards" -name '*.hits' | wc -l)" = 7 ] || fail "expected 7 shards: $(cd "$scratch/out/shards" && echo */*)"

one_search() {  # msalign folder
  if ! "$search" "$1" "$database" $search_options --fdr "$fdr" --threads 2 -q -o "$2" < /dev/null 2> "$2.log"; then
    echo "FAILED: tessaline-search $1:"
    cat "$2.log"
    exit 1
  fi
}

# (a) Each run merged from its shards = one search of the run.
for run in alpha beta; do
  one_search "$data/$run.msalign" "$scratch/one-$run"
  for file in prsms.tsv proteoforms.tsv report.html; do
    cmp -s "$scratch/one-$run/$file" "$scratch/out/runs/$run/$file" ||
      fail "(a) runs/$run/$file differs from one tessaline-search of $run.msalign"
  done
done
identified=$(awk -F'\t' 'NR > 1 && $10 <= 0.05' "$scratch/one-alpha/prsms.tsv" | wc -l)
[ "$identified" -gt 0 ] || fail "(a) nothing identified in alpha at FDR $fdr: the comparison proves little"

# (b) The study = one search of both runs joined, row for row.
one_search "$data/joined.msalign" "$scratch/one-joined"
joined_rows() { tail -n +2 "$1/alpha/prsms.tsv"; tail -n +2 "$1/beta/prsms.tsv"; }
if ! cmp -s <(head -n 1 "$scratch/one-joined/prsms.tsv") <(head -n 1 "$scratch/out/study/alpha/prsms.tsv"); then
  fail "(b) study/alpha/prsms.tsv has another header than tessaline-search's"
fi
if ! cmp -s <(tail -n +2 "$scratch/one-joined/prsms.tsv") <(joined_rows "$scratch/out/study"); then
  fail "(b) the study's prsms.tsv rows differ from one tessaline-search of both runs joined:"
  diff <(tail -n +2 "$scratch/one-joined/prsms.tsv") <(joined_rows "$scratch/out/study") | head -n 6 | cut -c 1-160
fi
# A study's q-values are not the run's own; were they, (b) would not tell them apart.
cmp -s "$scratch/out/study/alpha/prsms.tsv" "$scratch/out/runs/alpha/prsms.tsv" &&
  fail "(b) study/alpha/prsms.tsv equals runs/alpha/prsms.tsv: q-values not over the study"
[ "$(cut -f1 "$scratch/out/study/study.tsv" | tr '\n' ' ')" = "run alpha.msalign beta.msalign " ] ||
  fail "(b) study.tsv does not list the two runs: $(cut -f1 "$scratch/out/study/study.tsv" | tr '\n' ' ')"

# (c) Resume. A tessaline-search that fails the shard alpha 17-32 once; every
# call is noted in calls.txt.
fail_bin=$scratch/fail-once-bin
mkdir -p "$fail_bin"
ln -s "$merge" "$fail_bin/tessaline-merge"
cat > "$fail_bin/tessaline-search" <<EOF
#!/usr/bin/env bash
echo "\$*" >> "$fail_bin/calls.txt"
case " \$* " in
  *"/alpha.msalign "*" --blocks 17-32 "*)
    if [ ! -e "$fail_bin/failed" ]; then
      touch "$fail_bin/failed"
      echo "failing on purpose" >&2
      exit 1
    fi ;;
esac
exec "$search" "\$@"
EOF
chmod +x "$fail_bin/tessaline-search"
write_config "$scratch/resume.yaml" "$scratch/resume" "$fail_bin"

if run_snakemake "$scratch/resume.yaml" "$scratch/resume-1.log" --keep-going; then
  fail "(c) snakemake succeeded although the shard alpha 17-32 failed"
fi
[ -e "$fail_bin/failed" ] || fail "(c) the shard alpha 17-32 was never run"
[ -e "$scratch/resume/shards/alpha/17-32.hits" ] && fail "(c) the failed shard left alpha/17-32.hits"
[ "$(find "$scratch/resume/shards" -name '*.hits' | wc -l)" = 6 ] ||
  fail "(c) --keep-going did not finish the 6 other shards"
[ -e "$scratch/resume/runs/beta/report.html" ] || fail "(c) --keep-going did not merge beta"
[ -e "$scratch/resume/runs/alpha/prsms.tsv" ] && fail "(c) alpha merged without its shard 17-32"
[ -e "$scratch/resume/study/study.tsv" ] && fail "(c) the study merged without alpha's shard 17-32"
first_calls=$(wc -l < "$fail_bin/calls.txt")

if ! run_snakemake "$scratch/resume.yaml" "$scratch/resume-2.log"; then
  fail "(c) the second snakemake did not finish; its output:"
  tail -n 40 "$scratch/resume-2.log"
else
  # What Snakemake ran the second time: one job each, and these.
  jobs=$(grep -E '^(local)?rule [a-z_]+:$' "$scratch/resume-2.log" | sort | tr '\n' ' ')
  [ "$jobs" = "localrule all: rule merge_run: rule merge_study: rule search_shard: " ] ||
    fail "(c) the second snakemake ran: $jobs(expected the failed shard, alpha's merge and the study's)"
  grep -q 'wildcards: run=alpha, first=17, last=32$' "$scratch/resume-2.log" ||
    fail "(c) the shard run the second time is not alpha 17-32"
  grep -q 'wildcards: run=alpha$' "$scratch/resume-2.log" ||
    fail "(c) the run merged the second time is not alpha"
  new_calls=$(tail -n +$((first_calls + 1)) "$fail_bin/calls.txt")
  case "$new_calls" in
    *$'\n'*) fail "(c) tessaline-search ran more than once the second time: $new_calls" ;;
    *alpha.msalign*"--blocks 17-32 "*) ;;
    *) fail "(c) the second snakemake's search was not alpha 17-32: $new_calls" ;;
  esac
  for file in runs/alpha/prsms.tsv runs/alpha/proteoforms.tsv runs/alpha/report.html runs/beta/report.html \
      study/study.tsv study/alpha/prsms.tsv study/beta/prsms.tsv study/beta/report.html; do
    cmp -s "$scratch/out/$file" "$scratch/resume/$file" || fail "(c) $file after resuming differs from one go"
  done
fi

# (d) The database is prepared once, before the shards, and every shard
# starts from that index.
prepares=$(grep -c -- "--prepare-index" "$fail_bin/calls.txt")
[ "$prepares" = 1 ] || fail "(d) the database's index was prepared $prepares times, not once"
if grep -- "--blocks" "$fail_bin/calls.txt" | grep -qv -- "--index "; then
  fail "(d) a shard searched without the prepared index"
fi

if [ "$failures" -gt 0 ]; then
  echo "FAILED: $failures workflow checks (files in $scratch)"
  exit 1
fi
echo "workflow: study of 2 runs in 7 shards = one-process searches; resumed after a failed shard; index prepared once"
exit 0
