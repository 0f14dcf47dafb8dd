#!/usr/bin/env python3
"""Writes the data tables of the sample asset pack (Resources/data/).

The allocation (which item names which targets, rows, sounds, variants and
rules) is the pack's own; run from the repository root:
    python3 tools/datacheck/make_sample_tables.py
The output is deterministic and committed; the data check validates it.
"""
import json
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Resources", "data")


def rng(a, b):
    return list(range(a, b + 1))


def lst(values):
    return "{" + ",".join(str(v) for v in values) + "}"


def rows(*rs):
    return "[" + ".".join(lst(r) for r in rs) + "]"


def write(name, data):
    path = os.path.join(OUT, name)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        if isinstance(data, list):
            f.write("[\n")
            for i, row in enumerate(data):
                f.write("  " + json.dumps(row, ensure_ascii=False) + ("," if i + 1 < len(data) else "") + "\n")
            f.write("]\n")
        else:
            f.write(json.dumps(data, indent=2) + "\n")


# --- configuration --------------------------------------------------------------------------
CONFIG = [{
    "Ani": "ani.json",
    "StaticRole": "static_role.json",
    "StaticItem": "static_item.json",
    "StaticMonster": "static_monster.json",
    "StaticUI": "static_ui.json",
    "StaticUIBackground": "static_ui_background.json",
    "Particle": "particle.json",
    "StaticIconRes": "static_icon_res.json",
    "StaticGameRes": "static_game_res.json",
    "Audio": "audio.json",
    "Unlock": "unlock.json",
}]

LAYOUTS = ["logo", "loading", "home_page", "room_select", "background", "play_area", "play_menu", "snapshot",
           "pass", "message_box", "menu_frame"]
LAYOUT_FILES = ["layout_logo.json", "layout_loading.json", "layout_home.json", "layout_room_select.json",
                "layout_background.json", "layout_play_area.json", "layout_play_menu.json", "layout_snapshot.json",
                "layout_pass.json", "layout_message_box.json", "layout_menu_frame.json"]

BACKGROUNDS = [("home_page", "bg_home.png"), ("room_select", "bg_room_select.png"), ("spa", "bg_spa.png"),
               ("dressup", "bg_dressup.png"), ("makeover", "bg_makeover.png")] + \
              [("photo_scene_%d" % k, "bg_photo_%d.png" % k) for k in range(1, 7)]

# --- items ----------------------------------------------------------------------------------
ITEM_NAMES = [
    "Xiangbo", "Huasa", "Jutou", "Huasa2", "Fengtong", "Toujin", "Ximiannai", "Huasa3", "Mianmo", "Huasa4",
    "Zhenglianji", "Qudou", "Mianqian", "Mianmo2", "Tiepian1", "Tiepian2", "Huasa5", "Yandai", "Xiumei", "Fendi",
    "Bbshuang", "Shuzi", "Yanjing", "YanxianColor", "Yanxian", "YanyingColor", "Yanying", "JiemaoshuaHei",
    "JiemaoshuaHong", "JiemaoshuaFen", "Jiemaoshua1", "Jiemaoshua2", "Jiemaoshua3"] + \
    ["Saihong%d" % k for k in range(1, 9)] + ["Kouhong%d" % k for k in range(1, 9)] + \
    ["Erhuan", "Xianglian", "Dress", "Toushi", "Clear1", "Clear2", "Clear3", "Clear4",
     "Yifu", "Xiezi", "DressupToushi", "DressupXianglian", "DressupErhuan", "Mojing"]
assert len(ITEM_NAMES) == 63

FOAM = rng(8, 45)
NONE4 = [-1, -1, -1, -1]
ZERO4 = [0, 0, 0, 0]

# Icons of each variant item, in cell order.
ICONS = {21: rng(1, 12), 22: rng(13, 24), 23: rng(25, 32), 25: rng(33, 40), 49: rng(41, 52), 50: rng(53, 64),
         52: rng(65, 77), 51: rng(78, 107), 58: rng(108, 115), 59: rng(116, 123), 60: rng(124, 129),
         61: rng(130, 135), 62: rng(136, 139), 57: rng(140, 169)}

