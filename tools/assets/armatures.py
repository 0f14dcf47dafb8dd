"""Armature files in the engine's armature JSON, and the frames their bones show.

Every movement visibly moves, scales, turns or fades a bone, so that a
screenshot tells which one runs. Displays are centred on the armature's origin:
made at a picture's position with anchor (0.5, 0.5), the armature covers it.
"""
import canvas as C
from canvas import Canvas
import geometry as G
import pictures as P
import ui_art

FPS = 30


def display(name, x=0, y=0):
    return {"name": name, "kind": "frame", "anchor": [0.5, 0.5], "x": x, "y": y}


def bone(name, displays, x=0, y=0, z=0, parent=""):
    return {"name": name, "parent": parent, "x": x, "y": y, "rotation": 0, "scaleX": 1, "scaleY": 1, "z": z,
            "displays": displays}


def key(frame, **fields):
    k = {"frame": frame}
    k.update(fields)
    return k


def track(bone_name, *keys):
    return {"bone": bone_name, "keys": list(keys)}


def movement(name, frames, loop, tracks, events=()):
    return {"name": name, "frames": frames, "loop": loop, "tracks": list(tracks),
            "events": [{"frame": f, "bone": b, "name": n} for f, b, n in events]}


def armature(name, size, bones, movements, fps=FPS):
    w, h = size
    return {"name": name, "fps": fps, "bounds": [-w / 2.0, -h / 2.0, w, h], "bones": bones, "movements": movements}


def document(atlases, *armatures):
    return {"format": "engine-armature", "version": 1, "atlases": list(atlases), "armatures": list(armatures)}


MONSTER_ATLAS = "ani/MonsterAnimation/monster_ani.plist"
ITEM_ATLAS = "ani/ItemAnimation/item_ani.plist"
GAME_ATLAS = "ani/ItemAnimation/game_ani.plist"


# ---- display frames ----------------------------------------------------------------------

def game_frames():
    out = {}
    label, w, h, hue = ui_art.BUTTONS["btn_start"]
    start = P.button(w, h, C.hue_color(hue, value=1.0, saturation=0.55), label, "n")
    out["arm_start_btn.png"] = start
    c = Canvas(400, 160)
    c.fill(C.rounded_rect(2, 2, 398, 158, 60), (255, 120, 180, 235))
    c.fill(C.rounded_rect(10, 10, 390, 150, 52), (255, 200, 225, 255))
    c.label("VELMORA", 200, 80, 360, 110, (230, 70, 140, 255), (255, 255, 255, 255))
    out["arm_logo.png"] = c
    out["arm_select_ring.png"] = ui_art.ring_picture(240, (255, 230, 90, 255), 14)
    out["arm_sparkle.png"] = ui_art.star_burst(64, (255, 240, 140, 255), 4)
    out["arm_menu_frame.png"] = ui_art.ring_picture(96, (200, 160, 255, 255), 8)
    gift = Canvas(160, 120)
    gift.fill(C.rounded_rect(1, 1, 159, 119, 12), C.hue_color(280, value=0.8))
    gift.box(70, 0, 90, 120, (255, 235, 120, 255))
    out["arm_gift_box.png"] = gift
    lid = Canvas(180, 44)
    lid.fill(C.rounded_rect(1, 1, 179, 43, 10), C.hue_color(280, value=0.95))
    lid.box(80, 0, 100, 44, (255, 235, 120, 255))
    out["arm_gift_lid.png"] = lid
    out["arm_gift_burst.png"] = ui_art.star_burst(200, (255, 220, 80, 230), 12)
    puff = Canvas(140, 90)
    for cx, cy, r in ((40, 55, 30), (70, 40, 36), (100, 55, 30)):
        puff.fill(C.circle(cx, cy, r), (200, 200, 210, 220))
    puff.label("EMPTY", 70, 50, 110, 30, (120, 120, 130, 255), (255, 255, 255, 255))
    out["arm_gift_empty.png"] = puff
    out["arm_hit_burst.png"] = ui_art.star_burst(96, (255, 255, 255, 230), 8)
    return out


ARMATURE_ITEMS = [0, 11, 12, 18, 19, 24, 26, 30, 31, 32]


