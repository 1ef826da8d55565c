#!/usr/bin/env bash
# The whole test suite: installs what it needs, then builds and tests twice
# (gcc with warnings as errors; clang with AddressSanitizer, UndefinedBehavior-
# Sanitizer and the libFuzzer targets), then runs each fuzzer for a bounded time.
# In each build the tests of names with Czech letters run a second time under
# the POSIX locale that a new account gets.
# Every private Firebird server it starts is stopped on every exit path; their
# ports follow ZELO_PORT_BASE (see ports.sh).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-15}
source "$root/scripts/ports.sh"
export FB_PORT_SETTING=ZELO_PORT_BASE

bash "$root/scripts/install-deps.sh"

stop_servers() {
  for dir in "$root"/{build,build-asan}/fbtest*{,/own-server}; do
    "$root/scripts/fbserver.sh" stop "$dir" || true
  done
}
# The cleanup runs once, on the way out; a signal only ends the script.
trap stop_servers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

run_suite() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELO_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure --timeout 300 -j "$jobs")
  echo "-- the tests of names once more, under the POSIX locale"
  (cd "$dir" && env -u LANG -u LANGUAGE LC_ALL=C ctest --output-on-failure --timeout 300 -j "$jobs" -L names)
}

echo "== gcc, warnings as errors"
run_suite "$root/build" -DFB_TEST_PORT="$test_port"

echo "== clang, address and undefined-behaviour sanitizers"
run_suite "$root/build-asan" -DCMAKE_CXX_COMPILER=clang++ -DZELO_FUZZ=ON -DFB_TEST_PORT="$sanitizer_test_port"

echo "== fuzzing, ${fuzz_seconds} s per target"
# A fuzzer's output goes to its log; the terminal gets its last line (runs and
# time) or, for a fault, the lines that name the fault and the input that shows it.
shopt -s nullglob
for fuzzer in "$root"/build-asan/tests/fuzz/fuzz_*; do
  [[ -x $fuzzer && ! -d $fuzzer ]] || continue
  name=$(basename "$fuzzer")
  corpus="$root/build-asan/fuzz-corpus/$name"
  log="$root/build-asan/fuzz-$name.log"
  mkdir -p "$corpus"
  seeds=("$root/tests/fuzz/seeds/$name")
  [[ -d ${seeds[0]} ]] || seeds=()
  if "$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -print_final_stats=0 \
    -artifact_prefix="$root/build-asan/" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    echo "-- $name: $(tail -n 1 "$log")"
  else
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" >&2 || tail -n 5 "$log" >&2
    echo "fuzzer $name found a fault (its whole output: $log)" >&2
    exit 1
  fi
done
echo "all test stages passed"
