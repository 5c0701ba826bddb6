#!/usr/bin/env python3
"""Reference replay of linecoder for its tests, written from the rules of the tool and
sharing no code with it.

    reference_linecoder.py encode INPUT OUTPUT   encode INPUT as linecoder does
    reference_linecoder.py vectors               print the vector file (vectors.txt)

The first seed is read from the README line "First seed: <n>", the value a decoder is
told, so the vectors also prove that the README states the seed the tool uses.
"""
import pathlib
import re
import sys

MAX_LINE = 255
ROOT = pathlib.Path(__file__).resolve().parents[2]


def first_seed():
    text = (ROOT / "README.md").read_text(encoding="utf-8")
    found = re.search(r"^First seed: (\d+)\s*$", text, re.M)
    if not found:
        sys.exit("README.md has no line 'First seed: <n>'")
    return int(found.group(1))


class MicrosoftRand:
    """srand/rand of the Microsoft C runtime."""

    def __init__(self, seed):
        self.state = seed % 2**32

    def rand(self):
        self.state = (self.state * 214013 + 2531011) % 2**32
        return (self.state >> 16) & 0x7FFF


def atoi_as_seed(line):
    """atoi of the Microsoft runtime (clamped on overflow), taken as unsigned 32 bits."""
    m = re.match(rb"[ \t\n\v\f\r]*([+-]?)([0-9]*)", line)
    value = int(m.group(2) or b"0")
    if m.group(1) == b"-":
        value = -min(value, 2**31)
    else:
        value = min(value, 2**31 - 1)
    return value % 2**32


def physical_lines(data):
    pieces = data.split(b"\n")
    lines = [p[:-1] if p.endswith(b"\r") else p for p in pieces[:-1]]
    if pieces[-1]:
        lines.append(pieces[-1])  # last line without a line end, kept as it is
    for number, line in enumerate(lines, 1):
        if len(line) > MAX_LINE:
            sys.exit(f"line {number} longer than {MAX_LINE} characters")
    return lines


def is_data_line(line):
    return not line.startswith(b"//") and any(c > 32 for c in line)


def encode(data, seed):
    generator = MicrosoftRand(seed)
    out = bytearray()
    first = True
    for line in filter(is_data_line, physical_lines(data)):
        text = line.lstrip(bytes(range(33)))
        primer = [ord("A") + generator.rand() % 26 for _ in range(8)]
        keys = primer + list(text)
        out += bytes((c + keys[i]) % 256 for i, c in enumerate(text)) + b"\r\n"
        if first:
            generator = MicrosoftRand(atoi_as_seed(line))
            first = False
    return bytes(out)


def mixed_input():
    """A long input of every kind of line, from a fixed xorshift sequence."""
    state = 0x2545F491
    def draw(n):
        nonlocal state
        state ^= (state << 13) % 2**32
        state ^= state >> 17
        state ^= (state << 5) % 2**32
        return state % n
    printable = bytes(range(32, 127)) + b"\t"
    out = bytearray(b" 314 first line\n")
    for _ in range(120):
        kind = draw(10)
        if kind == 0:
            line = b"//" + bytes(printable[draw(len(printable))] for _ in range(draw(40)))
        elif kind == 1:
            line = bytes(b" \t"[draw(2)] for _ in range(draw(6)))
        else:
            lead = bytes(b" \t"[draw(2)] for _ in range(draw(4)))
            body = bytes(printable[draw(len(printable))] for _ in range(1 + draw(200)))
            line = (lead + b"x" + body)[:MAX_LINE]
        out += line + (b"\r\n" if draw(2) else b"\n")
    return bytes(out)


CASES = [
    ("two_blanks_then_42", b"  42\nsecond data line\nthird data line\n"),
    ("two_blanks_then_42_crlf", b"  42\r\nsecond data line\r\nthird data line\r\n"),
    ("letters_first", b"abc 42\nnext\nmore\n"),
    ("primer_then_plain_text",
     b"1234567\n12345678\n123456789\nABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz\n"),
    ("comments_and_blanks_anywhere",
     b"// head\n\n \t \r\n  7 seven\n// between\n\r\nsecond\n\x01\x02\n//\nthird\n// end\n"),
    ("blank_then_slashes", b" //not a comment\n\t// neither\n/ /single\n"),
    ("last_line_without_end", b"5\nlast line without end"),
    ("empty", b""),
    ("comments_and_blanks_only", b"// nothing\n\n   \r\n"),
    ("negative_seed", b"-17 below zero\nline\n"),
    ("seed_beyond_int", b"+99999999999 clamped\nline\n"),
    ("longest_lines", b"9" + bytes(range(33, 127)) * 2 + b"\t" * 66 + b"\n" + b"~" * 255),
    ("mixed", mixed_input()),
]


def vectors():
    seed = first_seed()
    lines = ["# Encoding vectors of linecoder, written by reference_linecoder.py vectors.",
             f"# first seed {seed}"]
    for name, data in CASES:
        lines += [f"case {name}", f"in:{data.hex()}", f"out:{encode(data, seed).hex()}"]
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) == 4 and argv[1] == "encode":
        data = pathlib.Path(argv[2]).read_bytes()
        pathlib.Path(argv[3]).write_bytes(encode(data, first_seed()))
    elif len(argv) == 2 and argv[1] == "vectors":
        sys.stdout.write(vectors())
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