# type: (Target, HandleEvents rows, AniID, SoundID, Lock, DefalutIconIndex)
ITEMS = {
    0: (FOAM, [[56]], [101, 0, 0, 102], [30, -1, -1, 31], 1, -1),
    1: (FOAM, [[5], [9]], ZERO4, [32, -1, -1, -1], 1, -1),
    2: ([], [[60, 46, 0]], ZERO4, [33, -1, -1, -1], 1, -1),
    3: ([], [[60, 46, 1]], ZERO4, [32, -1, -1, -1], 1, -1),
    4: ([6, 7], [[5], [9]], ZERO4, [34, -1, -1, -1], 1, -1),
    5: ([47], [[57]], ZERO4, [35, -1, -1, -1], 1, -1),
    6: ([48], [[60, 49, 0]], ZERO4, [36, -1, -1, -1], 1, -1),
    7: ([], [[60, 49, 1]], ZERO4, [32, -1, -1, -1], 1, -1),
    8: ([66], [[60, 50, 0]], ZERO4, [37, -1, -1, -1], 1, -1),
    9: ([66], [[5], [9], [60, 50, 1]], ZERO4, [32, -1, -1, -1], 1, -1),
    10: (rng(1, 4), [[58]], ZERO4, [38, -1, -1, -1], 1, -1),
    11: (rng(52, 58), [[4], [10], [53], [55], [66, 1]], [0, 0, 103, 0], [-1, 39, 40, -1], 1, -1),
    12: (rng(59, 65), [[5], [57]], [0, 104, 0, 0], [-1, 41, -1, -1], 1, -1),
    13: ([], [[60, 51, 0]], ZERO4, [37, -1, -1, -1], 1, -1),
    14: ([67], [[57], [71]], ZERO4, [42, -1, -1, -1], 1, -1),
    15: ([68], [[57], [71]], ZERO4, [42, -1, -1, -1], 1, -1),
    16: ([67, 68], [[5], [9], [60, 51, 1]], ZERO4, [32, -1, -1, -1], 1, -1),
    17: ([], [[60, 69, 0]], ZERO4, [43, -1, -1, -1], 1, -1),
    18: (rng(70, 77), [[5], [6], [8], [50], [52], [54]], [0, 105, 0, 0], [-1, 44, -1, -1], 1, -1),
    19: ([], [[58]], [106, 0, 0, 107], [45, -1, -1, 46], 1, -1),
    20: ([], [[51]], ZERO4, [47, -1, -1, -1], 1, -1),
    21: ([78], [[59], [61], [64, 0]], ZERO4, NONE4, 0, 0),
    22: ([79], [[59], [61], [64, 0]], ZERO4, NONE4, 0, 0),
    23: ([], [[59], [62, 25], [64, 0]], ZERO4, NONE4, 1, 0),
    24: ([], [[68, 80, 0, 111]], [108, 0, 0, 109], [48, -1, -1, -1], 1, -1),
    25: ([], [[59], [62, 27], [64, 0]], ZERO4, NONE4, 0, 0),
    26: ([], [[68, 81, 0, 121]], [110, 0, 0, 111], [48, -1, -1, -1], 1, -1),
    27: ([], [[63, 31, 431], [63, 32, 434], [63, 33, 437], [67]], ZERO4, [49, -1, -1, -1], 1, -1),
    28: ([], [[63, 31, 432], [63, 32, 435], [63, 33, 438]], ZERO4, [49, -1, -1, -1], 1, -1),
    29: ([], [[63, 31, 433], [63, 32, 436], [63, 33, 439]], ZERO4, [49, -1, -1, -1], 1, -1),
    30: ([], [[68, 82, 0, 131], [73, 131], [73, 132], [73, 133]], [112, 0, 0, 113], [48, -1, -1, -1], 1, -1),
    31: ([], [[68, 82, 0, 134], [73, 134], [73, 135], [73, 136]], [114, 0, 0, 115], [48, -1, -1, -1], 1, -1),
    32: ([], [[68, 82, 0, 137], [73, 137], [73, 138], [73, 139]], [116, 0, 0, 117], [48, -1, -1, -1], 1, -1),
}
for k in range(8):
    ITEMS[33 + k] = ([], [[68, 83, 0, 141 + k], [72]], ZERO4, [50, -1, -1, -1], 1, -1)
    ITEMS[41 + k] = ([], [[68, 84, 0, 151 + k], [72]], ZERO4, [51, -1, -1, -1], 1, -1)
