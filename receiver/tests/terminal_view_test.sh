#!/usr/bin/env bash
# Drives the receiver's terminal view through tmux as a person would: start without
# arguments and see the window; F9 runs and the program ends by itself; F12 leaves
# without a run; an error shows its box, Enter answers it, the window stays with its
# buttons disabled and F12 leaves. At 100 x 30, 80 x 24 and 50 x 14 the long items and
# an error box with a long message; below the smallest size the screen says so; the
# automatic start counts down; TERM=dumb or an unknown terminal gets the plain view.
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
start() {  # environment [columns lines [arguments]]
  rm -f "$work/done" "$work/testbed-report.txt"
  tmux_start "cd '$work' && env $1 '$bed' ${4:-}; touch '$work/done'; sleep 60" "${2:-100}" "${3:-30}"
}
# A message an error box must break between words, as the table layer gives it.
long_message='unknown alias "KRV6DITTA" (no aliases file: set TESSARON_ALIASES or put aliases.ini beside the program)'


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

for size in "100 30" "80 24" "50 14"; do
  set -- $size
  echo "== $1 x $2: the long items; an error box with a long message, broken between words"
  start "RECVDATA_TESTBED_FAIL=5 RECVDATA_TESTBED_MESSAGE='$long_message'" "$1" "$2"
  see "Ricezione Dati 7.0.1.6"
  case "$1" in
    100) see "( ) Barcode/Alternativi/Cod.Art.For./Cod.Art.CLi."
         see "( ) Riepilogo Clienti/Fornitori" ;;
    80)  see "( ) Barcode/Alternativi/"
         see "Cod.Art.For./Cod.Art.CLi."
         screen | grep -qF "Barcode/Alternativi/Cod" && fail "the long item is not wrapped at 80 columns"
         see "( ) Riepilogo Clienti/Fornitori" ;;
    50)  see "( ) Barcode/Alternativi/~"
         see "( ) Tabelle Pag~" ;;
  esac
  tm send-keys -t t F9
  see "Errore"
  [ "$(box_text)" = "$long_message" ] || fail "the box does not hold the message broken between words: [$(box_text)]"
  see "< OK >"
  tm send-keys -t t Enter
  gone "Errore"
  see "(*) Listini"
  see "run stopped by an error"
  tm send-keys -t t F12
  ended_with "exit=0"
done

echo "== below the smallest size the screen says how large it must be, and grows back"
start "" 40 10
see "Ricezione Dati 7.0.1.6"
see "is too small"
see "make it at least 50 x 13."
tm resize-window -t t -x 100 -y 30
see "< [F9] Conferma >"
gone "is too small"
tm send-keys -t t F12
ended_with "exit=0" "MFANCF00=0"

echo "== a pending automatic start counts down, then runs"
start "" 100 30 A
see "automatic start in 3 s"
see "automatic start in 1 s"
ended_with "exit=0" "MFANCF00=3"

for term in dumb no-such-terminal-xyz; do
  echo "== TERM=$term: the plain view"
  start "TERM=$term"
  see "Ricezione Dati 7.0.1.6"
  screen | grep -qF "[F9] Conferma" && fail "TERM=$term drew the window"
  tm send-keys -t t -l "F9"
  tm send-keys -t t Enter
  see "Anagrafica Clienti e Fornitori: 3 records, 3 added, 0 changed"
  ended_with "exit=0" "MFANCF00=3"
done

echo "PASS"
