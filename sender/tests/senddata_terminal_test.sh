#!/usr/bin/env bash
# Drives the real senddata's terminal view through tmux as a person would, on a created
# company: the window with its caption, bars, label and buttons; Enter ("Invia") runs,
# starts the save tool and the program ends by itself; Esc ("Esci") leaves without a run;
# a tool that cannot be started shows its error box, Enter answers it and the program
# ends; an error before the run starts leaves "Invia" enabled. At 80 x 24 and 50 x 14 the
# window and the tool's error box with its long message, nothing of it lost.
set -euo pipefail
senddata="$1"
fixture="$2"
work="$(mktemp -d)"
tmux_name=senddata-tui
. "$(dirname "$0")/../../tests/support/tmux_view.sh"

ended_with() {  # the exit status
  for _ in $(seq 1 100); do
    [ -f "$work/done" ] && break
    sleep 0.1
  done
  [ -f "$work/done" ] || fail "the program did not end"
  grep -qxF "exit=$1" "$work/done" || { cat "$work/done"; fail "exit status not $1"; }
}
# A fresh company with one record in every staging table, the save tool in place.
company() {
  rm -rf "$work/co" "$work/tool-ran.txt"
  "$fixture" make "$work/co" >/dev/null
  printf '#!/bin/sh\necho "$@" >tool-ran.txt\n' >"$work/co/product/bin/savetool"
  chmod +x "$work/co/product/bin/savetool"
}
start() {  # [columns lines]
  rm -f "$work/done"
  tmux_start "cd '$work' && TESSARON_ALIASES='$work/co/aliases.ini' '$senddata'; echo exit=\$? >'$work/done'; sleep 60" "${1:-100}" "${2:-30}"
}

echo "== the window; Enter runs, the save tool starts, the program ends"
company
start
see "Invio Dati 7.0.1.4"
see "< Invia >"
see "< Esci >"
see "% Totale"
see "0 %"
sleep 0.5
[ -f "$work/done" ] && fail "the program ended without a key"
tm send-keys -t t Enter
ended_with 0
for _ in $(seq 1 50); do [ -f "$work/tool-ran.txt" ] && break; sleep 0.1; done
[ "$(cat "$work/tool-ran.txt" 2>/dev/null)" = "I" ] || fail "the save tool did not run with I"
"$fixture" counts "$work/co" | grep -qxF "MFANCF00=0" || fail "the customers' staging table was not emptied"

echo "== Esc leaves without a run"
company
start
see "< Esci >"
tm send-keys -t t Escape
ended_with 0
"$fixture" counts "$work/co" | grep -qxF "MFANCF00=1" || fail "Esc touched a staging table"

echo "== a tool that cannot be started: its error box; Enter answers it; the program ends"
company
rm "$work/co/product/bin/savetool"
start
see "< Invia >"
tm send-keys -t t Enter
see "cannot start c:\\tessaron6\\bin\\savetool I"
see "Fine"
tm send-keys -t t Enter
ended_with 0

echo "== an error before the run starts: the box; Invia stays enabled; Esc leaves"
company
sed -i '/^KRV6USERS=/d' "$work/co/aliases.ini"
start
see "< Invia >"
tm send-keys -t t Enter
see "KRV6USERS"
tm send-keys -t t Enter
gone "KRV6USERS"
[ -f "$work/done" ] && fail "the window closed after the error"
see "< Invia >"
tm send-keys -t t Escape
ended_with 0

for size in "80 24" "50 14"; do
  set -- $size
  echo "== $1 x $2: the window; the tool's error box holds its whole message"
  company
  rm "$work/co/product/bin/savetool"
  start "$1" "$2"
  see "Invio Dati 7.0.1.4"
  see "% Totale"
  see "< Esci >"
  see "< Invia >"
  tm send-keys -t t Enter
  see "Errore"
  message='cannot start c:\tessaron6\bin\savetool I: cannot run "'"$work"'/co/product/bin/savetool": No such file or directory'
  [ "$(box_text | tr -d ' ')" = "$(printf '%s' "$message" | tr -d ' ')" ] ||
    fail "the box does not hold the whole message: [$(box_text)]"
  see "Totale: 1"
  tm send-keys -t t Enter
  ended_with 0
done

echo "PASS"