def item_frames(items):
    out = {}
    for i in ARMATURE_ITEMS:
        out["arm_item_%02d.png" % i] = P.item_picture(i, items[i]["trigger"], label="I%d A" % i)
    bubble = Canvas(48, 40)
    for cx, cy, r in ((14, 24, 12), (30, 16, 13), (34, 30, 9)):
        bubble.fill(C.circle(cx, cy, r), (255, 255, 255, 220))
        bubble.fill(C.ring(cx, cy, r, r - 2), (150, 200, 255, 255))
    out["arm_bubble.png"] = bubble
    tip = Canvas(24, 16)
    tip.fill(C.ellipse(12, 8, 11, 7), (120, 120, 120, 200))
    out["arm_pinch_tip.png"] = tip
    cloth = Canvas(100, 70)
    cloth.fill(C.rounded_rect(1, 1, 99, 69, 14), (240, 250, 255, 255))
    cloth.fill(C.frame(6, 6, 94, 64, 3), (150, 190, 230, 255))
    out["arm_clear.png"] = cloth
    return out


def monster_frames():
    out = {}
    foam = Canvas(56, 56)
    for cx, cy, r in ((20, 30, 16), (36, 22, 15), (34, 38, 13)):
        foam.fill(C.circle(cx, cy, r), (255, 255, 255, 235))
        foam.fill(C.ring(cx, cy, r, r - 2), (170, 210, 255, 255))
    out["arm_foam.png"] = foam
    out["arm_splash.png"] = ui_art.star_burst(40, (255, 235, 200, 230), 6)
    out["arm_patch.png"] = P.target_picture(66, label="PATCH", color=(240, 240, 255, 255))
    brow = Canvas(24, 16)
    brow.fill(C.polygon([(1, 12), (8, 3), (23, 6), (22, 10), (9, 8)]), (90, 60, 40, 255))
    out["arm_brow.png"] = brow
    out["arm_drop_glint.png"] = ui_art.star_burst(16, (255, 255, 255, 255), 4)
    return out


# ---- the armatures of the tables -------------------------------------------------------

