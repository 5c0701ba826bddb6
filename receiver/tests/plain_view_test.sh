#!/usr/bin/env bash
# The receiver shell through its plain view, as a scheduled job or a script drives it:
# the caption line, one line per operation with its record count, errors on standard
# error, keys from standard input one a line, and the exit statuses.
set -uo pipefail
bed="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
check() {  # description, condition...
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

echo "== recvdata A </dev/null: runs, then ends"
"$bed" A </dev/null >out.txt 2>err.txt; status=$?
check "exit status 0" [ "$status" -eq 0 ]
check "first line is the caption" [ "$(head -n1 out.txt)" = "Ricezione Dati 7.0.1.6" ]
check "a line per operation" [ "$(wc -l <out.txt)" -eq 18 ]
check "operation 1 line: its records, added and changed" grep -qxF "Anagrafica Clienti e Fornitori: 3 records, 3 added, 0 changed" out.txt
check "operation 17 line" grep -qxF "Tabelle Pagamenti: 3 records, 0 added, 0 changed" out.txt
check "nothing on standard error" [ ! -s err.txt ]

echo "== no arguments: waits for F9; end of input alone closes"
"$bed" </dev/null >out.txt 2>err.txt; status=$?
check "closed with status 0" [ "$status" -eq 0 ]
check "only the caption" [ "$(wc -l <out.txt)" -eq 1 ]
check "no run" grep -qxF "MFANCF00=0" testbed-report.txt
printf 'F9\n' | "$bed" >out.txt 2>err.txt; status=$?
check "F9 ran" grep -qxF "MFANCF00=3" testbed-report.txt
check "and ended with 0" [ "$status" -eq 0 ]

echo "== an error with nobody to answer the box: status 1"
RECVDATA_TESTBED_FAIL=5 "$bed" A </dev/null >out.txt 2>err.txt; status=$?
check "exit status 1" [ "$status" -eq 1 ]
check "the error on one line of standard error" [ "$(cat err.txt)" = "stand-in operation 5 failed on purpose" ]
check "operations before 5 reported" grep -qxF "Anagrafica Articoli: 3 records, 0 added, 0 changed" out.txt
check "no line for operation 5" bash -c '! grep -q "^Listini Articoli" out.txt'
check "the last line says where the run stopped and what stays" [ "$(tail -n1 out.txt)" = 'run stopped by an error in operation 5 "Listini Articoli" (0 added, 0 changed before the error stay); operations 1 to 4 kept their records' ]

echo "== an error answered, then F9 runs again from operation 1"
printf 'F9\nok\nF9\n' | RECVDATA_TESTBED_FAIL=5 "$bed" >out.txt 2>err.txt; status=$?
check "exit status 0" [ "$status" -eq 0 ]
check "operation 1 ran twice" [ "$(grep -c '^Anagrafica Clienti e Fornitori: 3 records, 3 added, 0 changed$' out.txt)" -eq 2 ]
check "the second run reached operation 17" grep -qxF "Tabelle Pagamenti: 3 records, 0 added, 0 changed" out.txt
check "records of both runs of operation 1 stayed" grep -qxF "MFANCF00=6" testbed-report.txt

echo "== an error answered, then F12 closes with status 0"
printf 'F9\n\nF12\n' | RECVDATA_TESTBED_FAIL=2 "$bed" >out.txt 2>err.txt; status=$?
check "exit status 0" [ "$status" -eq 0 ]
check "the first operation's records stayed" grep -qxF "MFANCF00=3" testbed-report.txt

[ "$failures" -eq 0 ] && echo PASS
exit "$failures"
