#!/usr/bin/env python3
"""Writes the media of the sample asset pack (everything in Resources/ but data/ and Shaders/).

Reads the tables in Resources/data/ and draws every picture, packs the atlases,
writes the layout, armature and particle files and the sounds. Deterministic:
a second run gives the same bytes. Run from anywhere:
    python3 tools/assets/make_assets.py [--out DIR] [--no-sounds]
Sounds need oggenc (Debian vorbis-tools); without it they are left as they are.
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True

import armatures  # noqa: E402
import atlas as A  # noqa: E402
import canvas as C  # noqa: E402
import geometry as G  # noqa: E402
import layouts as L  # noqa: E402
import minigames  # noqa: E402
import particles  # noqa: E402
import pictures as P  # noqa: E402
import sounds  # noqa: E402
import ui_art  # noqa: E402

RESOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "Resources"))

# The six atlases loaded at start, and the folders their plists live in.
ATLASES = {
    "monster": ("ani/MonsterAnimation/monster_ani.plist", "monster_ani.png"),
    "item": ("ani/ItemAnimation/item_ani.plist", "item_ani.png"),
    "game": ("ani/ItemAnimation/game_ani.plist", "game_ani.png"),
    "ui0": ("ui/ui_part_0.plist", "ui_part_0.png"),
    "ui1": ("ui/ui_part_1.plist", "ui_part_1.png"),
    "ui2": ("ui/ui_part_2.plist", "ui_part_2.png"),
}
# Where the looks go, in turn, once each atlas holds its own pictures.
LOOK_ORDER = ["game", "item", "monster", "ui2", "ui1", "ui0"]


def ints(text):
    text = text.strip()
    if not text or text == "{}":
        return []
    return [int(float(v)) for v in text.strip("{}").split(",")]


def rows_of(text):
    text = text.strip()
    if not text or text == "[]":
        return []
    return [ints(r) for r in text.strip("[]").split(".")]


def load_tables(root):
    with open(os.path.join(root, "data", "config.json"), encoding="utf-8") as f:
        config = json.load(f)[0]
    tables = {}
    for key, name in config.items():
        with open(os.path.join(root, "data", name), encoding="utf-8") as f:
            tables[key] = json.load(f)
    return tables


class Pack:
    def __init__(self):
        self.files = {}   # path under Resources/ -> bytes
        self.sizes = {}   # picture file path or frame name -> (w, h)
        self.atlases = {k: A.Atlas(*v) for k, v in ATLASES.items()}
        self.extra_atlases = {}
        self.looks = []   # (name, canvas) packed into whichever atlas has room

    def picture(self, path, canvas):
        assert path not in self.files, path
        self.files[path] = canvas.png()
        self.sizes[path] = (canvas.w, canvas.h)

    def text(self, path, text):
        assert path not in self.files, path
        self.files[path] = text.encode("utf-8")

    def json(self, path, doc):
        self.text(path, json.dumps(doc, indent=1, ensure_ascii=False) + "\n")

    def frame(self, atlas_key, name, canvas):
        assert name not in self.sizes, name
        target = self.atlases.get(atlas_key) or self.extra_atlases[atlas_key]
        if not target.add(name, canvas):
            raise SystemExit("atlas %s is full at frame %s" % (target.plist_path, name))
        self.sizes[name] = (canvas.w, canvas.h)

    def atlas(self, key, plist_path, texture_name):
        self.extra_atlases[key] = A.Atlas(plist_path, texture_name)

    def look(self, name, canvas):
        assert name not in self.sizes, name
        self.looks.append((name, canvas))
        self.sizes[name] = (canvas.w, canvas.h)

    def size_of(self, name):
        # Frame names, then files along the engine's search order.
        for prefix in ("", "ui/bg640x1136/", "ui/", "data/"):
            if prefix + name in self.sizes:
                return self.sizes[prefix + name]
        raise SystemExit("no picture named %s" % name)

    def finish(self):
        self.looks.sort(key=lambda nc: (-nc[1].w * nc[1].h, nc[0]))
        for name, pic in self.looks:
            for key in LOOK_ORDER:
                if self.atlases[key].add(name, pic):
                    break
            else:
                raise SystemExit("no atlas has room for %s" % name)
        for a in list(self.atlases.values()) + list(self.extra_atlases.values()):
            tex = a.texture()
            folder = os.path.dirname(a.plist_path)
            self.files[folder + "/" + a.texture_name] = tex.png()
            self.text(a.plist_path, a.plist((tex.w, tex.h)))


# ---- the pictures of the tables ------------------------------------------------------------

def item_info(tables):
    info = {}
    for r in tables["StaticItem"]:
        t = r["ClassID"] - 1
        info[t] = {"trigger": ints(r["Trigger"]), "targets": [c - 1 for c in ints(r["Target"])],
                   "icons": ints(r["IconResID"])}
    return info


def icon_owners(items):
    owners = {}
    for i, it in items.items():
        for v, icon in enumerate(it["icons"]):
            owners[icon] = (i, v)
    return owners


LASH_COLOURS = [(30, 30, 30, 255), (205, 35, 50, 255), (245, 120, 175, 255)]


def make_table_pictures(pack, tables):
    items = item_info(tables)
    owners = icon_owners(items)
    game_res = {r["ID"]: r for r in tables["StaticGameRes"]}
    icons = {r["ID"]: r for r in tables["StaticIconRes"]}

    # Backgrounds, bare names found through "ui/bg640x1136".
    for r in tables["StaticUIBackground"]:
        pack.picture("ui/bg640x1136/" + r["BackgroundFlie"], P.gradient_background(640, 1136, r["ID"], "B%d" % r["ID"]))

    def board_kind(gid):
        for lo, kind in ((111, "liner"), (121, "shadow"), (131, "lash"), (141, "blush"), (151, "lip")):
            if lo <= gid < lo + 10:
                return kind
        return None

    board_size = {"liner": G.TARGETS[79][2:], "shadow": G.TARGETS[80][2:], "lash": G.TARGETS[81][2:],
                  "blush": G.TARGETS[82][2:], "lip": G.TARGETS[83][2:]}
    brushes = {101: 32, 102: 40, 103: 20, 104: 48, 105: 28, 106: 24}

    def colour_of_graphics(gid):
        kind = board_kind(gid)
        if kind == "liner":
            return P.variant_color(23 * 137.5, gid - 111)
        if kind == "shadow":
            return P.variant_color(25 * 137.5, gid - 121)
        if kind == "lash":
            return LASH_COLOURS[(gid - 131) % 3]
        if kind == "blush":
            return P.item_color(33 + gid - 141)
        return P.item_color(41 + gid - 151)

    painted = {"game/board/hair_oil.png": 45, "game/board/cleanser.png": 48, "game/board/face_mask_1.png": 49,
               "game/board/face_mask_2.png": 50}
    for path, t in sorted(painted.items()):
        pack.picture(path, P.target_picture(t))

    for gid in sorted(game_res):
        r = game_res[gid]
        res, kind = r["Res"], r["TextureResType"]
        if kind == 0:
            if gid in (1, 11, 21):
                pack.picture(res, P.heroine(gid // 10, False))
            elif gid in (2, 12, 22):
                pack.picture(res, P.heroine(gid // 10, True))
            elif gid in (5, 15, 25):
                pack.picture(res, P.eye_bags(gid // 10))
            elif gid in brushes:
                pack.picture(res, P.soft_brush(brushes[gid], 255 if gid != 102 else 255))
            elif board_kind(gid):
                k = board_kind(gid)
                pack.picture(res, P.board_graphics(board_size[k], colour_of_graphics(gid), "G%d" % gid, k))
            else:
                raise SystemExit("no picture rule for game resource %d" % gid)
        else:
            if gid in (3, 13, 23):
                pack.frame("monster", res, P.role_frame(gid // 10, "pimple"))
            elif gid in (4, 14, 24):
                pack.frame("monster", res, P.role_frame(gid // 10, "mark"))
            elif gid in (6, 16, 26):
                pack.frame("monster", res, P.role_frame(gid // 10, "closed_eyes"))
            elif gid == 451:
                pack.frame("monster", res, P.target_picture(6, label="T6 DRY", color=P.target_color(6)))
            elif 401 <= gid <= 439:
                if gid <= 408:
                    item, col = 24, P.variant_color(23 * 137.5, gid - 401)
                elif gid <= 418:
                    item, col = 26, P.variant_color(25 * 137.5, gid - 411)
                else:
                    item, col = 30 + (gid - 431) // 3, LASH_COLOURS[(gid - 431) % 3]
                pack.frame("item", res, P.item_picture(item, items[item]["trigger"], color=col, label="S%d" % gid))
            elif 201 <= gid <= 369:
                icon = gid - 200
                item, v = owners[icon]
                t = items[item]["targets"][-1]
                col = P.variant_color(item * 137.5, v)
                pack.look(res, P.look_picture(G.TARGETS[t][2:], col, "L%d" % icon, t))
            else:
                raise SystemExit("no picture rule for game resource %d" % gid)

    # Icon cells: the look's colour (or the board colour it gives) with "V<id>".
    for icon in sorted(icons):
        item, v = owners[icon]
        m = ints(icons[icon]["Map"])
        col = colour_of_graphics(m[0]) if board_kind(m[0]) else P.variant_color(item * 137.5, v)
        t = items[item]["targets"][-1] if items[item]["targets"] else 79
        pack.frame("ui2", icons[icon]["Res"], P.icon_picture(col, "V%d" % icon, t))

    # Target images of the play area that are not painted and not heroine pictures.
    for t in range(101):
        pic = L.target_picture_of(t)
        if pic["kind"] == "frame" and pic["file"].startswith("target_"):
            pack.frame("monster", pic["file"], P.target_picture(t))
    return items


def make_ui_pictures(pack, items):
    for path, c in sorted(ui_art.loading_pictures().items()):
        pack.picture(path, c)
    for name, c in ui_art.ui_part_0().items():
        pack.frame("ui0", name, c)
    for name, c in ui_art.ui_part_1(items).items():
        pack.frame("ui1", name, c)


def make_layouts(pack, tables):
    b = L.Builder(pack.size_of)
    for r in tables["StaticUI"]:
        pack.json("ui/" + r["File"], L.LAYOUTS[r["ID"]](b))


def write(files, out):
    changed = 0
    for path in sorted(files):
        full = os.path.join(out, path)
        data = files[path]
        if os.path.exists(full):
            with open(full, "rb") as f:
                if f.read() == data:
                    continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)
        changed += 1
    return changed


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=RESOURCES, help="asset folder to write (default: Resources/)")
    ap.add_argument("--no-sounds", action="store_true", help="leave the sound files alone")
    args = ap.parse_args()
    tables = load_tables(RESOURCES)
    pack = Pack()
    items = make_table_pictures(pack, tables)
    make_ui_pictures(pack, items)
    make_layouts(pack, tables)
    armatures.make(pack, items)
    particles.make(pack)
    particles.make(pack, minigames=True)
    minigames.make(pack)
    pack.finish()
    if not args.no_sounds:
        sounds.make(pack, tables)
    n = write(pack.files, args.out)
    total = sum(len(v) for v in pack.files.values())
    print("%d files (%d written), %.1f MB" % (len(pack.files), n, total / 1e6))
    for a in pack.atlases.values():
        print("  %s: %d frames" % (a.plist_path, len(a.frames)))


if __name__ == "__main__":
    main()
