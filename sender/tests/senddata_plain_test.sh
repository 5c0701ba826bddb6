#!/usr/bin/env bash
# senddata itself on a created company (Linux build, plain view), as a scheduled job or a
# script drives it: the caption line, a line per phase, "Fine", the count, every staging
# table of the phases emptied, and the product's tool started as a separate process in
# the sender's directory with each value as one argument of its own, or its error; a
# second senddata refused while one is open on the same company.
set -uo pipefail
senddata="$1"
fixture="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # description, condition...
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
co="$work/co"
"$fixture" make "$co" || { echo "FAIL: sender_fixture make"; exit 1; }
export TESSARON_ALIASES="$co/aliases.ini"
mkdir "$work/run"
cd "$work/run"
here="$(pwd)"

# A stand-in for one of the product's tools: it writes its name, its current directory
# and each argument between brackets into tool-ran.txt there.
tool() {
  cat >"$co/product/bin/$1" <<TOOL
#!/bin/sh
{ echo "$2"; pwd; for a in "\$@"; do printf 'arg=[%s]\n' "\$a"; done; } >ran.tmp && mv ran.tmp tool-ran.txt
TOOL
  chmod +x "$co/product/bin/$1"
}
tool_ran() {  # waits for the tool, which the sender does not wait for
  for _ in $(seq 1 100); do [ -f tool-ran.txt ] && return 0; sleep 0.1; done
  return 1
}
count_is() { "$fixture" counts "$co" | grep -qxF "$1"; }
phases_emptied() {
  local t
  for t in MFANCF00 MFINSP00 MFANNO00 MFARTI00 MFARBC00 MFARLI00 MFFBTE00 MFFBDE00 MFFBTC00 \
           MFRIFA00 MFRIAL00 MFRISC00 TADIMA00 MFORTE00 MFORDE00 MFORTC00; do
    count_is "$t=0" || { echo "   $t not emptied"; return 1; }
  done
}
tools() {  # the names differ in letter case and extension, as on a Windows disk
  tool SAVETOOL.EXE savetool
  tool XferTool.exe xfertool
  tool linktool.exe linktool
}
tools

echo "== no argument, end of input: closes without a run"
"$senddata" </dev/null >out.txt 2>err.txt; status=$?
check "exit status 0" [ "$status" -eq 0 ]
check "only the caption" [ "$(cat out.txt)" = "Invio Dati 7.0.1.4" ]
check "no staging table touched" count_is "MFANCF00=1"
printf 'Esci\n' | "$senddata" >out.txt 2>err.txt; status=$?
check "Esci closes with status 0" [ "$status" -eq 0 ]
check "Esci: no run" [ "$(wc -l <out.txt)" -eq 1 ]

echo "== A while another senddata is open on the same company: in use, nothing changed"
database_files() { find "$co" -type f ! -name DATAXCHG.LCK -exec md5sum {} + | sort; }
before="$(database_files)"
coproc FIRST { exec "$senddata" 2>first-err.txt; }
first_pid=$FIRST_PID
read -r caption <&"${FIRST[0]}"   # the first program holds the database once it shows its window
check "the first program shows its window" [ "$caption" = "Invio Dati 7.0.1.4" ]
"$senddata" A </dev/null >out.txt 2>err.txt; status=$?
check "the second stops with status 1" [ "$status" -eq 1 ]
check "it says the database is in use by the first" grep -q "is in use by process $first_pid" err.txt
check "no phase ran" bash -c '! grep -q records out.txt'
check "nothing in the database changed" [ "$(database_files)" = "$before" ]
exec {FIRST[1]}>&-
wait "$first_pid"
check "the first closes with status 0" [ "$?" -eq 0 ]

echo "== A: runs by itself, counts, starts no tool"
"$senddata" A </dev/null >out.txt 2>err.txt; status=$?
check "exit status 0" [ "$status" -eq 0 ]
check "a line per phase, in order" bash -c "grep -E '^(Anagrafica|Movimento|Riepiloghi|Tabelle|Ordini)' out.txt | cut -c1-12 | tr '\n' '|' | grep -qxF 'Anagrafica C|Anagrafica A|Movimento Ma|Riepiloghi F|Tabelle: 0 s|Ordini Clien|'"
check "the phase line of the customers: staged and flagged" grep -qxF "Anagrafica Clienti/Fornitori : 0 staged, 0 flagged" out.txt
check "Fine, then the count on its own line" bash -c "grep -A1 -xF Fine out.txt | tail -n1 | grep -qxF 'Totale: 1'"
check "every staging table of the phases emptied" phases_emptied
check "MFRICF00 counted, not emptied" count_is "MFRICF00=1"
check "no tool line" bash -c '! grep -q "^tool started" out.txt'
sleep 0.3
check "no tool ran" [ ! -f tool-ran.txt ]
check "nothing on standard error" [ ! -s err.txt ]

