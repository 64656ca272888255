#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a fixed time, all at once,
# each on a scratch copy of its seed corpus (tests/fuzz/corpus/NAME: the tree
# is not changed), and prints a line per target: time, executions, coverage
# (edges), features and the corpus it grew. Fails when a target finds a
# crash, a leak or a broken property; the input is kept in the scratch
# directory named in the message.
#
#   bash tools/run_fuzzers.sh BUILD_DIR [SECONDS=3]
set -u
build=$(cd "${1:?build directory}" && pwd)
seconds=${2:-3}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/pdlog-fuzz-run.XXXXXX")
failed=0

shopt -s nullglob
targets=("$build"/*_fuzz)
[ ${#targets[@]} -gt 0 ] || { echo "run_fuzzers: no fuzz targets in $build" >&2; exit 1; }

for bin in "${targets[@]}"; do
  name=$(basename "$bin" _fuzz)
  mkdir -p "$work/$name/corpus" "$work/$name/finds"
  (
    cd "$work/$name/finds" &&
      ASAN_OPTIONS=detect_leaks=1 "$bin" -max_total_time="$seconds" -print_final_stats=1 \
        -timeout=10 -rss_limit_mb=2048 -max_len=8192 -artifact_prefix="$work/$name/finds/" \
        "$work/$name/corpus" "$src/tests/fuzz/corpus/$name" >"$work/$name/log" 2>&1
    echo $? >"$work/$name/status"
  ) &
done
wait

printf '%-14s %6s %11s %7s %7s %7s\n' target seconds executions edges features corpus
for bin in "${targets[@]}"; do
  name=$(basename "$bin" _fuzz)
  log="$work/$name/log"
  status=$(cat "$work/$name/status")
  execs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+' "$log" | grep -E ' cov: ' | tail -n 1)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  corpus=$(sed -nE 's/.* corp: ([0-9]+)\/.*/\1/p' <<<"$last")
  printf '%-14s %6s %11s %7s %7s %7s\n' "$name" "$seconds" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}"
  if [ "$status" != 0 ]; then
    failed=1
    echo "run_fuzzers: $name FAILED (status $status); its log and input are in $work/$name:" >&2
    grep -E 'ERROR|property broken|SUMMARY|Test unit written' "$log" | head -n 10 >&2
  fi
done
if [ "$failed" = 0 ]; then rm -rf "$work"; fi
exit "$failed"
