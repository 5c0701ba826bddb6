#!/usr/bin/env bash
# as400standin itself on a fresh company database: its command line, a cycle after
# another with the central files beside the aliases file or where the command line puts
# them, and an outbound table that is missing or not a dBase table, which stops the
# cycle with a message naming it and status 1, the delivery left as it was.
set -uo pipefail
standin="$1"
mkcompany="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
check() {
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

"$mkcompany" "$work/co" >/dev/null || { echo "FAIL: mkcompany"; exit 1; }
cd "$work"

echo "== the command line"
for args in "" "co/aliases.ini --seed" "co/aliases.ini --seed x" "co/aliases.ini --scale 0" \
            "co/aliases.ini a b c" "--bogus co/aliases.ini"; do
  # shellcheck disable=SC2086
  "$standin" $args >out.txt 2>err.txt; status=$?
  check "'$args': status 2" [ "$status" -eq 2 ]
  check "'$args': the usage" grep -q "^usage: as400standin ALIASES_INI" err.txt
done
"$standin" missing.ini >out.txt 2>err.txt; status=$?
check "a missing aliases file: status 1" [ "$status" -eq 1 ]
check "a missing aliases file: named" grep -q 'missing.ini' err.txt

echo "== two cycles, the central files beside the aliases file"
"$standin" co/aliases.ini >out.txt 2>err.txt; status=$?
check "status 0" [ "$status" -eq 0 ]
check "nothing on standard error" [ ! -s err.txt ]
check "cycle 1" grep -qx "AS/400 stand-in, cycle 1" out.txt
check "where the central files are" grep -qx "central files: $work/co/as400" out.txt
check "where the delivery is" grep -q "^delivered to KRV6DITTAFROMAS400 ($work/co/fromas400):" out.txt
check "the central files exist" [ -f co/as400/MFANCF00.DBF ] && [ -f co/as400/CYCLELOG.DBF ]
"$standin" co/aliases.ini --seed 5 >out.txt 2>err.txt
check "cycle 2" grep -qx "AS/400 stand-in, cycle 2" out.txt
"$standin" co/aliases.ini --scale 3 >out.txt 2>err.txt
check "--scale 3: three times the new customers" grep -qx "customers: 0 echoed, 1 changed, 6 new" out.txt
check "--scale 3: and the documents" grep -qx "documents of the central system: 12" out.txt

echo "== the central files where the command line puts them"
"$standin" co/aliases.ini elsewhere >out.txt 2>err.txt
check "a cycle 1 of their own" grep -qx "AS/400 stand-in, cycle 1" out.txt
check "in that folder" grep -qx "central files: $work/elsewhere" out.txt

echo "== a missing outbound table, then one that is not a dBase table"
cp co/fromas400/MFANCF00.DBF before.dbf
rm co/toas400/MFARTI00.DBF
"$standin" co/aliases.ini >out.txt 2>err.txt; status=$?
check "status 1" [ "$status" -eq 1 ]
check "names the table" grep -q "^as400standin: outbound staging table MFARTI00: " err.txt
check "no report" [ ! -s out.txt ]
check "the delivery stays" cmp -s before.dbf co/fromas400/MFANCF00.DBF
echo "not a table" > co/toas400/MFARTI00.DBF
"$standin" co/aliases.ini >out.txt 2>err.txt; status=$?
check "status 1" [ "$status" -eq 1 ]
check "names the table and what is wrong" grep -q "MFARTI00.*not a dBase table" err.txt

[ "$failures" -eq 0 ] && echo PASS
exit "$failures"
