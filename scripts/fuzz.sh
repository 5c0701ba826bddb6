#!/usr/bin/env bash
# Replays every regression input through the fuzz build (clang's checks, float-to-int
# overflow included), then runs the fuzz targets of build/fuzz (scripts/build.sh fuzz)
# side by side for a bounded time each, starting from their seeds and from what earlier
# runs found (build/fuzz/corpus).
# A target that finds a crashing, hanging or memory-exhausting input keeps going (fork
# mode) and leaves the input in build/fuzz/findings/<target>/; the script then fails.
# Usage: scripts/fuzz.sh [SECONDS [PARALLEL [TARGET...]]]   (default 40 s, 6 at a time, all)
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-40}"
parallel="${2:-6}"
shift $(( $# > 2 ? 2 : $# ))
build=build/fuzz/fuzz
if [ ! -d "$build" ]; then
  echo "no fuzz build (scripts/build.sh fuzz needs clang++)" >&2
  exit 0
fi
status=0
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build/fuzz --output-on-failure -R '^fuzz_replay_' || status=1

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/fuzz_*; do
    name="$(basename "$f")"
    [ "$name" = fuzz_seed_corpus ] || targets+=("${name#fuzz_}")
  done
fi

run_one() {
  local t="$1" corpus="build/fuzz/corpus/$1" findings="build/fuzz/findings/$1"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  "$build/fuzz_$t" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
      -artifact_prefix="$findings/" "$corpus" "$build/seeds/$t" >"build/fuzz/$t.log" 2>&1
  local execs
  execs="$(grep -o '^#[0-9]*' "build/fuzz/$t.log" | tail -1)"
  echo "$t: ${seconds}s, ${execs#\#} runs, $(find "$findings" -type f | wc -l) findings"
}
export -f run_one
export build seconds
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}'

found="$(find build/fuzz/findings -type f 2>/dev/null | wc -l)"
if [ "$found" -gt 0 ]; then
  echo "fuzz findings (keep each as a regression input once mended):" >&2
  find build/fuzz/findings -type f >&2
  status=1
fi
exit $status
