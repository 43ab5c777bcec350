#!/usr/bin/env bash
# Wall time of the Snakemake workflow (workflow/Snakefile) on a simulated
# study of two runs, with --cores 1 and --cores 2 (one thread per shard),
# against one tessaline-search per run (2 threads, then 1). Prints a Markdown
# section for bench/results/; checks on the way that the workflow's tables
# and reports equal the one-process ones.
#
#   bench/workflow_timing.sh [SCRATCH] >> bench/results/workflow-$(date +%F).md
#
# Run from the repository root, after building tessaline-search and
# tessaline-merge. Environment (defaults in brackets):
#   FASTA         database [the E. coli proteome in /work/shared]
#   ABSENT_FASTA  proteins of the absent spectra [human_sp_top1k.fasta next to it]
#   SPECTRA       spectra per run [150]
#   SHARD_SIZE    blocks per shard [50]
#   BIN           folder of the tools [build]
set -eu
scratch=${1:-/tmp/tessaline-workflow-timing}
proteomes=/work/shared/data/proteomes
fasta=${FASTA:-$proteomes/ecoli_k12_UP000000625_83333_reviewed.fasta}
absent=${ABSENT_FASTA:-$proteomes/human_sp_top1k.fasta}
spectra=${SPECTRA:-150}
shard_size=${SHARD_SIZE:-50}
bin=$(cd "${BIN:-build}" && pwd)
repo=$(pwd)
fasta=$(realpath "$fasta")
absent=$(realpath "$absent")
[ -f workflow/Snakefile ] || { echo "run from the repository root" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch/data"
for seed in 1 2; do
  python3 bench/simulate_run.py --fasta "$fasta" --absent-fasta "$absent" --absent-fraction 0.25 \
    --spectra "$spectra" --seed "$seed" --out-msalign "$scratch/data/run$seed.msalign" \
    --out-truth "$scratch/data/run$seed.truth" 2> /dev/null
done

# seconds (wall, CPU of the process and its children) of a command, in $wall and $cpu
timed() {
  /usr/bin/time -f "%e %U %S" -o "$scratch/time.txt" "$@"
  read -r wall user sys < "$scratch/time.txt"
  cpu=$(echo "$user + $sys" | bc)
}
load() { cut -d' ' -f1 /proc/loadavg; }

rows=()
one_process() {  # threads
  local out=$scratch/one-t$1 start_load
  start_load=$(load)
  timed bash -c 'for run in run1 run2; do
      "$0" "$1/data/$run.msalign" "$2" --threads "$3" -q -o "$4/$run" 2> /dev/null || exit 1
    done' "$bin/tessaline-search" "$scratch" "$fasta" "$1" "$out"
  rows+=("| one tessaline-search per run, one after the other | \`--threads $1\` | $wall | $cpu | $start_load / $(load) |")
}
workflow() {  # cores
  local work=$scratch/workflow-c$1 start_load
  mkdir -p "$work"
  cat > "$work/config.yaml" <<EOF
runs:
  run1: $scratch/data/run1.msalign
  run2: $scratch/data/run2.msalign
database: $fasta
shard_size: $shard_size
fdr: 0.01
study: true
output: $work/out
bin: $bin
threads_per_shard: 1
EOF
  start_load=$(load)
  timed bash -c "cd '$work' && snakemake --snakefile '$repo/workflow/Snakefile' --configfile config.yaml \
    --cores $1 > snakemake.log 2>&1"
  rows+=("| Snakemake workflow, $shards shards + 2 run merges + study merge | \`--cores $1\` | $wall | $cpu | $start_load / $(load) |")
  for run in run1 run2; do
    for file in prsms.tsv proteoforms.tsv report.html; do
      cmp -s "$work/out/runs/$run/$file" "$scratch/one-t2/$run/$file" ||
        { echo "workflow --cores $1: runs/$run/$file differs from one tessaline-search" >&2; exit 1; }
    done
  done
}

shards=$(( 2 * ( (spectra + shard_size - 1) / shard_size ) ))
one_process 2
workflow 1
workflow 2
one_process 1

cpu_model=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
python3 "$(dirname "$0")/portable_paths.py" <<EOF

## Run of $(date '+%Y-%m-%d %H:%M:%S'): tessaline $(git rev-parse --short HEAD)$(git diff --quiet HEAD -- src workflow || echo +changes)

Command: \`bench/workflow_timing.sh $*\` (SPECTRA=$spectra SHARD_SIZE=$shard_size)

Machine: $cpu_model, $(nproc) cores, $(free -g | awk '/^Mem/ {print $2}') GiB RAM; snakemake $(snakemake --version).

Study: two simulated runs of $spectra spectra (\`bench/simulate_run.py --spectra $spectra --seed 1\` and \`--seed 2\`,
a quarter of the spectra from $(basename "$absent")), database $(basename "$fasta"), default search settings,
shards of $shard_size blocks, one thread per shard. Scratch: $scratch

| what | parallelism | wall s | CPU s | load (1 min) at start / end |
|---|---|--:|--:|---|
$(printf '%s\n' "${rows[@]}")

The workflow's prsms.tsv, proteoforms.tsv and report.html of both runs equal, byte for byte, those of the one-process searches.
EOF
