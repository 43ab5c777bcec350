#!/usr/bin/env bash
# Runs the Snakemake workflow (workflow/Snakefile) on a small simulated study
# of centroided mzML runs, from the mzML files to the comparison of the two
# groups, and checks that
#   (a) the SLURM profile's dry run plans one TopFD job per run, and configs
#       the workflow cannot run are refused with a message naming the fault;
#   (b) TopFD deconvoluted each run in its own folder, one msalign block per
#       MS/MS scan the simulation wrote, and the run was cut into shards by
#       the count of those blocks;
#   (c) the identified spectra of each run carry the feature TopFD's
#       _ms2.feature gives them (feature_id, feature_intensity,
#       feature_apex_time in prsms.tsv);
#   (d) abundances.tsv has a row with an intensity in every run for each
#       simulated proteoform, comparison.tsv its columns and the changed
#       proteoforms' fold changes in the simulated direction, and study.html
#       is written;
#   (e) a second snakemake finds nothing to do, and (f) after one mzML file
#       changes, one redoes that run's TopFD and what follows from it only.
#
#   run_mzml_study_check.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR
#
# BUILD_DIR holds tessaline-search and tessaline-merge. Exits 77 (skipped)
# when snakemake or topfd is not installed, except under CI=true, where that
# fails. The study is drawn from the repository's own 300 E. coli proteins
# (and its human ones for the absent background), which are also searched.
set -u
bin=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
scratch=$3

database=$source_dir/examples/search-hcd/ecoli_k12_300.fasta
absent=""
command -v snakemake > /dev/null || absent="snakemake is not installed"
command -v topfd > /dev/null || absent="topfd is not installed (Debian's toppic)"
# shellcheck source=../support/missing.sh
. "$source_dir/tests/support/missing.sh"
[ -z "$absent" ] || missing "$absent"
for tool in "$bin/tessaline-search" "$bin/tessaline-merge"; do
  if [ ! -x "$tool" ]; then
    echo "FAILED: $tool not built"
    exit 1
  fi
done

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
sim=$scratch/sim
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The simulator's small study: 2 x 2 runs of a few E. coli proteoforms.
if ! python3 "$source_dir/bench/simulate_mzml.py" --small --out "$sim" > "$scratch/simulate.log" 2>&1; then
  echo "FAILED: bench/simulate_mzml.py --small could not simulate the study:"
  tail -n 20 "$scratch/simulate.log"
  exit 1
fi
runs=$(awk -F'\t' 'NR > 1 { print $1 }' "$sim/design.tsv")
if [ "$(wc -w <<< "$runs")" -ne 4 ]; then
  echo "FAILED: the small study's design.tsv does not list 4 runs: $runs"
  exit 1
fi

groups() {  # [awk expression for the group of design line NR]
  echo "groups:"
  awk -F'\t' "NR > 1 { print \"  \" \$1 \": \" (${1:-\$2}) }" "$sim/design.tsv"
}

