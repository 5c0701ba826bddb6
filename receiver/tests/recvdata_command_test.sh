#!/usr/bin/env bash
# recvdata itself on a fresh company database (Linux build, plain view): the caption
# with the program's version, closing without a run, and the automatic start with the
# restore tool found through ProductRoot, started in its directory with its arguments,
# or, when missing, no run; then a whole automatic run on the demo company.
set -uo pipefail
recvdata="$1"
mkcompany="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
check() {
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

"$mkcompany" "$work/co" >/dev/null || { echo "FAIL: mkcompany"; exit 1; }
export TESSARON_ALIASES="$work/co/aliases.ini"
cd "$work"

echo "== without arguments: the window waits; end of input closes it"
"$recvdata" </dev/null >out.txt 2>err.txt; status=$?
check "exit status 0" [ "$status" -eq 0 ]
check "the caption with the version" [ "$(cat out.txt)" = "Ricezione Dati 7.0.1.6" ]
printf 'F12\n' | "$recvdata" >out.txt 2>err.txt; status=$?
check "F12 closes with status 0" [ "$status" -eq 0 ]
check "no run after F12" [ "$(wc -l <out.txt)" -eq 1 ]

echo "== A R without the restore tool: no run, the window waits"
"$recvdata" A R </dev/null >out.txt 2>err.txt; status=$?
check "exit status 0" [ "$status" -eq 0 ]
check "says why nothing ran" grep -q "rsttool could not be started" out.txt
check "no operation ran" [ "$(wc -l <out.txt)" -eq 2 ]

echo "== A R with the restore tool: started in its directory with NCR R, waited for"
tool="$work/co/product/bin/RSTTOOL.EXE"
cat >"$tool" <<'TOOL'
#!/bin/sh
pwd > rsttool-ran.txt
echo "$@" >> rsttool-ran.txt
TOOL
chmod +x "$tool"
"$recvdata" A R </dev/null >out.txt 2>err.txt
check "the tool ran" [ -f "$work/co/product/bin/rsttool-ran.txt" ]
check "in the product's bin folder" [ "$(head -n1 "$work/co/product/bin/rsttool-ran.txt")" = "$(cd "$work/co/product/bin" && pwd)" ]
check "with NCR R" [ "$(sed -n 2p "$work/co/product/bin/rsttool-ran.txt")" = "NCR R" ]
check "the run followed" bash -c '! grep -q "could not be started" out.txt'

echo "== a LanguageDriver setting that names no dBase driver stops the program at start"
sed 's/^\[Settings\]$/[Settings]\nLanguageDriver=NOSUCH99/' "$work/co/aliases.ini" >"$work/co/bad-driver.ini"
TESSARON_ALIASES="$work/co/bad-driver.ini" "$recvdata" </dev/null >out.txt 2>err.txt; status=$?
check "exit status 1" [ "$status" -eq 1 ]
check "the message names the setting and its value" grep -q "LanguageDriver=NOSUCH99" err.txt
sed 's/^\[Settings\]$/[Settings]\nLanguageDriver=DB850IT1/' "$work/co/aliases.ini" >"$work/co/it-driver.ini"
TESSARON_ALIASES="$work/co/it-driver.ini" "$recvdata" </dev/null >out.txt 2>err.txt; status=$?
check "a driver name is accepted" [ "$status" -eq 0 ]

echo "== A on the demo company: all seventeen operations, the archive deleted, status 0"
"$mkcompany" "$work/demo" --demo >/dev/null || { echo "FAIL: mkcompany --demo"; exit 1; }
export TESSARON_ALIASES="$work/demo/aliases.ini"
archive="$work/demo/product/ricevi/dati.zip"
check "the demo company has a received archive" [ -f "$archive" ]
"$recvdata" A </dev/null >out.txt 2>err.txt; status=$?
check "exit status 0" [ "$status" -eq 0 ]
check "nothing on standard error" [ ! -s err.txt ]
check "the caption and a line per operation" [ "$(wc -l <out.txt)" -eq 18 ]
check "every operation line has its figure" [ "$(grep -cE '^.+: [0-9]+ records$' out.txt)" -eq 17 ]
check "the last operation ran" grep -qE '^Tabelle Pagamenti: [0-9]+ records$' out.txt
check "the received archive is deleted" [ ! -e "$archive" ]

[ "$failures" -eq 0 ] && echo PASS
exit "$failures"
