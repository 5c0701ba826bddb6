#!/usr/bin/env bash
# The main job on the built-in demo company: set-up, Linux build, a fresh demo company
# database (local data, an inbound delivery from the AS/400), then an automatic receiver
# run on it, as a scheduled job starts it: `recvdata A` with no user at the keyboard.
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
status=0
build/linux/receiver/recvdata A </dev/null || status=$?
echo "== recvdata ended with status $status"
exit $status