def game_armatures():
    files = {}
    files["ani/GameAnimation/start_btn.json"] = document([GAME_ATLAS], armature(
        "start_btn", (240, 100), [bone("button", [display("arm_start_btn.png")])],
        [movement("press", 37, False, [track("button", key(0, scaleX=1, scaleY=1), key(6, scaleX=0.85, scaleY=0.85),
                                             key(14, scaleX=1.15, scaleY=1.15), key(22, scaleX=1, scaleY=1),
                                             key(30, scaleX=1.05, scaleY=1.05, opacity=255),
                                             key(36, scaleX=1.2, scaleY=1.2, opacity=120))])]))
    files["ani/GameAnimation/home_logo.json"] = document([GAME_ATLAS], armature(
        "home_logo", (400, 160), [bone("logo", [display("arm_logo.png")])],
        [movement("show", 60, True, [track("logo", key(0, scaleX=1, scaleY=1, rotation=-3),
                                           key(30, scaleX=1.06, scaleY=1.06, rotation=3),
                                           key(59, scaleX=1, scaleY=1, rotation=-3))])]))
    files["ani/GameAnimation/room_select.json"] = document([GAME_ATLAS], armature(
        "room_select", (260, 260), [bone("ring", [display("arm_select_ring.png")]),
                                    bone("star", [display("arm_sparkle.png")], y=110, z=1)],
        [movement("select", 16, False, [
            track("ring", key(0, display=0, scaleX=0.5, scaleY=0.5, opacity=255),
                  key(15, display=0, scaleX=1.3, scaleY=1.3, opacity=0)),
            track("star", key(0, display=0, rotation=0, scaleX=1, scaleY=1, opacity=255),
                  key(15, display=0, rotation=180, scaleX=0.4, scaleY=0.4, opacity=0))]),
         movement("rest", 3, False, [track("ring", key(0, display=-1, opacity=0)),
                                     track("star", key(0, display=-1, opacity=0))])]))
    files["ani/GameAnimation/sparkle.json"] = document([GAME_ATLAS], armature(
        "sparkle", (80, 80), [bone("star", [display("arm_sparkle.png")])],
        [movement("sparkle", 20, False, [track("star", key(0, display=0, scaleX=0.2, scaleY=0.2, rotation=0, opacity=255),
                                               key(10, display=0, scaleX=1.2, scaleY=1.2, rotation=45, opacity=255),
                                               key(18, display=0, scaleX=0.8, scaleY=0.8, rotation=90, opacity=0),
                                               key(19, display=-1, opacity=0))])]))
    files["ani/GameAnimation/menu_frame.json"] = document([GAME_ATLAS], armature(
        "menu_frame", (96, 96), [bone("ring", [display("arm_menu_frame.png")])],
        [movement("idle", 40, True, [track("ring", key(0, rotation=0), key(39, rotation=351))])]))
    box_bones = [bone("burst", [display("arm_gift_burst.png")], y=20, z=0),
                 bone("box", [display("arm_gift_box.png")], y=-20, z=1),
                 bone("lid", [display("arm_gift_lid.png")], y=62, z=2),
                 bone("cloud", [display("arm_gift_empty.png")], y=60, z=3)]
    hidden = [track("burst", key(0, display=-1)), track("cloud", key(0, display=-1))]
    files["ani/GameAnimation/gift_box.json"] = document([GAME_ATLAS], armature(
        "gift_box", (200, 200), box_bones,
        [movement("intro", 68, False, hidden + [
            track("box", key(0, y=140, opacity=0, scaleX=0.6, scaleY=0.6), key(20, y=-20, opacity=255, scaleX=1.1, scaleY=0.9),
                  key(30, y=-20, scaleX=1, scaleY=1), key(50, rotation=-6), key(58, rotation=6), key(67, rotation=0)),
            track("lid", key(0, y=222, opacity=0), key(20, y=62, opacity=255), key(50, rotation=-6), key(58, rotation=6),
                  key(67, rotation=0))]),
         movement("open_get", 40, False, [
             track("cloud", key(0, display=-1)),
             track("lid", key(0, y=62, rotation=0, opacity=255), key(12, y=150, rotation=-25, opacity=255),
                   key(39, y=200, rotation=-40, opacity=0)),
             track("burst", key(0, display=-1), key(8, display=0, scaleX=0.2, scaleY=0.2, rotation=0),
                   key(39, display=0, scaleX=1.4, scaleY=1.4, rotation=60))]),
         movement("open_empty", 40, False, [
             track("burst", key(0, display=-1)),
             track("lid", key(0, y=62, rotation=0), key(10, y=90, rotation=10), key(20, y=62, rotation=0)),
             track("cloud", key(0, display=-1), key(14, display=0, scaleX=0.3, scaleY=0.3, opacity=255),
                   key(39, display=0, scaleX=1.1, scaleY=1.1, opacity=160))])]))
    files["ani/GameAnimation/hit_effect.json"] = document([GAME_ATLAS], armature(
        "hit_effect", (96, 96), [bone("burst", [display("arm_hit_burst.png")])],
        [movement("burst", 15, False, [track("burst", key(0, display=0, scaleX=0.3, scaleY=0.3, opacity=255, rotation=0),
                                             key(13, display=0, scaleX=1.4, scaleY=1.4, opacity=0, rotation=30),
                                             key(14, display=-1, opacity=0))])]))
    return files


def _hold_put(name, skin_bone, item):
    """A make-up tool: held (looping sway) and put back (a short settle)."""
    return armature(name, G.item_size(item), [bone(skin_bone, [display("arm_item_%02d.png" % item)])],
                    [movement("hold", 30, True, [track(skin_bone, key(0, rotation=-8), key(15, rotation=8),
                                                       key(29, rotation=-8))]),
                     movement("put", 10, False, [track(skin_bone, key(0, rotation=0, scaleX=1.15, scaleY=1.15),
                                                       key(9, rotation=0, scaleX=1, scaleY=1))])])


