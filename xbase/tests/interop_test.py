#!/usr/bin/python3
"""Interoperability of the table layer with two independent dBase implementations:
tables written by interop_tool are read back value for value by dbfread, and tables
written by the dbf package are read value for value by interop_tool.

Usage: interop_test.py PATH_OF_INTEROP_TOOL
"""
import datetime
import json
import os
import subprocess
import sys
import tempfile
from decimal import Decimal

import dbf
import dbfread

TOOL = sys.argv[1]
failures = []


def check(what, actual, expected):
    if actual != expected:
        failures.append(f"{what}: got {actual!r}, expected {expected!r}")


# The rows interop_tool writes, as a reader must see them (None: a blank field).
OURS = [
    {"NAME": " 1 lead", "QTY": 42, "PRICE": 12.5, "RATE": 0.125,
     "DAY": datetime.date(2001, 3, 21), "OK": True, "NOTES": "short memo"},
    {"NAME": "\u00dcn\u00efcode?", "QTY": -7, "PRICE": -0.01, "RATE": -1.5,
     "DAY": datetime.date(1999, 12, 31), "OK": False, "NOTES": "m" * 1500 + "end"},
    {"NAME": "", "QTY": None, "PRICE": None, "RATE": None,
     "DAY": None, "OK": None, "NOTES": None},
    {"NAME": "full width", "QTY": 99999, "PRICE": 9999999.99, "RATE": 123456.789,
     "DAY": datetime.date(2024, 2, 29), "OK": True, "NOTES": "line 1\r\nline 2"},
]


def ours_to_dbfread(work):
    subprocess.run([TOOL, "write", work], check=True)
    for name, version in (("D3.DBF", 0x83), ("D4.DBF", 0x8B)):
        path = os.path.join(work, name)
        with open(path, "rb") as f:
            check(f"{name} version byte", f.read(1)[0], version)
        table = dbfread.DBF(path, encoding="utf-8", char_decode_errors="strict")
        records = list(table)
        check(f"{name} record count", len(records), len(OURS))
        for i, (got, want) in enumerate(zip(records, OURS), 1):
            for field, value in want.items():
                actual = got[field]
                if field == "NOTES" and version == 0x8B and actual is not None:
                    # dbfread takes a dBase IV memo's length as excluding its 8-byte block
                    # header (the independent Xbase64 files in tests/fixtures/mdx count it,
                    # as we do), so it reads 8 bytes of the zero padding after the text.
                    actual = actual.rstrip("\0")
                check(f"{name} record {i} {field}", actual, value)
        deleted = list(dbfread.DBF(path, encoding="utf-8").deleted)
        check(f"{name} deleted records", [r["NAME"] for r in deleted], ["deleted"])
        # dBase readers take the record count from the header and expect the end marker.
        with open(path, "rb") as f:
            data = f.read()
        check(f"{name} size", len(data), table.header.headerlen + 5 * table.header.recordlen + 1)
        check(f"{name} end marker", data[-1], 0x1A)


# Rows for the dbf package to write, and the text our layer must read from each field.
THEIRS = [
    (("abc", 12, Decimal("3.50"), 2.25, datetime.date(2010, 7, 4), True, "memo text"),
     ["abc", "12", "3.5", "2.25", "04/07/2010", "T", "memo text"]),
    (("le ad", -3, Decimal("-0.05"), -100.0, datetime.date(1900, 1, 1), False, "x" * 2000),
     ["le ad", "-3", "-0.05", "-100", "01/01/1900", "F", "x" * 2000]),
    ((None, None, None, None, None, None, None),
     ["", "", "", "", "", "", ""]),
]


def dbf_to_ours(work):
    path = os.path.join(work, "THEIRS.DBF")
    table = dbf.Table(path, "name C(10); qty N(5,0); price N(9,2); rate F(10,3); day D; ok L; notes M",
                      dbf_type="db3", codepage="cp1252")
    table.open(dbf.READ_WRITE)
    for values, _ in THEIRS:
        table.append(tuple(v for v in values) if values[0] is not None else ())
    table.close()
    dump = json.loads(subprocess.run([TOOL, "dump", path], check=True, capture_output=True).stdout)
    records = dump["records"]
    check("THEIRS record count", len(records), len(THEIRS))
    for i, (record, (_, expected)) in enumerate(zip(records, THEIRS), 1):
        check(f"THEIRS record {i} deleted", record[0], False)
        for field, (got, want) in enumerate(zip(record[1:], expected)):
            check(f"THEIRS record {i} field {field + 1}", got, want)


with tempfile.TemporaryDirectory() as work:
    ours_to_dbfread(work)
    dbf_to_ours(work)

for failure in failures:
    print("FAIL", failure)
print("interop:", "failed" if failures else "passed")
sys.exit(1 if failures else 0)
