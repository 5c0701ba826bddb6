#!/usr/bin/env bash
# The main job on the built-in demo company: set-up, Linux build, a fresh demo company
# database (local data, an inbound delivery from the AS/400), then an automatic receiver
# run on it, as a scheduled job starts it: `recvdata A` with no user at the keyboard. It
# ends by listing the records each operation imported and where the company's tables are.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
mkdir -p build
if ! scripts/build.sh linux >build/demo-build.log 2>&1; then
  cat build/demo-build.log
  exit 1
fi

demo="build/demo-company"
rm -rf "$demo"
build/linux/schema/mkcompany "$demo" --demo
export TESSARON_ALIASES="$PWD/$demo/aliases.ini"

echo "== recvdata A on $demo"
log="build/demo-run.log"
set +e
build/linux/receiver/recvdata A </dev/null | tee "$log"
status=${PIPESTATUS[0]}
set -e
echo "== recvdata ended with status $status"

# The run's own figures (one line per operation of the plain view), numbered, and the
# folders the aliases file gives the company's tables.
echo "== Records imported per operation"
grep -E '^.+: [0-9]+ records, ' "$log" |
  awk -F': ' '{ printf "%3d  %-46s %s\n", NR, $1, $2 }'
echo "== The company's tables"
aliases_dir="$(dirname "$TESSARON_ALIASES")"
sed -n '/^\[Aliases\]/,/^\[/p' "$TESSARON_ALIASES" | grep '=' |
  while IFS='=' read -r name dir; do
    printf '     %-22s %s\n' "$name" "$(cd "$aliases_dir" && cd "$dir" && pwd)"
  done
[ "$status" -eq 0 ] || exit "$status"

# Then the whole exchange cycle on a second demo company, twice: senddata stages what is
# flagged, the AS/400 stand-in takes it and delivers, recvdata imports the delivery; the
# second cycle sends nothing the first one flagged as transferred.
echo
echo "== The whole exchange cycle (build/demo-cycle)"
rm -rf build/demo-cycle
exec scripts/cycle.sh build/demo-cycle
