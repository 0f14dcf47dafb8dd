"""Sprite-frame atlases: pictures packed into one texture, listed in an XML plist (format 2).

Frames are neither rotated nor trimmed (an image takes the frame's rect as its
size), with two pixels between them.
"""
from xml.sax.saxutils import escape

from canvas import Canvas

PAD = 2
MAX_SIDE = 2048


class Packer:
    """Max-rects packing, best short side fit."""

    def __init__(self, w=MAX_SIDE, h=MAX_SIDE):
        self.w, self.h = w, h
        self.free = [(0, 0, w + PAD, h + PAD)]
        self.used_w = 0
        self.used_h = 0

    def insert(self, w, h):
        w, h = w + PAD, h + PAD
        best = None
        for fx, fy, fw, fh in self.free:
            if w <= fw and h <= fh:
                short = min(fw - w, fh - h)
                long_ = max(fw - w, fh - h)
                key = (short, long_, fy, fx)
                if best is None or key < best[0]:
                    best = (key, fx, fy)
        if best is None:
            return None
        _, x, y = best
        self._split(x, y, w, h)
        self.used_w = max(self.used_w, x + w - PAD)
        self.used_h = max(self.used_h, y + h - PAD)
        return x, y

    def _split(self, x, y, w, h):
        out = []
        for fx, fy, fw, fh in self.free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                out.append((fx, fy, fw, fh))
                continue
            if x > fx:
                out.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                out.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                out.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                out.append((fx, y + h, fw, fy + fh - y - h))
        # Drop free rectangles contained in others.
        out = sorted(set(out))
        keep = []
        for i, a in enumerate(out):
            contained = False
            for j, b in enumerate(out):
                if i != j and b[0] <= a[0] and b[1] <= a[1] and a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]:
                    if a != b or j < i:
                        contained = True
                        break
            if not contained:
                keep.append(a)
        self.free = keep


class Atlas:
    def __init__(self, plist_path, texture_name):
        self.plist_path = plist_path  # relative to Resources/
        self.texture_name = texture_name  # beside the plist
        self.frames = {}  # name -> (x, y, canvas)
        self.packer = Packer()

    def add(self, name, picture):
        assert name not in self.frames, name
        at = self.packer.insert(picture.w, picture.h)
        if at is None:
            return False
        self.frames[name] = (at[0], at[1], picture)
        return True

    def texture(self):
        w = max(4, self.packer.used_w)
        h = max(4, self.packer.used_h)
        tex = Canvas(w, h)
        for name in sorted(self.frames):
            x, y, pic = self.frames[name]
            tex.blit(pic, x, y)
        return tex

    def plist(self, texture_size):
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
                 '<plist version="1.0">', "<dict>", "  <key>frames</key>", "  <dict>"]
        for name in sorted(self.frames):
            x, y, pic = self.frames[name]
            lines += ["    <key>%s</key>" % escape(name), "    <dict>",
                      "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>" % (x, y, pic.w, pic.h),
                      "      <key>offset</key><string>{0,0}</string>",
                      "      <key>rotated</key><false/>",
                      "      <key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>" % (pic.w, pic.h),
                      "      <key>sourceSize</key><string>{%d,%d}</string>" % (pic.w, pic.h),
                      "    </dict>"]
        lines += ["  </dict>", "  <key>metadata</key>", "  <dict>",
                  "    <key>format</key><integer>2</integer>",
                  "    <key>size</key><string>{%d,%d}</string>" % texture_size,
                  "    <key>textureFileName</key><string>%s</string>" % escape(self.texture_name),
                  "  </dict>", "</dict>", "</plist>", ""]
        return "\n".join(lines)
