#!/usr/bin/python3
"""Draw a terminal text capture (tmux capture-pane -e -p -N) into a PNG.

    render_screen.py CAPTURE.txt OUT.png FONT.ttf [COLUMNS ROWS]

Each character takes the cells the C library's wcwidth gives it (as tmux
counted them); SGR colours and reverse video are followed. Box-drawing and
block characters are drawn as lines and rectangles, so that frames join
across cells whatever the font's own glyphs look like.
"""
import ctypes
import locale
import re
import sys
import unicodedata

from PIL import Image, ImageDraw, ImageFont

CELL_W, CELL_H = 10, 20

# The eight colours (and their bright forms) as a PC-98 monitor showed them,
# a little softened so that blue stays readable on black.
PALETTE = [
    (0, 0, 0), (230, 40, 40), (40, 210, 40), (230, 220, 40),
    (70, 100, 255), (220, 60, 220), (40, 210, 220), (225, 225, 225),
]
BRIGHT = [
    (110, 110, 110), (255, 90, 90), (90, 255, 90), (255, 255, 90),
    (120, 150, 255), (255, 110, 255), (90, 255, 255), (255, 255, 255),
]
DEFAULT_FG, DEFAULT_BG = PALETTE[7], PALETTE[0]

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[A-Za-ln-z]|[()][0-9A-Za-z]|[=>])")


