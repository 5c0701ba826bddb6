#!/usr/bin/env bash
# Drives the receiver's terminal view through tmux as a person would: start without
# arguments and see the window; F9 runs and the program ends by itself; F12 leaves
# without a run; an error shows its box, Enter answers it, the window stays with its
# buttons disabled and F12 leaves.
set -euo pipefail
bed="$1"
work="$(mktemp -d)"
tmux_name=recvdata-tui
. "$(dirname "$0")/../../tests/support/tmux_view.sh"

# Waits until the program has ended and written its report; checks a report line.
ended_with() {
  for _ in $(seq 1 100); do
    [ -f "$work/done" ] && break
    sleep 0.1
  done
  [ -f "$work/done" ] || fail "the program did not end"
  for line in "$@"; do
    grep -qxF -- "$line" "$work/testbed-report.txt" || {
      cat "$work/testbed-report.txt"; fail "report lacks \"$line\""; }
  done
}
start() {
  rm -f "$work/done" "$work/testbed-report.txt"
  tmux_start "cd '$work' && env $1 '$bed'; touch '$work/done'; sleep 60"
}

echo "== start without arguments, F9 runs, the program ends"
start ""
see "Ricezione Dati 7.0.1.6"
see "< [F9] Conferma >"
see "< [F12] Ritorno >"
see "Anagrafica Clienti e Fornitori"
see "Tabelle Pagamenti"
see "0%"
sleep 0.5
[ -f "$work/done" ] && fail "the program ended without a key"
tm send-keys -t t F9
ended_with "exit=0" "MFANCF00=3"

echo "== start without arguments, F12 leaves without a run"
start ""
see "Ricezione Dati 7.0.1.6"
tm send-keys -t t F12
ended_with "exit=0" "MFANCF00=0"

echo "== an error shows its box; Enter answers it; F12 leaves"
start "RECVDATA_TESTBED_FAIL=5"
see "[F9] Conferma"
tm send-keys -t t F9
see "stand-in operation 5 failed on purpose"
tm send-keys -t t Enter
gone "failed on purpose"
[ -f "$work/done" ] && fail "the window closed after the error"
see "(*) Listini Articoli"
tm capture-pane -p -t t | grep -qF "< [F9] Conferma >" && fail "the buttons are enabled after the error"
see "[F9] Conferma"
tm send-keys -t t F12
ended_with "exit=0" "MFANCF00=3"

echo "PASS"