ITEMS.update({
    49: ([85], [[59], [61]], ZERO4, NONE4, 0, -1),
    50: ([86], [[59], [61]], ZERO4, NONE4, 0, -1),
    51: ([87], [[59], [61], [64, 0]], ZERO4, NONE4, 0, 0),
    52: ([88], [[59], [61], [64, -1]], ZERO4, NONE4, 0, -1),
    53: ([], [[58], [70, 80], [70, 81]], [0, 118, 0, 0], [-1, 52, -1, -1], 1, -1),
    54: ([], [[58], [70, 82]], [0, 118, 0, 0], [-1, 52, -1, -1], 1, -1),
    55: ([], [[58], [70, 83]], [0, 118, 0, 0], [-1, 52, -1, -1], 1, -1),
    56: ([], [[58], [70, 84]], [0, 118, 0, 0], [-1, 52, -1, -1], 1, -1),
    57: ([89], [[59], [61], [64, 0]], ZERO4, NONE4, 0, 0),
    58: ([90], [[59], [61], [64, 0]], ZERO4, NONE4, 0, 0),
    59: ([91], [[59], [61]], ZERO4, NONE4, 0, -1),
    60: ([92], [[59], [61], [65, 62]], ZERO4, NONE4, 0, -1),
    61: ([93], [[59], [61]], ZERO4, NONE4, 0, -1),
    62: ([94], [[59], [61]], ZERO4, NONE4, 0, -1),
})
assert sorted(ITEMS) == list(range(63))

NEVER_TRIGGER = {10, 19, 20, 21, 22, 23, 25, 27, 28, 29} | set(range(49, 63))
TRIGGERS = {5: "{20,20,80,80}", 14: "{20,20,80,80}", 15: "{20,20,80,80}", 11: "{50,95,20,20}",
            12: "{50,95,20,20}", 17: "{50,95,20,20}", 18: "{50,95,20,20}", 24: "{50,95,20,20}",
            26: "{50,95,20,20}"}


def trigger_of(t):
    if t in TRIGGERS:
        return TRIGGERS[t]
    if 33 <= t <= 48:
        return "{22,90,20,20}"
    if t in NEVER_TRIGGER:
        return "{0,0,10,10}"
    return "{35,75,50,45}"


def item_rows():
    out = []
    for t in range(63):
        target, events, ani, sound, lock, default = ITEMS[t]
        out.append({
            "ClassID": t + 1, "Name": ITEM_NAMES[t], "Target": lst(target), "Lock": lock, "ConfigPos": "{0,0}",
            "Trigger": trigger_of(t), "MoveRange": "{-50,0,50,0}" if t == 20 else "{0,0,0,0}", "MenuIcon": "",
            "IconResID": lst(ICONS.get(t, [])), "SoundID": lst(sound), "AniID": lst(ani), "RoleAniType": 0,
            "HitProcessID": 0, "HitProcessParm": "{}", "HandleEvents": rows(*events), "DefalutIconIndex": default,
        })
    return out


