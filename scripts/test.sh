#!/usr/bin/env bash
# The test command: set-up, both builds, the Linux tests with CTest (plain and with address
# and undefined-behaviour checks), a bounded run of every fuzz target, then the cross-built
# test executables under Wine (fresh prefix, no debug output) inside a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh all

status=0
echo "== Linux tests"
(cd build/linux && ctest --output-on-failure -j "$(nproc)") || status=1

echo "== Linux tests with address and undefined-behaviour checks"
# The memory-card tests stay out: the Java virtual machine does not run under the
# address checker, and the card library's stand-in fails allocations through the plain
# allocator, which the checker replaces.
scripts/build.sh sanitize
# Leak reports stay off: the leak checker needs to trace the process, which some
# containers forbid.
(cd build/sanitize && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j "$(nproc)" -E '^memcard') ||
  status=1

echo "== Fuzz targets, 40 s each"
# Skipped without clang; a crashing, hanging or memory-exhausting input fails the step
# and stays in build/fuzz/findings/ for a look.
scripts/build.sh fuzz
scripts/fuzz.sh 40 4 || status=1

echo "== Windows tests under Wine"
export WINEPREFIX
WINEPREFIX="$(mktemp -d /tmp/tessaron-wine.XXXXXX)"
export WINEDEBUG=-all WINEARCH=win32
xvfb-run -a bash -c 'wineboot -i >/dev/null 2>&1; wineserver -w; cd build/win32 && ctest --output-on-failure' || status=1
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
exit $status
