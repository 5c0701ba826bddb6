#!/usr/bin/env python3
"""Prints the text lines of the terminal view's error box from a screen capture on
standard input: what lies inside the box's frame, without the frame, its padding and the
OK button. Prints nothing when the screen shows no error box."""
import sys

lines = sys.stdin.read().split("\n")
for top, line in enumerate(lines):
    left = line.find("┌─ Errore ")
    if left < 0:
        continue
    right = line.find("┐", left)
    for row in lines[top + 1:]:
        if row[left:left + 1] == "└":
            break
        text = row[left + 2:right - 1].rstrip()
        if text and "< OK >" not in text:
            print(text)
    break