echo "== Invia started by hand: the save tool, in the sender's directory"
"$fixture" make "$work/co2" >/dev/null && rm -rf "$co" && mv "$work/co2" "$co"
tools
printf 'Invia\n' | "$senddata" >out.txt 2>err.txt; status=$?
check "exit status 0" [ "$status" -eq 0 ]
check "every staging table of the phases emptied" phases_emptied
check "the tool's line" grep -qxF 'tool started: c:\tessaron6\bin\savetool I' out.txt
check "the save tool ran" tool_ran
check "it was the save tool" [ "$(sed -n 1p tool-ran.txt)" = savetool ]
check "in the sender's current directory" [ "$(sed -n 2p tool-ran.txt)" = "$here" ]
check "with its one argument I" [ "$(sed -n '3,$p' tool-ran.txt)" = "arg=[I]" ]
rm -f tool-ran.txt

echo "== trasfdati N: the transmission tool gets the three values as three arguments"
"$fixture" set "$co" trasfdati N
"$fixture" set "$co" tipoconn ""
"$fixture" set "$co" studio '"1'
"$fixture" set "$co" ditta '\ x'
"$fixture" set "$co" fildef ' a b;touch pwned'
printf 'Invia\n' | "$senddata" >out.txt 2>err.txt; status=$?
check "exit status 0" [ "$status" -eq 0 ]
check "the send/receive tool ran" tool_ran
check "it was the send/receive tool" [ "$(sed -n 1p tool-ran.txt)" = xfertool ]
check "exactly the three values and I" [ "$(sed -n '3,$p' tool-ran.txt | tr '\n' '|')" = 'arg=["1]|arg=[\ x]|arg=[ a b;touch pwned]|arg=[I]|' ]
check "no shell saw a value" [ ! -e pwned ]
check "the command line shown quotes what needs it" grep -qxF 'tool started: c:\tessaron6\bin\xfertool.exe "\"1" "\ x" " a b;touch pwned" I' out.txt
rm -f tool-ran.txt
"$fixture" set "$co" tipoconn M
"$fixture" set "$co" studio ""
printf 'Invia\n' | "$senddata" >out.txt 2>err.txt
check "tipoconn M: the connection tool" tool_ran
check "it was the connection tool, the empty value an argument of its own" \
  [ "$(sed -n '1p;3,$p' tool-ran.txt | tr '\n' '|')" = 'linktool|arg=[]|arg=[\ x]|arg=[ a b;touch pwned]|arg=[I]|' ]
rm -f tool-ran.txt

echo "== nothing staged: total 0, no tool"
"$fixture" summaries "$co" 0
printf 'Invia\n' | "$senddata" >out.txt 2>err.txt; status=$?
check "exit status 0" [ "$status" -eq 0 ]
check "Totale: 0" grep -qxF "Totale: 0" out.txt
sleep 0.3
check "no tool ran" [ ! -f tool-ran.txt ]

echo "== a first argument other than A: Invia runs, no tool"
"$fixture" summaries "$co" 2
printf 'Invia\n' | "$senddata" a >out.txt 2>err.txt; status=$?
check "exit status 0" [ "$status" -eq 0 ]
check "Totale: 2" grep -qxF "Totale: 2" out.txt
sleep 0.3
check "no tool ran" [ ! -f tool-ran.txt ]

echo "== a tool that cannot be started: the error box, then the program ends"
rm -f "$co/product/bin/linktool.exe"
printf 'Invia\n' | "$senddata" >out.txt 2>err.txt; status=$?
check "nobody answered the box: exit status 1" [ "$status" -eq 1 ]
check "the error names the command line" grep -qF 'cannot start c:\tessaron6\bin\linktool.exe "" "\ x" " a b;touch pwned" I: ' err.txt
check "no tool line" bash -c '! grep -q "^tool started" out.txt'
printf 'Invia\nok\n' | "$senddata" >out.txt 2>err.txt; status=$?
check "the box answered: exit status 0" [ "$status" -eq 0 ]

echo "== the run log: a completed run, then a failed one, each line with its time"
sed -i 's/^\[Settings\]$/[Settings]\nLog=senddata.log/' "$co/aliases.ini"
log="$co/senddata.log"
tools
printf 'Invia\n' | "$senddata" >out.txt 2>err.txt; status=$?
check "completed: exit status 0" [ "$status" -eq 0 ]
stamp='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} senddata: '
check "every line has its time and the program" [ "$(grep -cvE "^$stamp" "$log")" -eq 0 ]
sed -E "s/^$stamp//" "$log" >lines.txt
check "the start, the plain view's lines, the end" \
  [ "$(cat lines.txt)" = "$(printf 'start, no arguments\n%s\nend, exit status 0' "$(cat out.txt)")" ]
check "the phase lines with what they staged and flagged" grep -qxF "Tabelle: 0 staged, 0 flagged" lines.txt
check "the started tool's command line" grep -qF 'tool started: c:\tessaron6\bin\linktool.exe ' lines.txt
rm -f "$co/product/bin/"*
printf 'Invia\n' | "$senddata" >out.txt 2>err.txt; status=$?
check "failed to start its tool: exit status 1" [ "$status" -eq 1 ]
sed -E "s/^$stamp//" "$log" | tail -n 3 >tail.txt
check "the error, nobody to answer it, the end" \
  [ "$(cut -c1-13 tail.txt)" = "$(printf 'error: cannot\nnobody answer\nend, exit sta')" ]
check "both runs in the log" [ "$(grep -c "senddata: start, " "$log")" -eq 2 ]

[ "$failures" -eq 0 ] && echo PASS
exit "$failures"