# --- targets --------------------------------------------------------------------------------
MONSTER_NAMES = (["WaterDrop%d" % k for k in range(1, 5)] + ["DirtyHair", "WetHair", "DryHair"] +
                 ["Foam%d" % k for k in range(1, 39)] +
                 ["HairOil", "Towel", "Dirt", "Cleanser", "FaceMask1", "FaceMask2"] +
                 ["Pimple%d" % k for k in range(1, 8)] + ["PimpleMark%d" % k for k in range(1, 8)] +
                 ["ClosedEyes", "EyePatchLeft", "EyePatchRight", "EyeBags"] +
                 ["LeftBrow%d" % k for k in range(1, 5)] + ["RightBrow%d" % k for k in range(1, 5)] +
                 ["MakeoverHair", "MakeoverEyes", "MakeoverEyeliner", "MakeoverEyeShadow", "MakeoverLashes",
                  "MakeoverBlush", "MakeoverLipstick", "MakeoverEarrings", "MakeoverNecklace", "MakeoverClothes",
                  "MakeoverHeadwear", "DressClothes", "DressShoes", "DressHeadwear", "DressNecklace",
                  "DressEarrings", "DressSunglasses", "DressHair", "DressEyes", "DressEyeliner", "DressEyeShadow",
                  "DressLashes", "DressBlush", "DressLipstick"])
assert len(MONSTER_NAMES) == 101

DROPS = {0: (1, [0, 180, 470, 180, 440, 1, 1, 1, 1.2, 0, 0, 1]),
         1: (1, [0, 340, 470, 340, 440, 1, 1, 1, 1.2, 0, 180, 1]),
         2: (2, [0, 200, 380, 12, 90, 2]),
         3: (2, [0, 320, 380, 12, -90, 2])}


def fmt_num(v):
    return ("%g" % v)


def monster(t):
    action, parms = 0, []
    hit, ani, events, sound = [1, 0], ZERO4, [], [-1, -1]
    if t <= 3:
        action, parms = DROPS[t]
        events, sound = [[12, 11], [7], [23, 3]], [-1, 62]
        if t == 0:
            ani = [0, 0, 213, 0]
    elif t == 4:
        events = [[14]]
    elif t == 5:
        hit, ani, events, sound = [1, 1], [0, 0, 0, 203], [[13], [8], [7]], [63, -1]
    elif t == 6:
        events, sound = [[12, 5], [6, 7, 451]], [-1, 64]
    elif 7 <= t <= 16:
        ani, events, sound = [201, 0, 0, 0], [[12, 1], [21], [16, 5], [7]], [60, 61]
    elif 17 <= t <= 44:
        events, sound = [[12, 1], [16, 5], [7]], [60, 61]
    elif t == 45:
        events = [[11], [20, 0, 101, 102], [26, 80, 100], [26, 180, 100], [26, 280, 100]]
    elif t == 46:
        ani, events, sound = [205, 0, 0, 0], [[12, 6]], [-1, 65]
    elif t == 47:
        ani, events, sound = [0, 0, 0, 204], [[22]], [66, -1]
    elif t == 48:
        events = [[11], [20, 1, 101, 102], [26, 70, 80], [26, 190, 80], [26, 130, 180]]
    elif t == 49:
        events = [[11], [20, 2, 101, 102], [26, 80, 80], [26, 180, 80], [26, 80, 180], [26, 180, 180]]
    elif t == 50:
        events = [[11], [20, 0, 101, 102], [26, 130, 80], [26, 130, 180]]
    elif 51 <= t <= 57:
        hit, ani, events, sound = [2, 1], [0, 0, 0, 208], [[15, t + 8]], [69, -1]
    elif 58 <= t <= 64:
        ani, events, sound = [0, 0, 0, 209], [[13], [25]], [70, -1]
    elif t == 65:
        hit, ani, events, sound = [1, 1], [206, 0, 0, 207], [[12, 9]], [67, 68]
    elif t == 66:
        hit, ani, events, sound = [1, 1, 68], [210, 0, 0, 211], [[12, 15], [8]], [71, 72]
    elif t == 67:
        hit, ani, events, sound = [1, 1], [210, 0, 0, 211], [[12, 16], [8]], [71, 72]
    elif t == 68:
        events = [[11], [20, 4, 101, 0], [26, 60, 50], [26, 180, 50]]
    elif 69 <= t <= 76:
        ani, sound = [0, 212, 0, 0], [73, -1]
    elif t in (77, 78, 86, 89):
        pass
    elif t == 79:
        events = [[11], [20, 5, 103, 0], [26, 70, 50], [26, 190, 50]]
    elif t == 80:
        events = [[11], [20, 5, 104, 0], [26, 70, 60], [26, 190, 60]]
    elif t == 81:
        events = [[11], [20, 5, 106, 0], [26, 70, 50], [26, 190, 50]]
    elif t == 82:
        events = [[11], [20, 5, 104, 0], [26, 60, 60], [26, 260, 60]]
    elif t == 83:
        events = [[11], [20, 5, 105, 0], [26, 70, 50]]
    elif t in (84, 85, 87, 93):
        events = [[11]]
    elif t == 88:
        events = [[24, 87]]
    elif t in (90, 91, 92):
        events = [[24, {90: 88, 91: 86, 92: 85}[t]], [11]]
    elif 94 <= t <= 100:
        events = [[24, t - 16]]
    return {
        "ClassID": t + 1, "Name": MONSTER_NAMES[t], "ActionProcessID": action,
        "ActionProcessParm": "{" + ",".join(fmt_num(v) for v in parms) + "}",
        "HitProcessParm": lst(hit), "AniID": lst(ani), "EventsParm": rows(*events), "SoundID": lst(sound),
    }