write_config() {  # file [lines replacing the groups and min_runs_per_group...]
  local file=$1
  shift
  {
    echo "runs:"
    awk -F'\t' -v folder="$sim" 'NR > 1 { print "  " $1 ": " folder "/" $3 }' "$sim/design.tsv"
    echo "database: $database"
    echo "shard_size: 10"
    echo "fdr: 0.1"
    echo "study: true"
    echo "output: $scratch/out"
    echo "bin: $bin"
    echo "threads_per_shard: 1"
    echo "topfd_threads: 1"
    echo 'topfd_options: "-g"'
    if [ $# -gt 0 ]; then
      printf '%s\n' "$@"
    else
      echo "min_runs_per_group: 2"
      groups
    fi
  } > "$file"
}

run_snakemake() {  # config log [snakemake options...]
  local config=$1 log=$2
  shift 2
  (cd "$scratch" && snakemake --snakefile "$source_dir/workflow/Snakefile" --configfile "$config" \
    "$@" < /dev/null > "$log" 2>&1)
}

write_config "$scratch/config.yaml"

# (a) The SLURM profile's dry run: one TopFD job per run, then the rest once
# TopFD has written the msalign files; nothing run, nothing submitted.
if ! run_snakemake "$scratch/config.yaml" "$scratch/slurm-dry-run.log" -n --profile "$source_dir/workflow/profiles/slurm"; then
  fail "(a) the SLURM profile's dry run failed:"
  tail -n 20 "$scratch/slurm-dry-run.log"
else
  topfd_jobs=$(grep -c '^checkpoint topfd:$' "$scratch/slurm-dry-run.log")
  [ "$topfd_jobs" = 4 ] || fail "(a) the SLURM dry run plans $topfd_jobs TopFD jobs, not 4"
  for run in $runs; do
    grep -q "^    wildcards: run=$run\$" "$scratch/slurm-dry-run.log" || fail "(a) the SLURM dry run has no job for $run"
  done
  grep -q "slurm_account=CHANGE-ME-account" "$scratch/slurm-dry-run.log" ||
    fail "(a) the SLURM dry run's jobs do not ask for the profile's account"
  [ -e "$scratch/out/topfd" ] && fail "(a) the dry run ran TopFD"
fi

# Configs the workflow refuses, each with the message that says why.
refused() {  # name expected-message config-lines...
  local name=$1 message=$2
  shift 2
  write_config "$scratch/$name.yaml" "$@"
  if run_snakemake "$scratch/$name.yaml" "$scratch/$name.log" -n --cores 1; then
    fail "(a) a config with $name was accepted"
  elif ! grep -qF -- "$message" "$scratch/$name.log"; then
    fail "(a) a config with $name was refused without saying \"$message\":"
    tail -n 5 "$scratch/$name.log"
  fi
}
first_run=$(head -n 1 <<< "$runs")
refused "a run without a group" "every run needs a group; $first_run has none" "$(groups | sed 2d)"
refused "three groups" "needs exactly two groups, not 3" "$(groups 'NR == 2 ? "other" : $2')"
refused "too few runs a group" "has 2 run(s), fewer than min_runs_per_group (3)" "min_runs_per_group: 3" "$(groups)"
refused "EThcD for TopFD" "TopFD has no EThcD mode" "topfd_activation: ETHCD" "$(groups)"
[ -e "$scratch/out" ] && fail "(a) a refused config left an output folder"

# The study, from the mzML files.
start=$SECONDS
if ! run_snakemake "$scratch/config.yaml" "$scratch/snakemake.log" --cores 4; then
  echo "FAILED: snakemake did not finish the study; its output:"
  tail -n 40 "$scratch/snakemake.log"
  if [ -s "$scratch/out/logs/study_tables.log" ]; then
    echo "== out/logs/study_tables.log"
    tail -n 10 "$scratch/out/logs/study_tables.log"
  fi
  exit 1
fi
seconds=$((SECONDS - start))

# (b)-(d) in Python: the tables' columns are found by name.
python3 "$source_dir/tests/workflow/check_mzml_study.py" --sim "$sim" --out "$scratch/out" --shard-size 10 --fdr 0.1 ||
  failures=$((failures + 1))

# (e) Nothing left to do: the checkpoint's runs are counted again, the same.
if ! run_snakemake "$scratch/config.yaml" "$scratch/again.log" --cores 4; then
  fail "(e) the second snakemake failed:"
  tail -n 20 "$scratch/again.log"
elif ! grep -q "^Nothing to be done" "$scratch/again.log"; then
  fail "(e) the second snakemake ran jobs again: $(grep -E '^(local|checkpoint )?rule [a-z_]+:$|^checkpoint [a-z_]+:$' "$scratch/again.log" | sort | uniq -c | tr -s ' \n' ' ')"
fi

# (f) A newer mzML file redoes its run's TopFD, that run's shards and merge,
# the study's merge and tables, and nothing else.
touch "$sim/$first_run.mzML"
if ! run_snakemake "$scratch/config.yaml" "$scratch/newer.log" --cores 4; then
  fail "(f) snakemake after $first_run.mzML changed failed:"
  tail -n 20 "$scratch/newer.log"
else
  jobs=$(grep -E '^(localrule|rule|checkpoint) [a-z_]+:$' "$scratch/newer.log" | sort | uniq -c | tr -s ' \n' ' ')
  shards=$(find "$scratch/out/shards/$first_run" -name '*.hits' | wc -l)
  expected=" 1 checkpoint topfd: 1 localrule all: 1 rule merge_run: 1 rule merge_study: $shards rule search_shard: 1 rule study_tables: "
  [ "$jobs" = "$expected" ] || fail "(f) after $first_run.mzML changed snakemake ran$jobs(expected$expected)"
  grep -q "^    wildcards: run=$first_run\$" "$scratch/newer.log" || fail "(f) the run redone is not $first_run"
  grep "^    wildcards: " "$scratch/newer.log" | grep -qvE "^    wildcards: run=$first_run(,|\$)" &&
    fail "(f) a job of another run than $first_run was redone"
fi

if [ "$failures" -gt 0 ]; then
  echo "FAILED: $failures mzML study checks (files in $scratch)"
  exit 1
fi
echo "workflow: mzML study of 4 runs, TopFD to the comparison of 2 groups, in ${seconds} s; SLURM dry run planned it; bad configs refused"
exit 0