def item_armatures():
    files = {}
    d = "ani/ItemAnimation/"
    files[d + "item_xiangbo.json"] = document([ITEM_ATLAS], armature(
        "item_xiangbo", (120, 120), [bone("bottle", [display("arm_item_00.png")]),
                                     bone("foam", [display("arm_bubble.png")], y=62, z=1)],
        [movement("grab", 30, True, [track("bottle", key(0, rotation=0), key(15, rotation=-20), key(29, rotation=0)),
                                     track("foam", key(0, scaleX=0.6, scaleY=0.6, opacity=120),
                                           key(15, scaleX=1.2, scaleY=1.2, opacity=255),
                                           key(29, scaleX=0.6, scaleY=0.6, opacity=120))]),
         movement("drop", 12, False, [track("bottle", key(0, rotation=-20, scaleX=1.1, scaleY=1.1),
                                            key(11, rotation=0, scaleX=1, scaleY=1)),
                                      track("foam", key(0, opacity=255), key(11, opacity=0))])]))
    files[d + "item_qudou.json"] = document([ITEM_ATLAS], armature(
        "item_qudou", (120, 120), [bone("tool", [display("arm_item_11.png")])],
        [movement("press", 12, False, [track("tool", key(0, scaleY=1), key(6, scaleY=0.8, y=-6), key(11, scaleY=1, y=0))])]))
    files[d + "item_mianqian.json"] = document([ITEM_ATLAS], armature(
        "item_mianqian", (120, 120), [bone("swab", [display("arm_item_12.png")])],
        [movement("dab", 15, False, [track("swab", key(0, rotation=0, y=0), key(7, rotation=25, y=-8),
                                           key(14, rotation=0, y=0))])]))
    files[d + "item_xiumei.json"] = document([ITEM_ATLAS], armature(
        "item_xiumei", (120, 120), [bone("tweezers", [display("arm_item_18.png")]),
                                    bone("Layer30", [display("arm_pinch_tip.png")], y=45, z=1)],
        [movement("pinch", 24, False, [track("tweezers", key(0, scaleX=1), key(10, scaleX=0.8), key(23, scaleX=1, y=10)),
                                       track("Layer30", key(0, y=45), key(10, y=45), key(23, y=55))])]))
    files[d + "item_fendi.json"] = document([ITEM_ATLAS], armature(
        "item_fendi", (120, 120), [bone("jar", [display("arm_item_19.png")])],
        [movement("lift", 15, False, [track("jar", key(0, y=0, rotation=0), key(14, y=30, rotation=-10))]),
         movement("put", 15, False, [track("jar", key(0, y=30, rotation=-10), key(10, y=0, rotation=0, scaleY=0.85),
                                           key(14, scaleY=1))])]))
    files[d + "item_yanxian.json"] = document([ITEM_ATLAS], _hold_put("item_yanxian", "yanxianbi", 24))
    files[d + "item_yanying.json"] = document([ITEM_ATLAS], _hold_put("item_yanying", "yanyingshua", 26))
    for k in (1, 2, 3):
        files[d + "item_jiemaoshua%d.json" % k] = document(
            [ITEM_ATLAS], _hold_put("item_jiemaoshua%d" % k, "jiemaoshua%d" % k, 29 + k))
    files[d + "item_clear.json"] = document([ITEM_ATLAS], armature(
        "item_clear", (120, 120), [bone("cloth", [display("arm_clear.png")])],
        [movement("wipe", 20, False, [track("cloth", key(0, x=-20, rotation=-10), key(10, x=20, rotation=10),
                                            key(19, x=-20, rotation=-10))])]))
    return files