# --- animations -----------------------------------------------------------------------------
GAME_ANI = [(1, "start_btn", "start_btn", "press"), (2, "home_logo", "home_logo", "show"),
            (4, "room_select", "room_select", "select"), (5, "sparkle", "sparkle", "sparkle"),
            (6, "menu_frame", "menu_frame", "idle"), (7, "gift_box", "gift_box", "intro"),
            (8, "gift_box", "gift_box", "open_get"), (9, "gift_box", "gift_box", "open_empty"),
            (19, "room_select", "room_select", "rest"), (298, "hit_effect", "hit_effect", "burst")]
ITEM_ANI = [(101, "item_xiangbo", "grab"), (102, "item_xiangbo", "drop"), (103, "item_qudou", "press"),
            (104, "item_mianqian", "dab"), (105, "item_xiumei", "pinch"), (106, "item_fendi", "lift"),
            (107, "item_fendi", "put"), (108, "item_yanxian", "hold"), (109, "item_yanxian", "put"),
            (110, "item_yanying", "hold"), (111, "item_yanying", "put"), (112, "item_jiemaoshua1", "hold"),
            (113, "item_jiemaoshua1", "put"), (114, "item_jiemaoshua2", "hold"), (115, "item_jiemaoshua2", "put"),
            (116, "item_jiemaoshua3", "hold"), (117, "item_jiemaoshua3", "put"), (118, "item_clear", "wipe")]
MONSTER_ANI = [(201, "monster_xiangbo", "grow"), (203, "monster_shitoufa", "dry"),
               (204, "monster_zangdongxi", "dissolve"), (205, "monster_toujin", "wrap"),
               (206, "monster_biyan", "close"), (207, "monster_biyan", "open"), (208, "monster_dou", "squeeze"),
               (209, "monster_dou_shang", "fade"), (210, "monster_tiepian", "stick"),
               (211, "monster_tiepian", "peel"), (212, "monster_brow", "twitch"),
               (213, "monster_shuizhu", "shimmer")]


def ani_rows():
    out = []
    for aid, stem, arm, mov in GAME_ANI:
        out.append({"AniID": aid, "Name": "%s_%s" % (arm, mov), "AniFilePath": "ani/GameAnimation/%s.json" % stem,
                    "AniFileName": arm, "AniName": mov})
    for aid, arm, mov in ITEM_ANI:
        out.append({"AniID": aid, "Name": "%s_%s" % (arm, mov), "AniFilePath": "ani/ItemAnimation/%s.json" % arm,
                    "AniFileName": arm, "AniName": mov})
    for aid, arm, mov in MONSTER_ANI:
        out.append({"AniID": aid, "Name": "%s_%s" % (arm, mov),
                    "AniFilePath": "ani/MonsterAnimation/%s.json" % arm, "AniFileName": arm, "AniName": mov})
    return sorted(out, key=lambda r: r["AniID"])


