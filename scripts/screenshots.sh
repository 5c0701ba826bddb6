#!/usr/bin/env bash
# Pictures of both programs for the README: the Windows build's windows under Wine on a
# virtual display, taken by the window tests while the programs run (recvdata during a
# run and with its error box, senddata during a run), written to docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh win32
out="$PWD/docs/screenshots"
mkdir -p "$out"
cd build/win32/tests
TESSARON_SCREENSHOTS="$out" xvfb-run -a -s "-screen 0 1024x768x24" \
  ../../../tests/win32_windows_test.sh ../receiver/recvdata.exe ../sender/senddata.exe \
  ../schema/mkcompany.exe ./window_probe.exe
ls "$out"
