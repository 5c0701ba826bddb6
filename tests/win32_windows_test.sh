#!/usr/bin/env bash
# recvdata.exe and senddata.exe as a person uses them, under Wine on a virtual display:
# the real windows, keys typed and buttons clicked through xdotool, pictures taken with
# xwd. Each program runs on a company database made by mkcompany.exe, with a run log
# (Log= in the aliases file) that tells what each run did.
#
#   recvdata.exe        waits (nothing on its own past the timer), runs on F9 with its
#                       progress shown during the run, ends by itself; F12 closes
#   recvdata.exe A      ends by itself with the delivery in the local tables, the
#                       received archive deleted
#   recvdata.exe A R    the restore tool first (waited for), then the run; without the
#                       tool no run, and the window waits
#   an error in a run   the message box comes up in front and Enter answers it; the window
#                       stays with its buttons disabled, F9 runs again from operation 1
#                       and F12 closes
#   senddata.exe A      stages what is flagged, counts it, starts no tool, ends
#   senddata.exe        "Invia" clicked with the mouse starts a run, which starts the tool
#   Ditta di Default    the value in Wine's HKEY_CURRENT_USER chooses the year-99 archive
#
# Pictures of each window during a run, and of the error box, are checked for the window's
# client area and its progress bar; with TESSARON_SCREENSHOTS=DIR they are kept there.
# Usage: win32_windows_test.sh RECVDATA.EXE SENDDATA.EXE MKCOMPANY.EXE WINDOW_PROBE.EXE
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a "$0" "$@"; fi
recvdata="$(readlink -f "$1")"
senddata="$(readlink -f "$2")"
mkcompany="$(readlink -f "$3")"
WINDOW_PROBE="$(readlink -f "$4")"
export WINDOW_PROBE
picture_tool="$here/win32/window_picture.py"
# shellcheck source=tests/win32/wine_desktop.sh
source "$here/win32/wine_desktop.sh"

