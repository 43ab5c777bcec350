#!/usr/bin/env bash
# The shards of a run, searched apart and merged, give what one search of the
# whole run gives, byte for byte: prsms.tsv, proteoforms.tsv, candidates.tsv
# and report.html, however the run is cut (one shard, one block a shard,
# uneven cuts, a last range past the end, an empty shard) and whatever the
# threads.
#
#   merge_equals_search.sh BUILD_DIR SOURCE_DIR
set -u
build=$(realpath "$1")
source_dir=$(realpath "$2")
search="$build/tessaline-search"
merge="$build/tessaline-merge"
cases="$source_dir/tests/e2e-search"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# run NAME MSALIGN FASTA "SEARCH OPTIONS" "MERGE OPTIONS" CUT...
check() {
  local name=$1 msalign=$2 fasta=$3 search_options=$4 merge_options=$5
  shift 5
  local dir="$scratch/$name"
  mkdir -p "$dir"
  # shellcheck disable=SC2086
  if ! "$search" "$msalign" "$fasta" -o "$dir/one" -q --threads 2 --write-candidates $search_options $merge_options \
    2> "$dir/one.log"; then
    echo "FAILED: $name: the one search failed:"; cat "$dir/one.log"; failed=1; return
  fi
  for cut in "$@"; do
    local shards=() number=0
    rm -rf "$dir/merged" "$dir"/*.hits
    for blocks in $cut; do
      number=$((number + 1))
      # shellcheck disable=SC2086
      if ! "$search" "$msalign" "$fasta" --blocks "$blocks" --hits "$dir/$number.hits" -q --threads 1 $search_options \
        2> "$dir/shard.log"; then
        echo "FAILED: $name: shard $blocks failed:"; cat "$dir/shard.log"; failed=1; return
      fi
      shards=("$dir/$number.hits" "${shards[@]}")  # given to the merge last first
    done
    # shellcheck disable=SC2086
    if ! "$merge" -d "$fasta" -o "$dir/merged" --write-candidates $merge_options "${shards[@]}" 2> "$dir/merge.log"; then
      echo "FAILED: $name: merging '$cut' failed:"; cat "$dir/merge.log"; failed=1; continue
    fi
    for file in prsms.tsv proteoforms.tsv candidates.tsv report.html; do
      if ! cmp -s "$dir/one/$file" "$dir/merged/$file"; then
        echo "FAILED: $name: cut '$cut': merged $file differs from one search's"
        diff "$dir/one/$file" "$dir/merged/$file" | head -5
        failed=1
      fi
    done
  done
}

mini="$cases/data/mini.msalign"
check mini "$mini" "$cases/data/mini.fasta" "" "" \
  "1-7" "1-1 2-2 3-3 4-4 5-5 6-6 7-7" "1-3 4-5 6-7" "1-2 3-100" "1-7 8-20"
check mini-fdr "$mini" "$cases/data/mini.fasta" "--max-general 0 --n-term NONE,NME" "--fdr 0.5" "1-4 5-7"
# Blocks the search skips (no peaks, another activation) counted in their shard.
check skipped "$cases/search-skipped-inputs/odd.msalign" "$cases/search-skipped-inputs/odd.fasta" "" "" \
  "1-1 2-2 3-3 4-4" "1-2 3-4"
check several-precursors "$cases/search-several-precursors/two.msalign" "$cases/search-several-precursors/h4.fasta" \
  "" "" "1-1"
# ETD and HCD spectra in one run; and every spectrum read as set on the command line.
check mixed-activations "$cases/search-mixed-activations/mixed.msalign" "$cases/data/mini.fasta" "" "" "1-3 4-8"
check activation-set "$cases/search-mixed-activations/mixed.msalign" "$cases/data/mini.fasta" "--activation ETHCD" "" \
  "1-5 6-8"
# TopFD's feature file beside the spectra: each shard reads it, the merge
# carries the features from the hits.
check features "$cases/search-features/wt1_ms2.msalign" "$cases/data/wt1.fasta" "" "" "1-10 11-21"

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "merge equals search: every cut of every run merged to the same files"
