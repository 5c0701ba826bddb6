#!/usr/bin/env bash
# recvdata itself on a fresh company database (Linux build, plain view): the caption
# with the program's version, closing without a run, and the automatic start with the
# restore tool found through ProductRoot, started in its directory with its arguments,
# or, when missing, no run; a second recvdata refused while one is open on the same
# company; then a whole automatic run on the demo company.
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

echo "== A R without the restore tool: no run, the window waits; input ends: status 1"
"$recvdata" A R </dev/null >out.txt 2>err.txt; status=$?
check "exit status 1: nothing was imported" [ "$status" -eq 1 ]
check "names the tool it tried" grep -qxF 'starting the restore tool: c:\Tessaron6\bin\rsttool.exe NCR R' out.txt
check "says why nothing ran" grep -q "rsttool could not be started" out.txt
check "no operation ran" [ "$(wc -l <out.txt)" -eq 3 ]
{ sleep 4; echo F12; } | "$recvdata" A R >out.txt 2>err.txt; status=$?
check "F12 typed after the failed start closes with status 0" [ "$status" -eq 0 ]
check "after the failed start" grep -q "rsttool could not be started" out.txt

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

echo "== A while another recvdata is open on the same company: in use, nothing changed"
database_files() { find "$work/demo" -type f ! -name DATAXCHG.LCK -exec md5sum {} + | sort; }
before="$(database_files)"
coproc FIRST { exec "$recvdata" 2>first-err.txt; }
first_pid=$FIRST_PID
read -r caption <&"${FIRST[0]}"   # the first program holds the database once it shows its window
check "the first program shows its window" [ "$caption" = "Ricezione Dati 7.0.1.6" ]
"$recvdata" A </dev/null >out.txt 2>err.txt; status=$?
check "the second stops with status 1" [ "$status" -eq 1 ]
check "it says the database is in use by the first" grep -q "is in use by process $first_pid" err.txt
check "it names the alias and its directory" grep -qE "alias [A-Z0-9]+ \(\"$work/demo/" err.txt
check "no operation ran" bash -c '! grep -q records out.txt'
check "nothing in the database changed" [ "$(database_files)" = "$before" ]
exec {FIRST[1]}>&-
wait "$first_pid"
check "the first closes with status 0" [ "$?" -eq 0 ]
"$recvdata" A </dev/null >out.txt 2>err.txt; status=$?
check "exit status 0" [ "$status" -eq 0 ]
check "nothing on standard error" [ ! -s err.txt ]
check "the caption and a line per operation" [ "$(wc -l <out.txt)" -eq 18 ]
check "every operation line has its figures" [ "$(grep -cE '^.+: [0-9]+ records, [0-9]+ added, [0-9]+ changed$' out.txt)" -eq 17 ]
check "the last operation ran" grep -qE '^Tabelle Pagamenti: [0-9]+ records, ' out.txt
check "the received archive is deleted" [ ! -e "$archive" ]

echo "== the run log: a completed run, then a failed one, appended with their times"
sed -i 's/^\[Settings\]$/[Settings]\nLog=logs\/recvdata.log/' "$work/demo/aliases.ini"
mkdir -p "$work/demo/logs"
log="$work/demo/logs/recvdata.log"
"$recvdata" A </dev/null >out.txt 2>err.txt; status=$?
check "completed: exit status 0" [ "$status" -eq 0 ]
stamp='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} recvdata: '
check "every line has its time and the program" [ "$(grep -cvE "^$stamp" "$log")" -eq 0 ]
check "the start with the arguments first" grep -qE "^${stamp}start, arguments: \"A\"$" <(head -n1 "$log")
check "then the caption" grep -qE "^${stamp}Ricezione Dati 7.0.1.6$" <(sed -n 2p "$log")
check "the plain view's lines, each with its time" \
  [ "$(sed -E "s/^$stamp//" "$log" | sed -n '2,$p' | head -n 18)" = "$(cat out.txt)" ]
check "the end with the exit status last" grep -qE "^${stamp}end, exit status 0$" <(tail -n1 "$log")
rm "$work/demo/ditta/MFARTI00.DBF"
"$recvdata" A </dev/null >out.txt 2>err.txt; status=$?
check "failed: exit status 1" [ "$status" -eq 1 ]
check "both runs in the log" [ "$(grep -c "recvdata: start, " "$log")" -eq 2 ]
sed -E "s/^$stamp//" "$log" | sed -n '/^Indirizzi di spedizione/,$p' | tail -n 5 >tail.txt
check "the failed run's last lines: the error, the box, where it stopped, the end" \
  [ "$(cut -c1-60 tail.txt)" = "$(printf '%s\n' \
    'Indirizzi di spedizione: 18 records, 0 added, 18 changed' \
    'error: table "MFARTI00" of alias "KRV6DITTA" does not exist ' \
    'nobody answered the error box' \
    'run stopped by an error in operation 3 "Anagrafica Articoli"' \
    'end, exit status 1')" ]
check "operations 1 and 2 kept their records" grep -qF "operations 1 to 2 kept their records" "$log"

[ "$failures" -eq 0 ] && echo PASS
exit "$failures"
