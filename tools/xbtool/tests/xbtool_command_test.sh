#!/usr/bin/env bash
# The built xbtool as a script runs it: tables found through the aliases file that
# TESSARON_ALIASES names, the exit statuses, the CSV bytes of dump, and no progress line
# when standard error is not a terminal.
# Usage: xbtool_command_test.sh XBTOOL FIXTURES_DIR
set -u
tool="$1"
fixtures="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

mkdir -p "$dir/data/ditta"
cp "$fixtures/mdx/TINY.DBF" "$fixtures/mdx/TINY.MDX" "$dir/data/ditta/"
printf '[Aliases]\nKRV6DITTA=data/ditta\n' >"$dir/aliases.ini"
export TESSARON_ALIASES="$dir/aliases.ini"
cd "$dir" || fail "no scratch folder"
mkdir elsewhere && cd elsewhere || fail "no folder to run in"

out="$("$tool" check KRV6DITTA 2>"$dir/err")"
status=$?
[ "$status" -eq 0 ] || fail "check KRV6DITTA ended with $status"
[ "$out" = "1 table checked, all sound" ] || fail "check KRV6DITTA printed: $out"
[ ! -s "$dir/err" ] || fail "check wrote to standard error: $(cat "$dir/err")"

"$tool" dump KRV6DITTA:TINY >"$dir/dump.csv" || fail "dump ended with $?"
printf 'ID,KEY_U\r\n1,BRAVO\r\n2,ALPHA\r\n3,CHARLIE\r\n' | cmp -s - "$dir/dump.csv" || fail "dump wrote: $(od -c "$dir/dump.csv")"

"$tool" info KRV6DITTA:tiny | grep -q '^Records:      3 (0 deleted)$' || fail "info does not tell the records"

# A header that counts more records than the file holds.
printf '\x05' | dd of="$dir/data/ditta/TINY.DBF" bs=1 seek=4 conv=notrunc status=none
out="$("$tool" check KRV6DITTA:TINY 2>/dev/null)"
status=$?
[ "$status" -eq 1 ] || fail "check of a damaged table ended with $status"
echo "$out" | grep -q '^TINY: the header counts 5 records, the file holds 3$' || fail "check printed: $out"

"$tool" check NOSUCHALIAS >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown alias is not bad usage"
"$tool" >/dev/null 2>&1
[ $? -eq 2 ] || fail "no command is not bad usage"
"$tool" info --help | grep -q '^usage: xbtool info TABLE$' || fail "info --help"
echo "xbtool command test passed"
