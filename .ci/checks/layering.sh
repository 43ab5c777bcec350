#!/usr/bin/env bash
# The one-way rule of src/: each folder may include only itself and the
# folders of lower layers below; front ends (cli/, driver/ and the mains) are
# included by nothing in a library. Fails naming every include that breaks it.
set -euo pipefail
cd "$(dirname "$0")/../.."

# Layer of each folder of src/, the ground first. Folders of one layer do not
# include each other.
declare -A layer=(
  [common]=0
  [chem]=1 [spectrum]=1
  [sequence]=2
  [alignment]=3
  [core]=4 [driver]=4
  [input]=5 [confidence]=5 [localization]=5
  [filter]=6
  [match]=7 [output]=7 [shard]=7
  [cli]=8
)

status=0
while IFS= read -r file; do
  folder=${file#src/}
  case $folder in */*) folder=${folder%%/*} ;; *) continue ;; esac  # src/main.cpp: a front end
  [ -n "${layer[$folder]:-}" ] || { echo "layering: $file: folder $folder has no layer in $0" >&2; status=1; continue; }
  while IFS= read -r included; do
    target=${included%%/*}
    [ -n "${layer[$target]:-}" ] || continue  # not a folder of src/
    [ "$target" = "$folder" ] && continue
    if [ "${layer[$target]}" -ge "${layer[$folder]}" ]; then
      echo "layering: $file includes $included: $folder/ (layer ${layer[$folder]}) may not include $target/ (layer ${layer[$target]})" >&2
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files 'src/*.h' 'src/*.cpp')
[ $status -eq 0 ] && echo "layering: every include of src/ points down"
exit $status