def monster_armatures():
    files = {}
    d = "ani/MonsterAnimation/"

    def size(t):
        return G.TARGETS[t][2:]

    def heroine_displays(what):
        return [display("role%d_%s.png" % (n, what)) for n in (1, 2, 3)]

    files[d + "monster_xiangbo.json"] = document([MONSTER_ATLAS], armature(
        "monster_xiangbo", size(7), [bone("foam", [display("arm_foam.png")])],
        [movement("grow", 18, False, [track("foam", key(0, scaleX=0, scaleY=0), key(12, scaleX=1.15, scaleY=1.15),
                                            key(17, scaleX=1, scaleY=1))],
                  [(0, "foam", "monster_trigger_start"), (17, "foam", "monster_trigger_end")])]))
    files[d + "monster_shitoufa.json"] = document([MONSTER_ATLAS], armature(
        "monster_shitoufa", size(5), [bone("hair", [display("target_005.png")])],
        [movement("dry", 60, False, [track("hair", key(0, opacity=255, scaleY=1), key(59, opacity=0, scaleY=0.85))],
                  [(0, "hair", "monster_hit_start"), (59, "hair", "monster_hit_end")])]))
    files[d + "monster_zangdongxi.json"] = document([MONSTER_ATLAS], armature(
        "monster_zangdongxi", size(47), [bone("dirt", [display("target_047.png")])],
        [movement("dissolve", 20, False, [track("dirt", key(0, scaleX=1, scaleY=1, opacity=255),
                                                key(19, scaleX=1.3, scaleY=1.3, opacity=0))],
                  [(19, "dirt", "monster_hit_end")])]))
    files[d + "monster_toujin.json"] = document([MONSTER_ATLAS], armature(
        "monster_toujin", size(46), [bone("towel", [display("target_046.png")])],
        [movement("wrap", 20, False, [track("towel", key(0, y=60, scaleY=0.2, opacity=0), key(19, y=0, scaleY=1, opacity=255))],
                  [(19, "towel", "monster_trigger_end")])]))
    files[d + "monster_biyan.json"] = document([MONSTER_ATLAS], armature(
        "monster_biyan", size(65), [bone("Layer4", heroine_displays("closed_eyes"))],
        [movement("close", 15, False, [track("Layer4", key(0, scaleY=0.1, opacity=0), key(14, scaleY=1, opacity=255))],
                  [(14, "Layer4", "monster_trigger_end")]),
         movement("open", 15, False, [track("Layer4", key(0, scaleY=1, opacity=255), key(14, scaleY=0.1, opacity=0))],
                  [(14, "Layer4", "monster_hit_end")])]))
    files[d + "monster_dou.json"] = document([MONSTER_ATLAS], armature(
        "monster_dou", size(51), [bone("Layer6", heroine_displays("pimple")),
                                  bone("splash", [display("arm_splash.png")], z=1)],
        [movement("squeeze", 30, False, [
            track("Layer6", key(0, scaleX=1, scaleY=1, opacity=255), key(12, scaleX=0.7, scaleY=0.7),
                  key(16, scaleX=0.9, scaleY=0.9), key(29, scaleX=0.3, scaleY=0.3, opacity=0)),
            track("splash", key(0, display=-1), key(11, display=-1), key(12, display=0, scaleX=0.5, scaleY=0.5),
                  key(16, display=0, scaleX=1.2, scaleY=1.2), key(17, display=-1), key(27, display=0, scaleX=0.5, scaleY=0.5),
                  key(29, display=0, scaleX=1.3, scaleY=1.3))],
            [(0, "Layer6", "monster_hit_start"), (12, "Layer6", "monster_hit_each"), (29, "Layer6", "monster_hit_end")])]))
    files[d + "monster_dou_shang.json"] = document([MONSTER_ATLAS], armature(
        "monster_dou_shang", size(58), [bone("Layer12", heroine_displays("pimple_mark"))],
        [movement("fade", 20, False, [track("Layer12", key(0, opacity=255, scaleX=1, scaleY=1),
                                            key(19, opacity=0, scaleX=0.6, scaleY=0.6))],
                  [(19, "Layer12", "monster_hit_end")])]))
    # A hold-hit target: both movements have the same length.
    files[d + "monster_tiepian.json"] = document([MONSTER_ATLAS], armature(
        "monster_tiepian", size(66), [bone("patch", [display("arm_patch.png")])],
        [movement("stick", 20, False, [track("patch", key(0, scaleX=1.4, scaleY=1.4, opacity=0, rotation=0, y=0),
                                             key(19, scaleX=1, scaleY=1, opacity=255, rotation=0, y=0))],
                  [(19, "patch", "monster_trigger_end")]),
         movement("peel", 20, False, [track("patch", key(0, rotation=0, y=0, opacity=255),
                                            key(19, rotation=-30, y=30, opacity=0))],
                  [(19, "patch", "monster_hit_end")])]))
    files[d + "monster_brow.json"] = document([MONSTER_ATLAS], armature(
        "monster_brow", size(69), [bone("brow", [display("arm_brow.png")])],
        [movement("twitch", 30, True, [track("brow", key(0, y=0, rotation=0), key(10, y=2, rotation=-6),
                                             key(20, y=0, rotation=6), key(29, y=0, rotation=0))])]))
    files[d + "monster_shuizhu.json"] = document([MONSTER_ATLAS], armature(
        "monster_shuizhu", size(0), [bone("drop", [display("target_000.png")]),
                                     bone("glint", [display("arm_drop_glint.png")], x=-6, y=10, z=1)],
        [movement("shimmer", 30, True, [track("drop", key(0, scaleX=1, scaleY=1), key(15, scaleX=1.1, scaleY=1.1),
                                              key(29, scaleX=1, scaleY=1)),
                                        track("glint", key(0, opacity=0), key(15, opacity=255), key(29, opacity=0))])]))
    return files


def make(pack, items):
    for name, c in game_frames().items():
        pack.frame("game", name, c)
    for name, c in item_frames(items).items():
        pack.frame("item", name, c)
    for name, c in monster_frames().items():
        pack.frame("monster", name, c)
    for group in (game_armatures(), item_armatures(), monster_armatures()):
        for path, doc in group.items():
            pack.json(path, doc)
