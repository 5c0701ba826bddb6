# shellcheck shell=bash
# Helpers for tests that drive the Windows programs from outside, as a person would, under
# Wine on an X display: a fresh Wine prefix, programs started in the background, their
# windows found through the window probe and xdotool, keys and clicks sent by xdotool,
# pictures taken with xwd. Every wait polls with a time limit, since Wine's timing varies.
# Source it; it needs WINDOW_PROBE (the path of window_probe.exe) and DISPLAY.

# wine_prefix_start DIR: a new Wine prefix in DIR, with a wineserver that stays up until
# wine_prefix_stop, so that each program starts without booting Wine again.
wine_prefix_start() {
  export WINEPREFIX="$1" WINEARCH=win32 WINEDEBUG=-all
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -p
  DRIVE_C="$WINEPREFIX/drive_c"  # the Windows machine's c:\, for the tests
  export DRIVE_C
}

wine_prefix_stop() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

# wait_until SECONDS COMMAND...: true as soon as COMMAND succeeds, false after SECONDS.
wait_until() {
  local limit="$1"; shift
  local end=$((SECONDS + limit))
  while ! "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

# start_program NAME EXE ARGS...: starts the Windows program in the background; its
# process id will be in $WORK/NAME.pid, its exit status in $WORK/NAME.status.
start_program() {
  local name="$1" exe="$2"; shift 2
  rm -f "$WORK/$name.status" "$WORK/$name.pid"
  (
    wine "$exe" "$@" >"$WORK/$name.out" 2>&1 &
    echo $! >"$WORK/$name.pid"
    wait $!
    echo $? >"$WORK/$name.status"
  ) &
  wait_until 10 test -s "$WORK/$name.pid"
}

program_ended() { [ -s "$WORK/$1.status" ]; }

# wait_exit NAME SECONDS: prints the program's exit status once it has ended ("timeout"
# when it has not within SECONDS).
wait_exit() {
  if wait_until "$2" program_ended "$1"; then cat "$WORK/$1.status"; else echo timeout; fi
}

# probe CAPTION: what the window probe reports of the program's main window (false when
# the window is not shown).
probe() { wine "$WINDOW_PROBE" "$1" 2>/dev/null | tr -d '\r'; }
window_shown() { probe "$1" >/dev/null; }
box_shown() { probe "$1" | grep -q '^box '; }
box_gone() { ! box_shown "$1"; }

# The figures of a probe line: probe_field CAPTION window|client -> "X Y WIDTH HEIGHT".
probe_field() { probe "$1" | awk -v k="$2" '$1 == k { print $2, $3, $4, $5 }'; }

# x_window NAME CAPTION: the X window of the main window of program NAME (start_program):
# the one of that process at the window's place and size (its message box may carry the
# same name).
x_window() {
  local pid caption="$2" x y w h id
  pid="$(cat "$WORK/$1.pid")"
  read -r x y w h < <(probe_field "$caption" window) || return 1
  for id in $(xdotool search --all --pid "$pid" --name "^${caption//./\\.}\$" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    if [ "$WIDTH" = "$w" ] && [ "$HEIGHT" = "$h" ] && [ "$X" = "$x" ] && [ "$Y" = "$y" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# press XWINDOW KEY: gives the window the keyboard, as a click on it would, and types KEY.
press() {
  xdotool windowfocus "$1" 2>/dev/null
  xdotool key "$2"
}

# click_client CAPTION XWINDOW X Y: a mouse click at client-area point X,Y of the window.
click_client() {
  local wx wy cx cy w h
  read -r wx wy w h < <(probe_field "$1" window)
  read -r cx cy w h < <(probe_field "$1" client)
  xdotool mousemove --window "$2" $((cx - wx + $3)) $((cy - wy + $4)) click 1
}

# picture XWINDOW FILE.ppm: the window as it shows on the screen.
picture() { xwd -silent -id "$1" | xwdtopnm 2>/dev/null >"$2"; }

# x_box NAME CAPTION: the X window of the message box in front of program NAME's main
# window: its other window of that name.
x_box() {
  local pid main id
  pid="$(cat "$WORK/$1.pid")"
  main="$(x_window "$1" "$2")" || return 1
  for id in $(xdotool search --all --pid "$pid" --name "^${2//./\\.}\$" 2>/dev/null); do
    [ "$id" != "$main" ] && { echo "$id"; return 0; }
  done
  return 1
}

# A picture that shows more than a blank area (a window that has painted itself).
painted() { [ "$(ppmhist -noheader "$1" 2>/dev/null | wc -l)" -gt 3 ]; }

# picture_painted XWINDOW FILE.ppm: a picture of the window, once it has painted itself.
picture_painted() { picture "$1" "$2" && painted "$2"; }

# picture_with_box NAME CAPTION FILE.ppm: the main window of program NAME with its message
# box in front, as the screen shows them, once the box has painted itself.
picture_with_box() {
  local main box mx my bx by out="$3"
  main="$(x_window "$1" "$2")" && box="$(x_box "$1" "$2")" || return 1
  wait_until 10 picture_painted "$box" "$out.box" || return 1
  picture "$main" "$out.main" || return 1
  eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(X|Y)=')"; mx=$X; my=$Y
  eval "$(xdotool getwindowgeometry --shell "$box" | grep -E '^(X|Y)=')"; bx=$X; by=$Y
  # With no window manager on the display the box has no frame of its own: a dark line
  # around it sets it off in the picture.
  pnmpad -black -left 1 -right 1 -top 1 -bottom 1 "$out.box" >"$out.framed" 2>/dev/null &&
    pnmpaste "$out.framed" $((bx - mx - 1)) $((by - my - 1)) "$out.main" >"$out" 2>/dev/null
}

# keep_picture FILE.ppm NAME: with TESSARON_SCREENSHOTS set, keeps the picture there as
# NAME.png (scripts/screenshots.sh).
keep_picture() {
  [ -n "${TESSARON_SCREENSHOTS:-}" ] || return 0
  mkdir -p "$TESSARON_SCREENSHOTS"
  pnmtopng "$1" >"$TESSARON_SCREENSHOTS/$2.png" 2>/dev/null
}