def xterm_256(n):
    if n < 8:
        return PALETTE[n]
    if n < 16:
        return BRIGHT[n - 8]
    if n < 232:
        n -= 16
        levels = [0, 95, 135, 175, 215, 255]
        return (levels[n // 36], levels[n // 6 % 6], levels[n % 6])
    v = 8 + 10 * (n - 232)
    return (v, v, v)


# SGR codes that set or clear one attribute.
FLAGS = {1: ("bold", True), 22: ("bold", False), 4: ("underline", True), 24: ("underline", False),
         7: ("reverse", True), 27: ("reverse", False), 8: ("hidden", True), 28: ("hidden", False)}


class Style:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = None
        self.bg = None
        self.bold = self.reverse = self.underline = self.hidden = False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in re.split(r"[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c in FLAGS:
                setattr(self, *FLAGS[c])
            elif 30 <= c <= 49 or 90 <= c <= 107:
                # 3x and 9x the foreground, 4x and 10x the background:
                # x is a colour, 8 an extended one, 9 the default.
                layer = "fg" if c < 40 or 90 <= c < 100 else "bg"
                kind = c % 10
                colour = None
                if kind < 8:
                    colour = (BRIGHT if c >= 90 else PALETTE)[kind]
                elif kind == 8 and i + 2 < len(codes) and codes[i + 1] == 5:
                    colour = xterm_256(codes[i + 2])
                    i += 2
                elif kind == 8 and i + 4 < len(codes) and codes[i + 1] == 2:
                    colour = tuple(codes[i + 2:i + 5])
                    i += 4
                setattr(self, layer, colour)
            i += 1

    def colours(self):
        fg = self.fg or DEFAULT_FG
        bg = self.bg or DEFAULT_BG
        if self.bold and fg in PALETTE[1:]:
            fg = BRIGHT[PALETTE.index(fg)]
        if self.reverse:
            fg, bg = bg, fg
        return fg, bg


_libc = ctypes.CDLL(None)
_libc.wcwidth.argtypes = [ctypes.c_wchar]


def cell_width(ch):
    w = _libc.wcwidth(ch)
    return max(w, 0)


def parse(text, columns, rows):
    """Rows of (column, char, width, fg, bg, underline, hidden)."""
    style = Style()
    grid = []
    for line in text.split("\n")[:rows]:
        cells = []
        col = 0
        pos = 0
        while pos < len(line) and col < columns:
            m = SGR.match(line, pos)
            if m:
                style.apply(m.group(1))
                pos = m.end()
                continue
            m = OTHER_ESCAPE.match(line, pos)
            if m:
                pos = m.end()
                continue
            ch = line[pos]
            pos += 1
            w = cell_width(ch)
            if w == 0:
                continue
            fg, bg = style.colours()
            cells.append((col, ch, w, fg, bg, style.underline, style.hidden))
            col += w
        grid.append(cells)
    return grid


# Box drawing: the arms of each character, from its Unicode name.
DIRECTIONS = {"UP": ("up",), "DOWN": ("down",), "LEFT": ("left",), "RIGHT": ("right",),
              "VERTICAL": ("up", "down"), "HORIZONTAL": ("left", "right")}
WEIGHTS = {"LIGHT": 1, "SINGLE": 1, "HEAVY": 2, "DOUBLE": 3}


def box_arms(ch):
    try:
        name = unicodedata.name(ch)
    except ValueError:
        return None
    if not name.startswith("BOX DRAWINGS ") or "DIAGONAL" in name:
        return None
    words = [w for w in name[len("BOX DRAWINGS "):].split() if w not in ("AND", "ARC")]
    dashed = "DASH" in words
    if dashed:
        k = words.index("DASH")
        del words[k - 1:k + 1]
    arms = {}
    pending, weight = [], None
    for w in words:
        if w in DIRECTIONS:
            if weight is not None:
                for d in DIRECTIONS[w]:
                    arms[d] = weight
            else:
                pending.extend(DIRECTIONS[w])
        elif w in WEIGHTS:
            if pending:
                for d in pending:
                    arms[d] = WEIGHTS[w]
                pending, weight = [], None
            else:
                weight = WEIGHTS[w]
    return arms, dashed


def draw_box(draw, x, y, w, h, arms, dashed, fg):
    thin = max(1, h // 10)
    gap = thin + 1  # from the middle to each line of a double arm
    cx, cy = x + w // 2, y + h // 2
    for d, weight in arms.items():
        size = thin * 2 if weight == 2 else thin
        offsets = (-gap, gap) if weight == 3 else (0,)
        reach = gap + thin if weight == 3 else thin  # past the middle, to meet the other arms
        for off in offsets:
            if d in ("left", "right"):
                x0, x1 = (x, cx + reach) if d == "left" else (cx - reach, x + w)
                top = cy - size // 2 + off
                segment(draw, x0, top, x1, top + size, dashed, True, fg)
            else:
                y0, y1 = (y, cy + reach) if d == "up" else (cy - reach, y + h)
                left = cx - size // 2 + off
                segment(draw, left, y0, left + size, y1, dashed, False, fg)


def segment(draw, x0, y0, x1, y1, dashed, horizontal, fg):
    if not dashed:
        draw.rectangle([x0, y0, x1 - 1, y1 - 1], fill=fg)
        return
    length = (x1 - x0) if horizontal else (y1 - y0)
    step = max(2, length // 3)
    for s in range(0, length, step):
        e = min(length, s + step * 2 // 3)
        if horizontal:
            draw.rectangle([x0 + s, y0, x0 + e - 1, y1 - 1], fill=fg)
        else:
            draw.rectangle([x0, y0 + s, x1 - 1, y0 + e - 1], fill=fg)


def draw_block(draw, x, y, w, h, ch, fg, bg):
    c = ord(ch)
    if 0x2581 <= c <= 0x2588:  # lower eighths
        top = y + h - h * (c - 0x2580) // 8
        draw.rectangle([x, top, x + w - 1, y + h - 1], fill=fg)
    elif 0x2589 <= c <= 0x258F:  # left eighths, wide to narrow
        right = x + w * (8 - (c - 0x2588)) // 8
        draw.rectangle([x, y, right - 1, y + h - 1], fill=fg)
    elif c == 0x2580:
        draw.rectangle([x, y, x + w - 1, y + h // 2 - 1], fill=fg)
    elif c == 0x2590:
        draw.rectangle([x + w // 2, y, x + w - 1, y + h - 1], fill=fg)
    elif c == 0x2594:
        draw.rectangle([x, y, x + w - 1, y + h // 8 - 1], fill=fg)
    elif c == 0x2595:
        draw.rectangle([x + w - w // 8, y, x + w - 1, y + h - 1], fill=fg)
    elif 0x2591 <= c <= 0x2593:  # shades
        share = (c - 0x2590) / 4
        mix = tuple(int(b + (f - b) * share) for f, b in zip(fg, bg))
        draw.rectangle([x, y, x + w - 1, y + h - 1], fill=mix)
    else:
        return False
    return True


def draw_glyph(image, font, x, y, w, h, ch, fg):
    """The font's glyph, squeezed into its cells if it is wider."""
    advance = font.getlength(ch)
    if advance <= 0:
        return
    ascent, descent = font.getmetrics()
    baseline = (h - (ascent + descent)) // 2 + ascent
    gw = max(w, int(round(advance)))
    glyph = Image.new("L", (gw, h), 0)
    ImageDraw.Draw(glyph).text((0, baseline), ch, font=font, fill=255, anchor="ls")
    if gw != w:
        glyph = glyph.resize((w, h), Image.LANCZOS)
    image.paste(Image.new("RGB", (w, h), fg), (x, y), glyph)


def render(grid, columns, rows, font):
    image = Image.new("RGB", (columns * CELL_W, rows * CELL_H), DEFAULT_BG)
    draw = ImageDraw.Draw(image)
    for r, cells in enumerate(grid):
        y = r * CELL_H
        for col, ch, width, fg, bg, underline, hidden in cells:
            x, w = col * CELL_W, width * CELL_W
            draw.rectangle([x, y, x + w - 1, y + CELL_H - 1], fill=bg)
            if hidden or ch == " ":
                pass
            elif (box := box_arms(ch)) is not None:
                draw_box(draw, x, y, w, CELL_H, box[0], box[1], fg)
            elif not draw_block(draw, x, y, w, CELL_H, ch, fg, bg):
                draw_glyph(image, font, x, y, w, CELL_H, ch, fg)
            if underline and not hidden:
                draw.rectangle([x, y + CELL_H - 2, x + w - 1, y + CELL_H - 1], fill=fg)
    return image


def main():
    if len(sys.argv) not in (4, 6):
        sys.exit(__doc__)
    capture, out, font_file = sys.argv[1:4]
    columns, rows = (int(sys.argv[4]), int(sys.argv[5])) if len(sys.argv) == 6 else (80, 25)
    locale.setlocale(locale.LC_CTYPE, "C.UTF-8")
    with open(capture, encoding="utf-8", errors="replace") as f:
        text = f.read()
    font = ImageFont.truetype(font_file, CELL_H)
    image = render(parse(text, columns, rows), columns, rows, font)
    # A few dozen colours keep the antialiased text and make a small file.
    image.quantize(colors=64, dither=Image.Dither.NONE).save(out, optimize=True)


if __name__ == "__main__":
    main()
