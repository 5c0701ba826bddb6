#!/usr/bin/env bash
# What users get wrong, and the message each program gives for it: a table of cases, each
# with the exit status and the words the message must hold (Linux build).
set -uo pipefail
recvdata="$1"
senddata="$2"
mkcompany="$3"
linecoder="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
check() {
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
# description, exit status, stream (out or err), text the stream holds, command...
expect() {
  local what="$1" want="$2" stream="$3" text="$4"; shift 4
  "$@" </dev/null >out.txt 2>err.txt
  local got=$?
  check "$what: exit status $want" [ "$got" -eq "$want" ]
  check "$what: says so" grep -qF -- "$text" "$stream.txt" ||
    { echo "   out: $(cat out.txt)"; echo "   err: $(cat err.txt)"; }
}
# A fresh company; its aliases file gets `sed` expression $1 when given.
company() {
  rm -rf "$work/co"
  "$mkcompany" "$work/co" >/dev/null || { echo "FAIL: mkcompany"; exit 1; }
  [ -n "${1:-}" ] && sed -i "$1" "$work/co/aliases.ini"
  export TESSARON_ALIASES="$work/co/aliases.ini"
}
aliases="aliases file \"$work/co/aliases.ini\""

company
rm -rf "$work/co/ditta"
expect "recvdata, an alias whose directory is missing" 1 err \
  "alias \"KRV6DITTA\" of the $aliases names the directory \"$work/co/ditta\", which does not exist" \
  "$recvdata" A
company
rm -rf "$work/co/toas400" && touch "$work/co/toas400"
expect "senddata, an alias that names a file" 1 err \
  "alias \"KRV6DITTATOAS400\" of the $aliases names \"$work/co/toas400\", which is a file, not a directory" \
  "$senddata" A
company 's/^KRV6DITTA=.*/KRV6DITTA=C:\\Dati\\Ditta/'
expect "recvdata, a Windows path in the aliases file" 1 err \
  "recvdata: $aliases: KRV6DITTA=C:\\Dati\\Ditta is a Windows path; on Linux give a Linux path (absolute, or relative to the aliases file) or one under c:\\tessaron6\\, which the setting ProductRoot places" \
  "$recvdata"
expect "senddata, a Windows path in the aliases file" 1 err \
  "senddata: $aliases: KRV6DITTA=C:\\Dati\\Ditta is a Windows path" "$senddata"
company 's/^\[Settings\]$/[Settings]\nLog=no-folder\/run.log/'
expect "recvdata, a run log that cannot be written" 1 err \
  "cannot write the run log \"$work/co/no-folder/run.log\" that the setting Log names" "$recvdata" A
expect "senddata, a run log that cannot be written" 1 err \
  "cannot write the run log \"$work/co/no-folder/run.log\"" "$senddata" A

expect "mkcompany --help" 0 out "usage: mkcompany DIRECTORY [--demo] [--scale N] [--seed N]" \
  "$mkcompany" --help
check "mkcompany --help created nothing" [ ! -e "$work/--help" ]
expect "mkcompany, a bad value" 2 err \
  "mkcompany: option --scale needs a whole number from 1 to 10000000, not \"abc\"" "$mkcompany" new --scale abc
expect "mkcompany, a scale beyond the largest" 2 err \
  "mkcompany: option --scale needs a whole number from 1 to 10000000, not \"2147483648\"" \
  "$mkcompany" new --scale 2147483648
expect "mkcompany, an unknown option" 2 err "mkcompany: unknown option \"--sclae\"" \
  "$mkcompany" new --sclae 3
check "a wrong command line created nothing" [ ! -e "$work/new" ]
touch "$work/a-file"
expect "mkcompany, a file given as the directory" 1 err \
  "mkcompany: \"$work/a-file\" is a file, not a directory" "$mkcompany" "$work/a-file"
mkdir "$work/full" && touch "$work/full/x"
expect "mkcompany, a directory that is not empty" 1 err "is not empty" "$mkcompany" "$work/full"

expect "linecoder --help" 2 out "Usage: linecoder INPUT-FILE OUTPUT-FILE" "$linecoder" --help
expect "linecoder, no argument" 1 out "Usage: linecoder INPUT-FILE OUTPUT-FILE" "$linecoder"
check "linecoder, no argument: the message first" [ "$(head -n1 out.txt)" = "Missing input file (pkinst.txt)" ]
expect "linecoder, no output file" 2 out "Usage: linecoder INPUT-FILE OUTPUT-FILE" "$linecoder" in.txt
check "linecoder, no output file: the message first" [ "$(head -n1 out.txt)" = "Missing output file (pkinst.zip)" ]

[ "$failures" -eq 0 ] && echo PASS
exit "$failures"