# --- audio ----------------------------------------------------------------------------------
CODE_SOUNDS = [(1, "click"), (2, "start_btn"), (3, "camera_shutter"), (4, "sub_item_applied"), (5, "room_done"),
               (6, "sub_item_select"), (7, "select")] + \
              [(7 + k, "music_photo_%d" % k) for k in range(1, 7)] + \
              [(14, "music_home"), (15, "music_play_room"), (16, "item_limit"), (17, "game_pass"),
               (18, "gift_get"), (19, "gift_empty"), (20, "gift_open"), (200, "voice_start_over"),
               (201, "voice_well_done"), (202, "voice_dressup_start")] + \
              [(202 + k, "voice_photo_%d" % k) for k in range(1, 7)] + \
              [(212 + k, "voice_mood_%d" % k) for k in range(1, 5)] + [(217, "voice_not_fulfil")]
PLAY_SOUNDS = ["shampoo_touch", "shampoo_release", "water_loop", "hair_tool", "dryer_loop", "towel", "cleanser",
               "mask", "steamer", "remover_press", "remover_trigger", "swab_dab", "patch", "eye_bag_tool",
               "tweezers_pinch", "foundation_lift", "foundation_put", "bb_cream", "makeup_brush", "mascara_colour",
               "blush", "lipstick", "clear_wipe"]
TARGET_SOUNDS = ["foam_pop", "foam_appear", "drop_appear", "hair_dry", "dry_hair_appear", "towel_appear",
                 "dirt_hit", "eyes_open", "eyes_close", "pimple_squeeze", "mark_clean", "patch_peel",
                 "patch_stick", "brow_pluck"]


def audio_rows():
    out = []
    for aid, name in CODE_SOUNDS:
        music = 8 <= aid <= 15
        out.append({"ID": aid, "Name": name, "File": name, "PlayType": 0 if music else 1, "Loop": 0 if music else 1})
    for i, name in enumerate(PLAY_SOUNDS + TARGET_SOUNDS):
        aid = 30 + i if i < len(PLAY_SOUNDS) else 60 + i - len(PLAY_SOUNDS)
        out.append({"ID": aid, "Name": name, "File": name, "PlayType": 1, "Loop": 0 if aid in (32, 34) else 1})
    return sorted(out, key=lambda r: r["ID"])


# --- resources ------------------------------------------------------------------------------
ICON_OWNER = {}
for item, icons in ICONS.items():
    for v, icon in enumerate(icons):
        ICON_OWNER[icon] = (item, v)
assert sorted(ICON_OWNER) == rng(1, 169)


def rule_of(v):
    return 1 if v < 3 else [2, 3, 4][(v - 3) % 3]


def icon_rows():
    out = []
    for i in rng(1, 169):
        item, v = ICON_OWNER[i]
        if item == 23:
            m = [111 + v, 401 + v]
        elif item == 25:
            m = [121 + v, 411 + v]
        else:
            m = [200 + i, 200 + i]
        out.append({"ID": i, "Name": "%s_%d" % (ITEM_NAMES[item].lower(), v + 1), "Res": "icon_%03d.png" % i,
                    "Map": lst(m), "UnlockID": rule_of(v)})
    return out


