"""RGBA pictures drawn from simple shapes, written as PNG with zlib and struct.

Coordinates are pixels from the top-left corner, y down. Colours are
(r, g, b, a) bytes, straight alpha (the engine premultiplies at load). Shapes
are given as span functions: f(y) -> [(x0, x1), ...] for the horizontal line
at height y. Each pixel row takes four sample lines, so edges are smoothed in
both directions; pixels covered on every sample line are filled as whole
slices, which keeps the generator quick.
"""
import colorsys
import math
import struct
import zlib

import font

SUB = 4


def hue_color(degrees, value=0.92, saturation=1.0, alpha=255):
    r, g, b = colorsys.hsv_to_rgb((degrees % 360.0) / 360.0, saturation, value)
    return (int(round(r * 255)), int(round(g * 255)), int(round(b * 255)), alpha)


def mix(c1, c2, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c1, c2))


def darker(c, f=0.7):
    return (int(c[0] * f), int(c[1] * f), int(c[2] * f), c[3])


def lighter(c, f=0.5):
    return (int(c[0] + (255 - c[0]) * f), int(c[1] + (255 - c[1]) * f), int(c[2] + (255 - c[2]) * f), c[3])


def grey(c):
    v = int(round(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]))
    v = (v + 160) // 2
    return (v, v, v, c[3])


def luminance(c):
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]


# ---- span helpers ------------------------------------------------------------------------

def _intersect(a, b):
    out = []
    i = j = 0
    while i < len(a) and j < len(b):
        lo = max(a[i][0], b[j][0])
        hi = min(a[i][1], b[j][1])
        if lo < hi:
            out.append((lo, hi))
        if a[i][1] < b[j][1]:
            i += 1
        else:
            j += 1
    return out


def _union(ranges):
    out = []
    for lo, hi in sorted(ranges):
        if out and lo <= out[-1][1]:
            if hi > out[-1][1]:
                out[-1] = (out[-1][0], hi)
        else:
            out.append((lo, hi))
    return out


def _subtract(a, b):
    out = []
    for lo, hi in a:
        cur = lo
        for blo, bhi in b:
            if bhi <= cur or blo >= hi:
                continue
            if blo > cur:
                out.append((cur, blo))
            cur = max(cur, bhi)
        if cur < hi:
            out.append((cur, hi))
    return out


def spans_union(*fns):
    def f(y):
        return _union([s for fn in fns for s in fn(y)])
    return f


def spans_minus(fa, fb):
    def f(y):
        return _subtract(_union(fa(y)), _union(fb(y)))
    return f


# ---- shapes ------------------------------------------------------------------------------

def rect(x0, y0, x1, y1):
    def f(y):
        return [(x0, x1)] if y0 <= y < y1 else []
    return f


def ellipse(cx, cy, rx, ry):
    def f(y):
        if rx <= 0 or ry <= 0:
            return []
        d = (y - cy) / ry
        if d <= -1 or d >= 1:
            return []
        hw = rx * math.sqrt(1 - d * d)
        return [(cx - hw, cx + hw)]
    return f


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rounded_rect(x0, y0, x1, y1, r):
    r = max(0.0, min(r, (x1 - x0) / 2.0, (y1 - y0) / 2.0))

    def f(y):
        if y < y0 or y >= y1:
            return []
        if r <= 0:
            return [(x0, x1)]
        if y < y0 + r:
            d = y0 + r - y
        elif y > y1 - r:
            d = y - (y1 - r)
        else:
            return [(x0, x1)]
        inset = r - math.sqrt(max(0.0, r * r - d * d))
        return [(x0 + inset, x1 - inset)]
    return f


def polygon(points):
    pts = list(points)

    def f(y):
        xs = []
        n = len(pts)
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            if (ay <= y < by) or (by <= y < ay):
                xs.append(ax + (y - ay) * (bx - ax) / (by - ay))
        xs.sort()
        return [(xs[k], xs[k + 1]) for k in range(0, len(xs) - 1, 2) if xs[k] < xs[k + 1]]
    return f


def ring(cx, cy, r_out, r_in):
    return spans_minus(circle(cx, cy, r_out), circle(cx, cy, r_in))


def frame(x0, y0, x1, y1, t):
    return spans_minus(rect(x0, y0, x1, y1), rect(x0 + t, y0 + t, x1 - t, y1 - t))


def line(ax, ay, bx, by, width):
    """A straight stroke from a to b as a polygon."""
    dx, dy = bx - ax, by - ay
    d = math.hypot(dx, dy) or 1.0
    nx, ny = -dy / d * width / 2.0, dx / d * width / 2.0
    return polygon([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)])


