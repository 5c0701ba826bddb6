# Sourced by the scripts that drive a program's terminal view through tmux as a person
# would. Set `work` (the script's temporary folder, removed at the end) and `tmux_name`
# first. Each start gets a tmux server of its own: a server that is still going away
# must not be reused by the next start.
tmux_phase=0
tm() { tmux -L "$tmux_name-$$-$tmux_phase" "$@"; }
tmux_cleanup() {
  for p in $(seq 0 "$tmux_phase"); do tmux -L "$tmux_name-$$-$p" kill-server >/dev/null 2>&1 || true; done
  rm -rf "$work"
}
trap tmux_cleanup EXIT

fail() {
  echo "FAIL: $1"
  echo "---- screen ----"
  tm capture-pane -p -t t 2>/dev/null || true
  exit 1
}
# Waits until the screen shows the text.
see() {
  for _ in $(seq 1 100); do
    if tm capture-pane -p -t t 2>/dev/null | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "the screen never showed \"$1\""
}
# Waits until the screen no longer shows the text.
gone() {
  for _ in $(seq 1 50); do
    tm capture-pane -p -t t | grep -qF -- "$1" || return 0
    sleep 0.1
  done
  fail "the screen still shows \"$1\""
}
# Runs the shell command line in a new terminal of 100 x 30, or of the columns and lines
# given after it.
tmux_start() {
  tm kill-server >/dev/null 2>&1 || true
  tmux_phase=$((tmux_phase + 1))
  tm new-session -d -s t -x "${2:-100}" -y "${3:-30}" "$1"
}
# The screen as it is now.
screen() { tm capture-pane -p -t t; }
# Waits until the screen shows the text on a line of its own (blanks and frame lines
# around it aside).
see_line() {
  for _ in $(seq 1 100); do
    if screen 2>/dev/null | sed 's/[│┌┐└┘─|]/ /g; s/^ *//; s/ *$//' | grep -qxF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "the screen never showed \"$1\" on a line of its own"
}
# The error box's text on the screen, its lines joined by blanks: the message itself
# when every line break fell between words.
box_text() {
  screen | python3 "$(dirname "${BASH_SOURCE[0]}")/error_box_text.py" | tr '\n' ' ' | sed 's/ *$//'
}