def game_res_rows():
    out = []

    def add(gid, name, res, kind):
        out.append({"ID": gid, "Name": name, "Res": res, "TextureResType": kind})

    for h in (1, 2, 3):
        base = (h - 1) * 10
        add(base + 1, "role%d_body" % h, "game/role/role%d_body.png" % h, 0)
        add(base + 2, "role%d_dress_body" % h, "game/role/role%d_dress_body.png" % h, 0)
        add(base + 3, "role%d_pimple" % h, "role%d_pimple.png" % h, 1)
        add(base + 4, "role%d_pimple_mark" % h, "role%d_pimple_mark.png" % h, 1)
        add(base + 5, "role%d_eye_bags" % h, "game/role/role%d_eye_bags.png" % h, 0)
        add(base + 6, "role%d_closed_eyes" % h, "role%d_closed_eyes.png" % h, 1)
    for gid, stem in zip(rng(101, 106), ["brush_soft", "eraser_round", "brush_liner", "brush_wide", "brush_lip",
                                          "brush_lash"]):
        add(gid, stem, "game/board/%s.png" % stem, 0)
    for k in range(8):
        add(111 + k, "liner_%d" % (k + 1), "game/board/liner_%d.png" % (k + 1), 0)
        add(121 + k, "shadow_%d" % (k + 1), "game/board/shadow_%d.png" % (k + 1), 0)
    for b in range(3):
        for c, colour in enumerate(["black", "red", "pink"]):
            add(131 + 3 * b + c, "lash_%d_%s" % (b + 1, colour), "game/board/lash_%d_%s.png" % (b + 1, colour), 0)
    for k in range(8):
        add(141 + k, "blush_%d" % (k + 1), "game/board/blush_%d.png" % (k + 1), 0)
        add(151 + k, "lip_%d" % (k + 1), "game/board/lip_%d.png" % (k + 1), 0)
    for i in rng(1, 24) + rng(41, 169):
        add(200 + i, "look_%03d" % i, "look_%03d.png" % i, 1)
    for gid in rng(401, 408) + rng(411, 418) + rng(431, 439):
        add(gid, "skin_%d" % gid, "skin_%d.png" % gid, 1)
    add(451, "dry_hair_fluffy", "dry_hair_fluffy.png", 1)
    return sorted(out, key=lambda r: r["ID"])


UNLOCK = [
    {"ID": 1, "Name": "free", "WeightMin": 0, "WeightMax": 100, "WeightConsume": 100, "WeightDefault": 100,
     "TriggerWeight": 100},
    {"ID": 2, "Name": "normal", "WeightMin": 0, "WeightMax": 100, "WeightConsume": 30, "WeightDefault": 100,
     "TriggerWeight": 50},
    {"ID": 3, "Name": "hard", "WeightMin": 0, "WeightMax": 100, "WeightConsume": 20, "WeightDefault": 100,
     "TriggerWeight": 30},
    {"ID": 4, "Name": "easy", "WeightMin": 0, "WeightMax": 100, "WeightConsume": 50, "WeightDefault": 100,
     "TriggerWeight": 50},
]

PARTICLES = [
    {"ID": 1, "Name": "btn_effect", "ResFilePath": "particle/btn_effect.plist"},
    {"ID": 2, "Name": "game_pass", "ResFilePath": "particle/game_pass.plist"},
    {"ID": 3, "Name": "unlock", "ResFilePath": "particle/unlock.plist"},
    {"ID": 4, "Name": "unlock_message", "ResFilePath": "particle/unlock_message.plist"},
]


def main():
    os.makedirs(OUT, exist_ok=True)
    write("config.json", CONFIG)
    write("static_ui.json", [{"ID": i + 1, "Name": LAYOUTS[i], "File": LAYOUT_FILES[i]} for i in range(11)])
    write("static_ui_background.json",
          [{"ID": i + 1, "Name": n, "BackgroundFlie": f} for i, (n, f) in enumerate(BACKGROUNDS)])
    write("static_role.json", [{"ID": h, "Name": "role%d" % h, "Lock": [1, 1, 0][h - 1],
                                "Res": lst([(h - 1) * 10 + k for k in range(1, 7)])} for h in (1, 2, 3)])
    write("static_item.json", item_rows())
    write("static_monster.json", [monster(t) for t in range(101)])
    write("ani.json", ani_rows())
    write("audio.json", audio_rows())
    write("particle.json", PARTICLES)
    write("static_icon_res.json", icon_rows())
    write("static_game_res.json", game_res_rows())
    write("unlock.json", UNLOCK)
    return 0


if __name__ == "__main__":
    sys.exit(main())
