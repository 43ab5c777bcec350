#!/usr/bin/env bash
# The files of tessaline-search and tessaline-merge on a disk that fills up
# and on a read-only one, small tmpfs mounts made for the test (so it runs as
# root only, and is skipped with 77 otherwise): a write that fails leaves the
# old set as it was, nothing new and no temporary file beside it, and the
# message gives the system's reason; a read-only folder is refused before
# anything is read.
#
#   result_sets_on_disk.sh BUILD_DIR SOURCE_DIR
set -u
build=$(realpath "$1")
data=$(realpath "$2")/tests/e2e-search/data
search="$build/tessaline-search"
merge="$build/tessaline-merge"
scratch=$(mktemp -d)
mounts=()
cleanup() {
  for point in "${mounts[@]}"; do umount "$point"; done
  rm -rf "$scratch"
}
trap cleanup EXIT

if [ "$(id -u)" != 0 ]; then
  echo "skipped: mounting a small disk needs root"
  exit 77
fi
# mount_disk FOLDER KILOBYTES [OPTIONS]
mount_disk() {
  mkdir -p "$1"
  mount -t tmpfs -o "size=${2}k${3:+,$3}" tmpfs "$1" || return 1
  mounts+=("$1")
}
if ! mount_disk "$scratch/probe" 64; then
  echo "skipped: cannot mount a tmpfs here"
  exit 77
fi

cd "$scratch" || exit 1
cp "$data"/mini.msalign "$data"/mini.fasta .
failed=0
fail() {
  echo "FAILED: $1"
  [ -f log ] && sed 's/^/  /' log
  failed=1
}

# An earlier run's set, the one every case starts from.
"$search" mini.msalign mini.fasta -o old -q --write-candidates 2> log || fail "the earlier run"
"$search" mini.msalign mini.fasta --hits run.hits -q 2> log || fail "the shard"

# A disk that holds the old set and little more: the new set cannot be written.
# check_full NAME TOOL ARGS...: the tool writes into full/out.
check_full() {
  local name=$1
  shift
  mount_disk "$scratch/$name" $(($(du -sk old | cut -f1) + 8)) || { fail "$name: mount"; return; }
  cp -R old "$name/out" || fail "$name: the old set does not fit"
  (cd "$scratch" && "$@" 2> log)
  local status=$?
  [ "$status" = 1 ] || fail "$name: exit status $status, expected 1"
  grep -qx "tessaline-[a-z]*: cannot write $name/out/[a-z.]*: No space left on device" log ||
    fail "$name: no message naming the file and the full disk"
  diff -r old "$name/out" > /dev/null || fail "$name: the old set changed: $(diff -rq old "$name/out")"
}
check_full search-full "$search" mini.msalign mini.fasta -o search-full/out -q --force
check_full merge-full "$merge" -d mini.fasta -o merge-full/out --force run.hits

# One file alone (a shard's hits): nothing left of it.
mount_disk "$scratch/hits-full" 8 || fail "hits-full: mount"
head -c 4096 /dev/zero > hits-full/filler
"$search" mini.msalign mini.fasta --hits hits-full/run.hits -q 2> log
status=$?
[ "$status" = 1 ] || fail "hits-full: exit status $status, expected 1"
grep -qx "tessaline-search: cannot write hits-full/run.hits: No space left on device" log ||
  fail "hits-full: no message naming the file and the full disk"
[ "$(ls -A hits-full)" = filler ] || fail "hits-full: left $(ls -A hits-full | tr '\n' ' ')"

# A read-only disk: refused before the inputs are read (the database named
# here does not exist).
mount_disk "$scratch/read-only" $(($(du -sk old | cut -f1) + 64)) || fail "read-only: mount"
cp -R old read-only/out || fail "read-only: the old set does not fit"
mount -o remount,ro "$scratch/read-only" || fail "read-only: remount"
expect_refusal() {  # NAME MESSAGE TOOL ARGS...
  local name=$1 message=$2
  shift 2
  "$@" 2> log
  local status=$?
  [ "$status" = 1 ] || fail "$name: exit status $status, expected 1"
  [ "$(cat log)" = "$message" ] || fail "$name: another message"
}
expect_refusal "read-only new folder" "tessaline-search: cannot create read-only/new: Read-only file system" \
  "$search" mini.msalign absent.fasta -o read-only/new -q
expect_refusal "read-only old folder" "tessaline-search: cannot write into read-only/out: Read-only file system" \
  "$search" mini.msalign absent.fasta -o read-only/out -q --force
expect_refusal "read-only merge" "tessaline-merge: cannot write into read-only/out: Read-only file system" \
  "$merge" -d absent.fasta -o read-only/out --force run.hits
diff -r old read-only/out > /dev/null || fail "read-only: the old set changed"

[ "$failed" = 0 ] && echo "result sets on a full and a read-only disk: as expected"
exit "$failed"