def star(cx, cy, r_out, r_in, points=5, turn=-90.0):
    pts = []
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(turn + k * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


# ---- the picture -------------------------------------------------------------------------

class Canvas:
    def __init__(self, w, h, color=(0, 0, 0, 0)):
        self.w = int(w)
        self.h = int(h)
        self.data = bytearray(bytes(color) * (self.w * self.h))

    # One pixel, source over destination (straight alpha).
    def blend(self, x, y, c, cov=1.0):
        sa = c[3] * cov / 255.0
        if sa <= 0:
            return
        i = (y * self.w + x) * 4
        d = self.data
        da = d[i + 3] / 255.0
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        k = da * (1 - sa)
        d[i] = int(round((c[0] * sa + d[i] * k) / oa))
        d[i + 1] = int(round((c[1] * sa + d[i + 1] * k) / oa))
        d[i + 2] = int(round((c[2] * sa + d[i + 2] * k) / oa))
        d[i + 3] = int(round(oa * 255))

    def _span(self, y, x0, x1, c):
        if x1 <= x0:
            return
        i0 = (y * self.w + x0) * 4
        i1 = (y * self.w + x1) * 4
        if c[3] == 255:
            self.data[i0:i1] = bytes(c) * (x1 - x0)
            return
        seg = self.data[i0:i1]
        if seg.count(0) == len(seg):
            self.data[i0:i1] = bytes(c) * (x1 - x0)
            return
        for x in range(x0, x1):
            self.blend(x, y, c)

    def fill(self, spans, c, y0=None, y1=None):
        """Fills a shape given by its span function; y0, y1 bound the rows tried."""
        ya = 0 if y0 is None else max(0, int(math.floor(y0)))
        yb = self.h if y1 is None else min(self.h, int(math.ceil(y1)))
        for py in range(ya, yb):
            subs = [spans(py + (k + 0.5) / SUB) for k in range(SUB)]
            if not any(subs):
                continue
            inner = None
            touched = []
            for s in subs:
                full = []
                for a, b in s:
                    ia, ib = int(math.ceil(a)), int(math.floor(b))
                    if ia < ib:
                        full.append((ia, ib))
                    touched.append((int(math.floor(a)), int(math.ceil(b))))
                inner = full if inner is None else _intersect(inner, full)
            touched = _union([(max(0, a), min(self.w, b)) for a, b in touched if b > 0 and a < self.w])
            inner = [(max(0, a), min(self.w, b)) for a, b in inner if b > 0 and a < self.w]
            for a, b in _subtract(touched, inner):
                for px in range(a, b):
                    cov = 0.0
                    for s in subs:
                        for sa, sb in s:
                            lo = max(sa, px)
                            hi = min(sb, px + 1)
                            if hi > lo:
                                cov += hi - lo
                    if cov > 0:
                        self.blend(px, py, c, cov / SUB)
            for a, b in inner:
                self._span(py, a, b, c)

    def rect(self, x0, y0, x1, y1, c):
        self.fill(rect(x0, y0, x1, y1), c, y0, y1)

    def box(self, x0, y0, x1, y1, c):
        """Whole-pixel rectangle, no smoothing."""
        x0, x1 = max(0, int(x0)), min(self.w, int(x1))
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            self._span(y, x0, x1, c)

    def vgradient(self, top, bottom, x0=0, y0=0, x1=None, y1=None):
        x1 = self.w if x1 is None else x1
        y1 = self.h if y1 is None else y1
        n = max(1, y1 - y0 - 1)
        for y in range(y0, y1):
            self._span(y, x0, x1, mix(top, bottom, (y - y0) / n))

    def soft_disc(self, cx, cy, r, c, hard=0.0):
        """A disc whose alpha falls off to the rim (brushes, glows)."""
        for y in range(max(0, int(cy - r)), min(self.h, int(math.ceil(cy + r)))):
            for x in range(max(0, int(cx - r)), min(self.w, int(math.ceil(cx + r)))):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / r
                if d >= 1:
                    continue
                a = 1.0 if d <= hard else 1.0 - (d - hard) / (1.0 - hard)
                a = a * a * (3 - 2 * a)
                self.blend(x, y, c, a)

    def text(self, s, cx, cy, scale, c, outline=None):
        """One line centred on (cx, cy), in blocks of scale x scale pixels."""
        s = str(s)
        tw, th = font.text_size(s, scale)
        x0 = int(round(cx - tw / 2.0))
        y0 = int(round(cy - th / 2.0))
        if outline is not None:
            o = max(1, scale // 2)
            for dx, dy in ((-o, 0), (o, 0), (0, -o), (0, o), (-o, -o), (o, o), (-o, o), (o, -o)):
                self._glyphs(s, x0 + dx, y0 + dy, scale, outline)
        self._glyphs(s, x0, y0, scale, c)

    def _glyphs(self, s, x0, y0, scale, c):
        x = x0
        for ch in s:
            g = font.glyph(ch)
            for gy, row in enumerate(g):
                for gx, cell in enumerate(row):
                    if cell == "#":
                        self.box(x + gx * scale, y0 + gy * scale, x + (gx + 1) * scale, y0 + (gy + 1) * scale, c)
            x += (font.GLYPH_W + 1) * scale

    def label(self, s, cx, cy, max_w, max_h, c=(255, 255, 255, 255), outline=(40, 40, 40, 255), max_scale=8):
        """Text at the largest whole scale that fits the box (at least 1)."""
        lines = str(s).split("\n")
        scale = max_scale
        while scale > 1:
            widths = [font.text_size(line, scale)[0] for line in lines]
            th = len(lines) * font.GLYPH_H * scale + (len(lines) - 1) * 2 * scale
            if max(widths) + scale <= max_w and th + scale <= max_h:
                break
            scale -= 1
        lh = (font.GLYPH_H + 2) * scale
        top = cy - (len(lines) * lh - 2 * scale) / 2.0
        for k, line in enumerate(lines):
            self.text(line, cx, top + k * lh + font.GLYPH_H * scale / 2.0, scale, c, outline)
        return scale

    def blit(self, other, x, y):
        """Copies another canvas in (no blending)."""
        for row in range(other.h):
            di = ((y + row) * self.w + x) * 4
            si = row * other.w * 4
            self.data[di:di + other.w * 4] = other.data[si:si + other.w * 4]

    def flip_y(self):
        out = Canvas(self.w, self.h)
        stride = self.w * 4
        for row in range(self.h):
            out.data[row * stride:(row + 1) * stride] = self.data[(self.h - 1 - row) * stride:(self.h - row) * stride]
        return out

    def png(self):
        stride = self.w * 4
        raw = b"".join(b"\x00" + bytes(self.data[y * stride:(y + 1) * stride]) for y in range(self.h))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def read_png_size(data):
    return struct.unpack(">II", data[16:24])