# A fresh prefix beside the build's other files (the current directory is the build's
# test folder), removed at the end.
WORK="$(mktemp -d "$PWD/win32-windows.XXXXXX")"
trap 'wine_prefix_stop; rm -rf "$WORK"' EXIT
wine_prefix_start "$WORK/prefix"
failures=0
check() {
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
RECEIVER="Ricezione Dati 7.0.1.6"
SENDER="Invio Dati 7.0.1.4"

# company NAME [mkcompany options]: a company database in $WORK/NAME with a run log
# run.log, made current for the programs.
company() {
  local name="$1"; shift
  (cd "$WORK" && wine "$mkcompany" "$name" "$@" >/dev/null 2>&1) || {
    echo "FAIL: mkcompany $name $*"; exit 1; }
  sed -i 's/^\[Settings\]\r\{0,1\}$/[Settings]\nLog=run.log/' "$WORK/$name/aliases.ini"
  CO="$WORK/$name"
  export TESSARON_ALIASES
  TESSARON_ALIASES="$(winepath -w "$CO/aliases.ini" 2>/dev/null)"
}
log_has() { grep -qF -- "$1" "$CO/run.log"; }
log_lacks() { ! log_has "$1"; }
log_count() { grep -cF -- "$1" "$CO/run.log"; }
operation_lines() { grep -cE ': [0-9]+ records, ' "$CO/run.log"; }
records() { /usr/bin/python3 -c 'import dbfread, sys; print(len(dbfread.DBF(sys.argv[1])))' "$1"; }

# The received archive the receiver deletes at the end of a run: TrasfPercRic of the
# companies leads to c:\tessaron6\ricevi\, the real one of the Windows machine.
archive="$DRIVE_C/tessaron6/ricevi/dati.zip"
place_archive() { mkdir -p "$(dirname "$archive")" && echo archive >"$archive"; }

# client_is CAPTION WIDTH HEIGHT PICTURE: the window's client area has that size, and the
# picture shows the whole window.
client_is() {
  local wx wy ww wh cx cy cw ch
  read -r wx wy ww wh < <(probe_field "$1" window)
  read -r cx cy cw ch < <(probe_field "$1" client)
  [ "$cw $ch" = "$2 $3" ] && [ "$("$picture_tool" size "$4")" = "$ww $wh" ]
}
# bar_seen CAPTION PICTURE: the receiver's bar p2 (left edge, 73 wide, full height) as the
# picture shows it: "share upward|scattered readable|unreadable|none".
bar_seen() {
  local wx wy ww wh cx cy cw ch
  read -r wx wy ww wh < <(probe_field "$1" window)
  read -r cx cy cw ch < <(probe_field "$1" client)
  "$picture_tool" bar "$2" $((cx - wx)) $((cy - wy)) 73 "$ch"
}
box_says() { probe "$RECEIVER" | grep -qF "box front $1"; }
# marked CAPTION PICTURE: the items of the receiver's list Operazioni (569 x 289 right of
# the bar, seventeen items in two columns) that the picture shows marked.
marked() {
  local wx wy ww wh cx cy cw ch
  read -r wx wy ww wh < <(probe_field "$1" window)
  read -r cx cy cw ch < <(probe_field "$1" client)
  "$picture_tool" selected "$2" $((cx - wx + 73)) $((cy - wy)) 569 289 17 2
}
buttons_are() {  # CAPTION enabled|disabled: both buttons in that state
  [ "$(probe "$1" | grep -c "^button $2 ")" -eq 2 ]
}

echo "== recvdata.exe without arguments: waits; F9 runs with its progress shown; ends"
company big --scale 40
start_program recv "$recvdata"
check "the window shows with its caption and version" wait_until 60 window_shown "$RECEIVER"
xwin="$(x_window recv "$RECEIVER")"
sleep 4  # past the automatic start's 3 seconds: nothing may happen on its own
check "nothing runs on its own" [ "$(operation_lines)" -eq 0 ]
check "both buttons enabled while it waits" buttons_are "$RECEIVER" enabled
picture "$xwin" "$WORK/waiting.ppm"
check "the client area is 643 x 341" client_is "$RECEIVER" 643 341 "$WORK/waiting.ppm"
check "the empty bar shows 0" [ "$(bar_seen "$RECEIVER" "$WORK/waiting.ppm" | cut -d' ' -f1)" -eq 0 ]
check "no operation is marked yet" [ "$(marked "$RECEIVER" "$WORK/waiting.ppm")" = none ]
press "$xwin" F9
# Pictures during the run until one shows the bar filled past its text.
seen="" current=""
for _ in $(seq 1 150); do
  program_ended recv && break
  picture "$xwin" "$WORK/running.ppm" 2>/dev/null || continue
  read -r share direction contrast < <(bar_seen "$RECEIVER" "$WORK/running.ppm")
  if [ "${share:-0}" -ge 55 ] && [ "${share:-0}" -lt 100 ]; then
    seen="$direction $contrast"
    current="$(marked "$RECEIVER" "$WORK/running.ppm")"
    keep_picture "$WORK/running.ppm" recvdata-run
    break
  fi
done
check "during the run the red bar fills upward" [ "${seen%% *}" = upward ]
check "its percentage reads on the red" [ "${seen##* }" = readable ]
one_operation() { [[ "$1" =~ ^([1-9]|1[0-7])$ ]]; }
check "one operation, the current one, is marked" one_operation "$current"
check "the run ends the program with status 0" [ "$(wait_exit recv 120)" = 0 ]
check "all seventeen operations ran" [ "$(operation_lines)" -eq 17 ]

echo "== recvdata.exe without arguments: F12 closes"
company demo --demo
place_archive
start_program recv "$recvdata"
check "the window shows" wait_until 60 window_shown "$RECEIVER"
press "$(x_window recv "$RECEIVER")" F12
check "F12 ends the program with status 0" [ "$(wait_exit recv 30)" = 0 ]
check "no operation ran" [ "$(operation_lines)" -eq 0 ]
check "the received archive stays" [ -f "$archive" ]

echo "== recvdata.exe A on the demo company: ends by itself with the delivery imported"
customers_before="$(records "$CO/ditta/MFANCF00.DBF")"
start_program recv "$recvdata" A
check "the automatic run ends the program with status 0" [ "$(wait_exit recv 120)" = 0 ]
check "all seventeen operations ran" [ "$(operation_lines)" -eq 17 ]
check "the five new customers were added" \
  [ "$(records "$CO/ditta/MFANCF00.DBF")" -eq $((customers_before + 5)) ]
staged_in_local() {  # every staged customer is in the local table with the staged name
  /usr/bin/python3 - "$CO/fromas400/MFANCF00.DBF" "$CO/ditta/MFANCF00.DBF" <<'PY'
import dbfread, sys
key = lambda r: (r['atipcf'], r['acodcf'])
local = {key(r): r['aragso'] for r in dbfread.DBF(sys.argv[2])}
staged = list(dbfread.DBF(sys.argv[1]))
sys.exit(0 if staged and all(local.get(key(r)) == r['aragso'] for r in staged) else 1)
PY
}
check "every staged customer is in the local table as delivered" staged_in_local
check "the received archive was deleted" [ ! -e "$archive" ]

echo '== recvdata.exe A R: the restore tool of c:\Tessaron6\bin first, waited for'
company restore --demo
start_program recv "$recvdata" A R
check "without the tool: it says so" wait_until 60 log_has "rsttool could not be started"
check "no run, the window stays" window_shown "$RECEIVER"
press "$(x_window recv "$RECEIVER")" F12
check "F12 then closes with status 0" [ "$(wait_exit recv 30)" = 0 ]
check "no operation ran" [ "$(operation_lines)" -eq 0 ]
# Any program serves as the restore tool: the window probe, given "NCR R", ends with
# status 2 (its usage).
mkdir -p "$DRIVE_C/tessaron6/bin"
cp "$WINDOW_PROBE" "$DRIVE_C/tessaron6/bin/rsttool.exe"
start_program recv "$recvdata" A R
check "with the tool: the run follows and ends the program" [ "$(wait_exit recv 120)" = 0 ]
check "the tool was waited for" log_has "the restore tool ended with exit code 2"
check "all seventeen operations ran after it" [ "$(operation_lines)" -eq 17 ]
rm "$DRIVE_C/tessaron6/bin/rsttool.exe"

echo "== an error in a run: the message box in front, Enter answers it, the window stays"
company broken --demo
rm -f "$CO"/fromas400/MFARTI00.*   # operation 3 finds no staging articles
place_archive
customers_before="$(records "$CO/ditta/MFANCF00.DBF")"
start_program recv "$recvdata" A
check "the window shows" wait_until 60 window_shown "$RECEIVER"
xwin="$(x_window recv "$RECEIVER")"
xdotool windowfocus "$xwin" 2>/dev/null  # the keyboard is on the main window, as after a click
check "the error box comes up" wait_until 60 box_shown "$RECEIVER"
check "it is in front and shows the error's own message" \
  box_says 'table "MFARTI00" of alias "KRV6DITTAFROMAS400" does not exist'
check "a picture of the window with its box" picture_with_box recv "$RECEIVER" "$WORK/error.ppm"
keep_picture "$WORK/error.ppm" recvdata-error
check "the window behind the box keeps its client area" client_is "$RECEIVER" 643 341 "$WORK/error.ppm"
# (the left column only: the box in the middle of the window covers part of the right one)
check "its list marks operation 3, where the run stopped" \
  [ "$(marked "$RECEIVER" "$WORK/error.ppm" | tr ' ' '\n' | awk '$1 <= 9' | xargs)" = 3 ]
xdotool key Return   # typed where the keyboard is: the box must have it
check "Enter answers the box" wait_until 20 box_gone "$RECEIVER"
check "the answer is in the log" wait_until 10 log_has "the error box was answered"
check "the window stays open" window_shown "$RECEIVER"
check "with both buttons disabled" buttons_are "$RECEIVER" disabled
check "operations 1 and 2 kept their records" \
  [ "$(records "$CO/ditta/MFANCF00.DBF")" -eq $((customers_before + 5)) ]
check "the received archive is not deleted" [ -f "$archive" ]
press "$xwin" F9
check "F9 runs again from operation 1, to the same error" wait_until 60 box_shown "$RECEIVER"
check "operation 1 ran a second time" [ "$(log_count "Anagrafica Clienti e Fornitori:")" -eq 2 ]
xdotool key Return
check "Enter answers the second box" wait_until 20 box_gone "$RECEIVER"
press "$xwin" F12
check "F12 then ends the program with status 0" [ "$(wait_exit recv 30)" = 0 ]

echo "== senddata.exe A: stages what is flagged, counts it, starts no tool"
company send --demo
start_program send "$senddata" A
check "the automatic run ends the program with status 0" [ "$(wait_exit send 120)" = 0 ]
check "every phase ran" [ "$(grep -cE ': [0-9]+ staged, [0-9]+ flagged' "$CO/run.log")" -ge 6 ]
check "it ended the run with Fine" log_has "senddata: Fine"
total="$(sed -n 's/.*senddata: Totale: \([0-9]*\).*/\1/p' "$CO/run.log")"
counted() {  # the sixteen staging tables the sender counts
  local t sum=0
  for t in MFANCF00 MFINSP00 MFARTI00 MFARBC00 MFARLI00 MFFBTE00 MFFBTC00 MFFBDE00 MFRIFA00 \
           MFRIAL00 MFRISC00 MFRICF00 MFORTE00 MFORDE00 MFORTC00 TADIMA00; do
    sum=$((sum + $(records "$CO/toas400/$t.DBF")))
  done
  echo "$sum"
}
check "records were staged" [ "${total:-0}" -gt 0 ]
check "the count is what the staging tables hold" [ "${total:-x}" = "$(counted)" ]
check "no tool was started" log_lacks "tool started"

echo "== senddata.exe: \"Invia\" clicked with the mouse starts a run, and then the tool"
company sendbig --scale 40
# Any program serves as the save tool here: the window probe looks for a window named "I"
# and ends.
for tool in savetool xfertool linktool; do cp "$WINDOW_PROBE" "$DRIVE_C/tessaron6/bin/$tool.exe"; done
start_program send "$senddata"
check "the window shows with its caption and version" wait_until 60 window_shown "$SENDER"
xwin="$(x_window send "$SENDER")"
sleep 4
check "nothing runs on its own" log_lacks " staged, "
click_client "$SENDER" "$xwin" $((272 + 44)) $((112 + 16))   # the middle of "Invia"
check "the click started a run" wait_until 30 log_has "Anagrafica Clienti/Fornitori : "
if picture "$xwin" "$WORK/sending.ppm" && ! program_ended send; then
  check "the sender's client area is 369 x 151" client_is "$SENDER" 369 151 "$WORK/sending.ppm"
  keep_picture "$WORK/sending.ppm" senddata-run
else
  check "a picture of the sender during its run" false
fi
check "the run ends the program with status 0" [ "$(wait_exit send 120)" = 0 ]
check "it started the tool" log_has "tool started: c:\\tessaron6\\bin\\"

echo "== Ditta di Default in HKEY_CURRENT_USER chooses the year-99 archive"
# The demo company's year-99 archive, where the sender looks for it:
# c:\tessaron6\archivi\<studio>\Ditta-<company> of the default company 0100230.
company year99 --demo
mkdir -p "$DRIVE_C/tessaron6"
cp -r "$CO/product/archivi" "$DRIVE_C/tessaron6/"
key='HKCU\Software\Ombrix\Tessaron 6.0\Intestazione'
year99_pass() { grep -q 'senddata: Movimento Vendite/Corrispettivi @: [1-9]' "$CO/run.log"; }
wine reg add "$key" /v "Ditta di Default" /d 0200450 /f >/dev/null 2>&1
start_program send "$senddata" A
check "another company's value: the sender ends" [ "$(wait_exit send 120)" = 0 ]
check "and finds no year-99 archive" log_lacks "Movimento Vendite/Corrispettivi @"
staged_without="$(records "$CO/toas400/MFFBTE00.DBF")"
company year99b --demo
wine reg add "$key" /v "Ditta di Default" /d 0100230 /f >/dev/null 2>&1
start_program send "$senddata" A
check "the demo company's value: the sender ends" [ "$(wait_exit send 120)" = 0 ]
check "the year-99 pass sends the archived documents" year99_pass
check "which join the staged documents" \
  [ "$(records "$CO/toas400/MFFBTE00.DBF")" -gt "$staged_without" ]

echo "== $failures failure(s)"
[ "$failures" -eq 0 ]
