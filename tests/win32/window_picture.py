#!/usr/bin/python3
"""Reads a picture of a window (binary PPM, as xwdtopnm writes it) for the window tests.

  window_picture.py size PICTURE
      prints the picture's width and height.
  window_picture.py bar PICTURE X Y WIDTH HEIGHT
      looks at the vertical progress bar drawn in the rectangle (picture pixels, the
      bar's sunken edge included) and prints three words: the share of the bar's height
      that is red, in percent (rounded down); "upward" when the red part is one block that
      starts at the bottom of the bar, else "scattered"; and "readable" when the text
      over the red part is drawn in a light colour (white pixels among the red), else
      "unreadable" (or "none" when no red part reaches the text's rows).
  window_picture.py selected PICTURE X Y WIDTH HEIGHT COUNT COLUMNS
      looks at the operations list drawn in the rectangle as a radio group of COUNT items
      in COLUMNS columns, filled from top to bottom, a column after the other (each item
      a circle 12 pixels across, 8 pixels in from the group's edge, the rows spread evenly
      over the group's height less 8 pixels above and below) and prints the numbers
      (from 1) of the items whose circle has its dot, or "none".
"""
import sys

RED = (220, 0, 0)
EDGE = 2  # the sunken edge: two pixels on each side


def read_ppm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b'P6' or int(fields[3]) != 255:
        raise SystemExit(path + ': not an 8-bit binary PPM')
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    return width, height, pixels


def pixel(picture, x, y):
    width, _, pixels = picture
    i = 3 * (y * width + x)
    return tuple(pixels[i:i + 3])


def bar(picture, x, y, w, h):
    left, right = x + EDGE, x + w - EDGE
    top, bottom = y + EDGE, y + h - EDGE  # bottom: one past the last row
    # A column near the bar's left side, clear of the centred percentage text.
    column = left + 3
    red_rows = [row for row in range(top, bottom) if pixel(picture, column, row) == RED]
    inner = bottom - top
    share = len(red_rows) * 100 // inner
    upward = not red_rows or (red_rows[-1] == bottom - 1 and
                              red_rows == list(range(red_rows[0], bottom)))
    # The text sits in the middle rows; over the red part its pixels must stand out.
    middle = (top + bottom) // 2
    text_rows = [row for row in range(middle - 8, middle + 8) if row in set(red_rows)]
    if not text_rows:
        contrast = 'none'
    else:
        light = sum(1 for row in text_rows for col in range(left, right)
                    if min(pixel(picture, col, row)) >= 200)
        contrast = 'readable' if light > 0 else 'unreadable'
    return share, 'upward' if upward else 'scattered', contrast


def selected(picture, x, y, w, h, count, columns):
    per_column = (count + columns - 1) // columns
    inner_top, inner_height = y + 8, h - 16
    column_width = (w - 16) // columns
    marked = []
    for i in range(count):
        column, slot = divmod(i, per_column)
        centre_y = inner_top + inner_height * (2 * slot + 1) // (2 * per_column)
        centre_x = x + 8 + column * column_width + 6
        if max(pixel(picture, centre_x, centre_y)) < 64:
            marked.append(i + 1)
    return marked


def main(argv):
    if len(argv) == 3 and argv[1] == 'size':
        width, height, _ = read_ppm(argv[2])
        print(width, height)
    elif len(argv) == 7 and argv[1] == 'bar':
        picture = read_ppm(argv[2])
        x, y, w, h = (int(v) for v in argv[3:7])
        if x < 0 or y < 0 or x + w > picture[0] or y + h > picture[1]:
            raise SystemExit('the bar lies outside the picture')
        print(*bar(picture, x, y, w, h))
    elif len(argv) == 9 and argv[1] == 'selected':
        picture = read_ppm(argv[2])
        x, y, w, h, count, columns = (int(v) for v in argv[3:9])
        print(*(selected(picture, x, y, w, h, count, columns) or ['none']))
    else:
        raise SystemExit(__doc__)


if __name__ == '__main__':
    main(sys.argv)
