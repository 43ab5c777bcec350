#!/usr/bin/env bash
# Fuzz smoke test: builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, replays each target's committed corpus and
# regression inputs, then fuzzes each target for a few seconds. Any crash,
# sanitizer report, timeout or memory blow-up fails the check. The repository
# is left unchanged: the fuzzer works on copies in a temporary directory.
set -euo pipefail
cd "$(dirname "$0")/../.."

FUZZ_SECONDS=${FUZZ_SECONDS:-5}
BUILD_DIR=build-fuzz

# clang with libFuzzer: a one-line program must link with -fsanitize=fuzzer.
clang_has_libfuzzer() {
  command -v clang >/dev/null 2>&1 && command -v clang++ >/dev/null 2>&1 || return 1
  local probe
  probe=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$probe/probe.cpp"
  local ok=0
  clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1 || ok=1
  rm -rf "$probe"
  return $ok
}
if ! clang_has_libfuzzer; then
  echo "Installing clang and its libFuzzer runtime"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq </dev/null
  apt-get install -y -qq clang libclang-rt-dev </dev/null >/dev/null
  clang_has_libfuzzer || { echo "fuzz-smoke: clang cannot link libFuzzer targets" >&2; exit 1; }
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

if ! { CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DTESSALINE_FUZZ=ON -DTESSALINE_SANITIZE=ON -DTESSALINE_TESTS=OFF &&
       cmake --build "$BUILD_DIR" -j2; } >"$WORK/build.log" 2>&1; then
  tail -n 60 "$WORK/build.log" >&2
  echo "fuzz-smoke: the fuzz targets do not build" >&2
  exit 1
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
COMMON=(-rss_limit_mb=4096 -timeout=10)

failed=0
for source in fuzz/fuzz_*.cpp; do
  target=$(basename "$source" .cpp)
  binary=$BUILD_DIR/fuzz/$target
  dict=fuzz/dict/$target.dict
  dict_option=()
  [ -f "$dict" ] && dict_option=(-dict="$dict")
  mkdir -p "$WORK/$target/corpus" "$WORK/$target/artifacts"
  [ -d "fuzz/corpus/$target" ] && cp -R "fuzz/corpus/$target/." "$WORK/$target/corpus/"

  inputs=()
  for dir in "fuzz/corpus/$target" "fuzz/regressions/$target"; do
    [ -d "$dir" ] || continue
    while IFS= read -r -d '' file; do inputs+=("$file"); done < <(find "$dir" -type f -print0 | sort -z)
  done

  echo "== $target: ${#inputs[@]} committed inputs, then ${FUZZ_SECONDS} s of fuzzing"
  if [ ${#inputs[@]} -gt 0 ] &&
    ! "$binary" "${COMMON[@]}" -artifact_prefix="$WORK/$target/artifacts/" -runs=1 "${inputs[@]}" \
      </dev/null >"$WORK/$target/replay.log" 2>&1; then
    echo "fuzz-smoke: $target fails on a committed input:" >&2
    tail -n 60 "$WORK/$target/replay.log" >&2
    failed=1
    continue
  fi
  if ! "$binary" "${COMMON[@]}" "${dict_option[@]}" -artifact_prefix="$WORK/$target/artifacts/" \
      -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 "$WORK/$target/corpus" \
      </dev/null >"$WORK/$target/fuzz.log" 2>&1; then
    echo "fuzz-smoke: $target found a new failure while fuzzing:" >&2
    tail -n 60 "$WORK/$target/fuzz.log" >&2
    for artifact in "$WORK/$target/artifacts"/*; do
      [ -f "$artifact" ] || continue
      echo "input $(basename "$artifact") (base64): $(base64 -w0 "$artifact")" >&2
    done
    failed=1
    continue
  fi
  grep -E '^stat::number_of_executed_units' "$WORK/$target/fuzz.log" | sed 's/^/   /' || true
done

if [ $failed -ne 0 ]; then
  echo "fuzz-smoke: FAILED"
  exit 1
fi
echo "fuzz-smoke: all targets clean"
