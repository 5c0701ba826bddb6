#!/usr/bin/env bash
# Two whole exchange cycles on the demo company, with the AS/400 stand-in as the central
# system: senddata stages what is flagged "A" and marks it "X", the stand-in takes what
# was staged into its own files and leaves a delivery, and recvdata imports it. The
# second cycle shows that nothing sent or received in the first goes out again.
# Usage: scripts/cycle.sh [DIRECTORY]
#   DIRECTORY: a company made by `mkcompany DIRECTORY --demo` (made here when it has no
#   aliases.ini yet); by default build/cycle-company, made anew on every call.
set -uo pipefail
cd "$(dirname "$0")/.."
mkdir -p build

targets="mkcompany recvdata as400standin"
[ -f sender/CMakeLists.txt ] && targets="$targets senddata"
if ! { cmake -S . -B build/linux -DCMAKE_BUILD_TYPE=Release &&
       cmake --build build/linux -j "$(nproc 2>/dev/null || echo 2)" --target $targets; } \
     >build/cycle-build.log 2>&1; then
  cat build/cycle-build.log
  exit 1
fi

company="${1:-}"
if [ -z "$company" ]; then
  company="build/cycle-company"
  rm -rf "$company"
fi
if [ ! -f "$company/aliases.ini" ]; then
  build/linux/schema/mkcompany "$company" --demo || exit 1
fi
company="$(cd "$company" && pwd)"
export TESSARON_ALIASES="$company/aliases.ini"

senddata=build/linux/sender/senddata
failures=0
# step TITLE COMMAND...: one program of the cycle with no user at the keyboard.
step() {
  local title="$1"
  shift
  echo "-- $title"
  "$@" </dev/null
  local status=$?
  if [ "$status" -ne 0 ]; then
    echo "-- ended with status $status"
    failures=$((failures + 1))
  fi
}

for cycle in 1 2; do
  echo "== cycle $cycle"
  if [ -x "$senddata" ]; then
    step "senddata A: the local records flagged for sending, staged" "$senddata" A
  else
    echo "-- senddata is not built in this tree yet: nothing is sent, the stand-in takes the"
    echo "   outbound tables as they are"
  fi
  step "as400standin: what the AS/400 took (the staged records) and what it delivers" \
    build/linux/tools/as400/as400standin "$TESSARON_ALIASES"
  step "recvdata A: what was received, per operation" build/linux/receiver/recvdata A
done

echo "== where the tables are"
sed -n '/^\[Aliases\]/,/^\[/{/=/p}' "$TESSARON_ALIASES" | while IFS='=' read -r alias dir; do
  echo "  $alias: $company/$dir"
done
echo "  the AS/400 stand-in's own files: $company/as400"
[ "$failures" -eq 0 ]
