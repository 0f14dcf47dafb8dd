"""Everything of the three mini-games at their fixed paths under Minigames/.

Layouts (pictures are files, no atlas frames), the three atlases the games load
themselves, the two armatures, the fixed pictures and the number atlas.
"""
import armatures as ARM
import canvas as C
from canvas import Canvas
import layouts as L
import pictures as P

W, H = 640, 960
TOP = 100  # the top bar's height
NUM_CHARS = "0123456789:"
NUM_W, NUM_H = 24, 32

GAMES = [("HitMouse", "hitmouse", "MOUSE", 30), ("FindCat", "findcat", "CAT", 200),
         ("Fishing", "fishing", "FISH", 190)]


def _plate(w, h, hue, label, value=0.9, sat=0.6, radius=None):
    c = Canvas(w, h)
    col = C.hue_color(hue, value=value, saturation=sat)
    r = min(w, h) * 0.25 if radius is None else radius
    c.fill(C.rounded_rect(1, 1, w - 1, h - 1, r), C.darker(col, 0.6))
    c.fill(C.rounded_rect(4, 4, w - 4, h - 4, max(0, r - 3)), col)
    if label:
        c.label(label, w / 2.0, h / 2.0, w * 0.84, h * 0.6)
    return c


def _sky_gradient(w, h, top, bottom, label=None):
    c = Canvas(w, h)
    c.vgradient(top, bottom)
    if label:
        c.label(label, w / 2.0, h / 2.0, w * 0.6, 80, (255, 255, 255, 200), C.darker(bottom, 0.6))
    return c


def _num_atlas():
    c = Canvas(NUM_W * len(NUM_CHARS), NUM_H)
    for k, ch in enumerate(NUM_CHARS):
        c.text(ch, k * NUM_W + NUM_W / 2.0, NUM_H / 2.0, 3, (255, 255, 255, 255), (60, 40, 20, 255))
    return c


def _star_coin(size):
    c = Canvas(size, size)
    r = size / 2.0
    c.fill(C.circle(r, r, r - 1), (200, 140, 20, 255))
    c.fill(C.circle(r, r, r - 3), (255, 210, 60, 255))
    c.fill(C.star(r, r, r * 0.7, r * 0.3), (255, 250, 200, 255))
    return c


def _clock(size):
    c = Canvas(size, size)
    r = size / 2.0
    c.fill(C.circle(r, r, r - 1), (60, 90, 160, 255))
    c.fill(C.circle(r, r, r - 4), (245, 245, 255, 255))
    c.fill(C.line(r, r, r, r * 0.35, 3), (40, 40, 40, 255))
    c.fill(C.line(r, r, r * 1.45, r, 3), (40, 40, 40, 255))
    return c


def files():
    """Pictures at fixed or layout-named paths."""
    out = {}
    com = "Minigames/Common/"
    out[com + "num_atlas.png"] = _num_atlas()
    out[com + "ui_minigame_floor_stars.png"] = _star_coin(40)
    out[com + "mini_ui_info_time.png"] = _clock(44)
    for k, label in (("03", "3"), ("02", "2"), ("01", "1"), ("go", "GO")):
        out[com + "countdown_%s.png" % k] = _plate(120, 120, 50 if k != "go" else 120, label, 1.0, 0.7, radius=60)
    out[com + "mini_bg.png"] = _sky_gradient(320, 480, (255, 236, 210, 255), (250, 170, 120, 255), "MINI GAMES")
    out[com + "mini_loading.png"] = _plate(300, 100, 20, "LOADING")
    dot = Canvas(16, 16)
    dot.fill(C.circle(8, 8, 7), (255, 255, 255, 255))
    out[com + "mini_dot.png"] = dot
    out[com + "mini_coin_bg.png"] = _plate(200, 60, 45, "COINS")
    bar = Canvas(64, TOP)
    bar.vgradient((120, 70, 160, 255), (80, 40, 120, 255))
    out[com + "mini_bar.png"] = bar
    out[com + "mini_preview_frame.png"] = _plate(480, 520, 280, "", 0.95, 0.3)
    board = P.nine_slice_board(96, (255, 246, 236, 255), (150, 90, 170, 255))
    out[com + "mini_board.png"] = board
    out[com + "mini_title_pause.png"] = _plate(300, 70, 200, "PAUSED")
    out[com + "mini_title_success.png"] = _plate(300, 70, 120, "YOU WIN")
    out[com + "mini_title_fail.png"] = _plate(300, 70, 0, "TRY AGAIN")
    out[com + "mini_score_bg.png"] = _plate(360, 130, 40, "", 0.98, 0.2)
    out[com + "mini_bonus.png"] = _star_coin(50)
    tgt = Canvas(50, 50)
    tgt.fill(C.ring(25, 25, 24, 16), (220, 50, 50, 255))
    tgt.fill(C.circle(25, 25, 8), (220, 50, 50, 255))
    out[com + "mini_target.png"] = tgt
    for key, label, hue, w, h in (("close", "X", 0, 80, 80), ("start", "START", 120, 160, 80),
                                  ("pause", "II", 200, 80, 80), ("restart", "AGAIN", 40, 140, 70),
                                  ("quit", "QUIT", 0, 140, 70), ("resume", "GO", 120, 80, 80),
                                  ("retry", "RETRY", 40, 140, 70)):
        for s in "npd":
            out[com + "mini_btn_%s_%s.png" % (key, s)] = P.button(w, h, C.hue_color(hue, value=0.88, saturation=0.75),
                                                                  label, s)
    out["Minigames/Fishing/fishrope.png"] = _rope()
    for folder, stem, label, hue in GAMES:
        d = "Minigames/%s/" % folder
        game_image = "mini_game_fishingt.png" if stem == "fishing" else "mini_game_%s.png" % stem
        out[d + game_image] = _plate(160, 160, hue, label, radius=30)
        out[d + "ui_name_%s.png" % stem] = _plate(360, 80, hue, label + " GAME", 1.0, 0.5)
        out[d + "mini_preview_%s.png" % stem] = _sky_gradient(400, 400, C.hue_color(hue, 1.0, 0.3),
                                                               C.hue_color(hue, 0.7, 0.7), label)
    out["Minigames/FindCat/findcat_bg.png"] = _sky_gradient(320, 480, (230, 240, 255, 255), (150, 170, 220, 255))
    field = Canvas(320, 820)
    field.vgradient((120, 200, 100, 255), (70, 150, 60, 255))
    for k in range(1, 4):
        field.box(k * 80 - 1, 0, k * 80 + 1, 820, (60, 120, 50, 255))
    out["Minigames/HitMouse/hitmouse_field.png"] = field
    out["Minigames/HitMouse/hitmouse_house.png"] = _plate(320, 140, 20, "HOUSE", 0.8, 0.6, radius=10)
    line = Canvas(320, 6)
    line.box(0, 0, 320, 6, (255, 255, 255, 200))
    out["Minigames/HitMouse/hitmouse_line.png"] = line
    lanes = Canvas(560, 100)
    for k in range(4):
        lanes.fill(C.rounded_rect(k * 140 + 3, 2, k * 140 + 137, 98, 12), (255, 255, 255, 50 if k % 2 else 80))
    out["Minigames/HitMouse/hitmouse_board.png"] = lanes
    out["Minigames/Fishing/fishing_sea.png"] = _sky_gradient(320, 700, (70, 160, 220, 255), (20, 60, 130, 255))
    out["Minigames/Fishing/fishing_sky.png"] = _sky_gradient(640, 300, (150, 210, 255, 255), (225, 245, 255, 255))
    return out


def _rope():
    c = Canvas(8, 4)
    c.box(0, 0, 8, 4, (120, 90, 50, 255))
    c.box(1, 1, 7, 3, (190, 150, 90, 255))
    return c


# ---- atlases ------------------------------------------------------------------------------

def _text_tag(w, h, text, col):
    c = Canvas(w, h)
    c.fill(C.rounded_rect(1, 1, w - 1, h - 1, h * 0.4), (255, 255, 255, 220))
    c.label(text, w / 2.0, h / 2.0, w * 0.9, h * 0.75, col, (255, 255, 255, 255))
    return c


def _cat():
    c = Canvas(100, 90)
    fur = (240, 170, 80, 255)
    c.fill(C.polygon([(14, 38), (22, 4), (44, 26)]), fur)
    c.fill(C.polygon([(86, 38), (78, 4), (56, 26)]), fur)
    c.fill(C.ellipse(50, 52, 42, 36), fur)
    for x in (35, 65):
        c.fill(C.ellipse(x, 46, 7, 9), (40, 40, 40, 255))
    c.fill(C.polygon([(44, 60), (56, 60), (50, 67)]), (230, 110, 130, 255))
    return c


def _mouse(hue, label):
    c = Canvas(90, 120)
    body = C.hue_color(hue, value=0.75, saturation=0.35)
    for x in (24, 66):
        c.fill(C.circle(x, 22, 18), body)
        c.fill(C.circle(x, 22, 10), (255, 190, 200, 255))
    c.fill(C.ellipse(45, 70, 36, 46), body)
    for x in (34, 56):
        c.fill(C.circle(x, 52, 5), (30, 30, 30, 255))
    c.label(label, 45, 92, 70, 26)
    return c


def _fish(k, w, h):
    c = Canvas(w, h)
    col = C.hue_color(k * 40 + 10, value=0.95, saturation=0.8)
    c.fill(C.polygon([(w * 0.78, h * 0.5), (w - 1, 2), (w - 1, h - 2)]), C.darker(col, 0.75))
    c.fill(C.ellipse(w * 0.42, h * 0.5, w * 0.4, h * 0.45), col)
    c.fill(C.circle(w * 0.18, h * 0.42, max(3, h * 0.08)), (30, 30, 30, 255))
    c.label("F%d" % (k + 1), w * 0.45, h * 0.55, w * 0.4, h * 0.45)
    return c


FISH_SIZES = [(110, 60), (90, 50), (100, 90), (120, 64), (130, 70), (110, 60), (120, 66), (100, 86), (140, 80)]


def find_cat_frames():
    out = {}
    box = Canvas(150, 110)
    box.fill(C.rounded_rect(1, 1, 149, 109, 10), (170, 110, 60, 255))
    box.fill(C.frame(8, 8, 142, 102, 4), (120, 70, 30, 255))
    out["findcat_box.png"] = box
    lid = Canvas(160, 40)
    lid.fill(C.rounded_rect(1, 1, 159, 39, 10), (200, 140, 80, 255))
    out["findcat_lid.png"] = lid
    out["findcat_cat.png"] = _cat()
    out["findcat_empty.png"] = _text_tag(100, 50, "EMPTY", (120, 120, 120, 255))
    cross = Canvas(90, 90)
    cross.fill(C.line(12, 12, 78, 78, 14), (220, 40, 40, 255))
    cross.fill(C.line(78, 12, 12, 78, 14), (220, 40, 40, 255))
    out["findcat_cross.png"] = cross
    return out


def hit_mouse_frames():
    out = {}
    for n, hue in (("2s", 0), ("5s", 20), ("10s", 340)):
        out["ani_suzi_%s.png" % n] = _text_tag(80, 40, "-" + n.upper(), C.hue_color(hue))
    hammer = Canvas(110, 80)
    hammer.fill(C.rect(48, 30, 62, 80), (150, 100, 60, 255))
    hammer.fill(C.rounded_rect(5, 2, 105, 40, 10), (200, 60, 60, 255))
    out["hitmouse_hammer.png"] = hammer
    out["hitmouse_mouse_normal.png"] = _mouse(30, "N")
    out["hitmouse_mouse_turn.png"] = _mouse(200, "T")
    out["hitmouse_mouse_fast.png"] = _mouse(300, "F")
    dizzy = Canvas(70, 30)
    for k in range(3):
        dizzy.fill(C.star(12 + k * 23, 15, 12, 5), (255, 230, 60, 255))
    out["hitmouse_dizzy.png"] = dizzy
    return out


def fishing_frames():
    out = {}
    boat = Canvas(200, 100)
    boat.fill(C.polygon([(2, 50), (198, 50), (160, 98), (40, 98)]), (170, 90, 50, 255))
    boat.fill(C.rect(96, 4, 104, 50), (110, 70, 40, 255))
    boat.fill(C.polygon([(104, 6), (150, 44), (104, 44)]), (250, 250, 250, 255))
    out["fishing_ani_chuang.png"] = boat
    hook = Canvas(24, 32)
    hook.fill(C.ring(12, 20, 10, 6), (90, 90, 100, 255))
    hook.fill(C.rect(10, 0, 14, 20), (90, 90, 100, 255))
    out["fishing_ani_hook.png"] = hook
    for k, (w, h) in enumerate(FISH_SIZES):
        out["fishing_ani_fiah_%02d.png" % (k + 1)] = _fish(k, w, h)
    out["fish_attack_effect.png"] = P.glow(80, (255, 80, 60, 255))
    for name, text, hue in (("fish_sub_5s.png", "-5S", 0), ("fish_sub_10s.png", "-10S", 350),
                            ("fish_add_5s.png", "+5S", 120), ("fish_add_10s.png", "+10S", 140)):
        out[name] = _text_tag(80, 40, text, C.hue_color(hue))
    for k in range(6):
        for stem, hue in (("zengyi", 120), ("jianyi", 0)):
            c = Canvas(60, 60)
            r = 10 + k * 4
            c.fill(C.ring(30, 30, r, max(1, r - 5)), C.hue_color(hue, alpha=255 - k * 35))
            out["fish_ani_%s_%02d.png" % (stem, k + 1)] = c
    return out


# ---- armatures ----------------------------------------------------------------------------

def find_cat_armature():
    d, b, k, t, m = ARM.display, ARM.bone, ARM.key, ARM.track, ARM.movement
    bones = [b("cat", [d("findcat_cat.png")], y=10, z=0), b("empty", [d("findcat_empty.png")], y=10, z=1),
             b("cross", [d("findcat_cross.png")], y=10, z=2), b("box", [d("findcat_box.png")], y=-20, z=3),
             b("lid", [d("findcat_lid.png")], y=50, z=4)]

    def look(inside, frames, keep_open):
        others = [n for n in ("cat", "empty", "cross") if n != inside]
        lid_keys = [k(0, y=50, rotation=0), k(8, y=110, rotation=-20)]
        lid_keys += [k(frames - 1, y=110, rotation=-20)] if keep_open else [k(28, y=110, rotation=-20),
                                                                           k(frames - 1, y=50, rotation=0)]
        tracks = [t("lid", *lid_keys),
                  t(inside, k(0, display=0, y=-10, opacity=0), k(10, display=0, y=40, opacity=255),
                    k(frames - 1, display=0, y=40 if keep_open else -10, opacity=255 if keep_open else 0))]
        tracks += [t(o, k(0, display=-1)) for o in others]
        return tracks

    hidden = [t(n, k(0, display=-1)) for n in ("cat", "empty", "cross")]
    movements = [
        m("show_cat", 40, False, look("cat", 40, False)),
        m("show_empty", 40, False, look("empty", 40, False)),
        m("idle", 30, True, hidden + [t("box", k(0, scaleY=1), k(15, scaleY=0.97), k(29, scaleY=1))]),
        m("shake", 12, True, hidden + [t("box", k(0, rotation=-4), k(6, rotation=4), k(11, rotation=-4)),
                                       t("lid", k(0, rotation=-4), k(6, rotation=4), k(11, rotation=-4))]),
        m("open_cat", 30, False, look("cat", 30, True)),
        m("open_empty", 30, False, look("empty", 30, True)),
        m("open_wrong", 30, False, look("cross", 30, True)),
    ]
    return ARM.document(["Minigames/FindCat/FindCatAni.plist"], ARM.armature("FindCatAni", (150, 150), bones, movements))


def hit_mouse_armature():
    d, b, k, t, m = ARM.display, ARM.bone, ARM.key, ARM.track, ARM.movement
    names = ["hammer", "mouse_normal", "mouse_turn", "mouse_fast", "dizzy"]
    bones = [b("hammer", [d("hitmouse_hammer.png")], y=40, z=2), b("mouse_normal", [d("hitmouse_mouse_normal.png")]),
             b("mouse_turn", [d("hitmouse_mouse_turn.png")]), b("mouse_fast", [d("hitmouse_mouse_fast.png")]),
             b("dizzy", [d("hitmouse_dizzy.png")], y=60, z=3)]

    def only(shown, *tracks):
        return [t(n, k(0, display=-1)) for n in names if n not in shown] + list(tracks)

    def run(bone, frames):
        half = frames // 2
        return only([bone], t(bone, k(0, display=0, y=0, rotation=-5), k(half, display=0, y=6, rotation=5),
                              k(frames - 1, display=0, y=0, rotation=-5)))

    def die(bone):
        return only([bone, "dizzy"], t(bone, k(0, display=0, scaleY=1, opacity=255), k(8, display=0, scaleY=0.6),
                                       k(19, display=0, scaleY=0.5, opacity=0)),
                    t("dizzy", k(0, display=0, rotation=0), k(19, display=0, rotation=180)))

    movements = [
        m("hammer_hit", 10, False, only(["hammer"], t("hammer", k(0, display=0, rotation=0, y=40),
                                                      k(4, display=0, rotation=-70, y=-20),
                                                      k(9, display=0, rotation=0, y=40)))),
        m("hammer_idle", 30, True, only(["hammer"], t("hammer", k(0, display=0, y=40), k(15, display=0, y=46),
                                                      k(29, display=0, y=40)))),
        m("turn_run", 12, True, run("mouse_turn", 12)),
        m("turn_die", 20, False, die("mouse_turn")),
        m("fast_run", 8, True, run("mouse_fast", 8)),
        m("fast_die", 20, False, die("mouse_fast")),
        m("normal_run", 16, True, run("mouse_normal", 16)),
        m("normal_die", 20, False, die("mouse_normal")),
    ]
    return ARM.document(["Minigames/HitMouse/hitmouse.plist"], ARM.armature("HitMouseAni", (90, 120), bones, movements))


# ---- layouts ------------------------------------------------------------------------------

def _atlas_label(name, pos, text="0"):
    return {"kind": "TextAtlas", "name": name, "position": list(pos), "text": text,
            "charMap": "Minigames/Common/num_atlas.png", "itemWidth": NUM_W, "itemHeight": NUM_H,
            "startChar": ord(NUM_CHARS[0])}


def _file(name):
    return L.file(name)


def _button(b, name, key, pos, size):
    base = "Minigames/Common/mini_btn_%s_" % key
    return {"kind": "Button", "name": name, "position": list(pos), "size": list(size),
            "normal": _file(base + "n.png"), "pressed": _file(base + "p.png"), "disabled": _file(base + "d.png")}


def _top_bar(b, first_label, with_time):
    bar = b.image("Img_Bar_Bg", _file("Minigames/Common/mini_bar.png"), (0, 0), anchor=[0, 0])
    kids = [bar, _button(b, "Button_Pause", "pause", (600, 50), (80, 80)),
            _atlas_label(first_label, (110, 50), "2:00" if with_time else "1"),
            _atlas_label("Label_Coin", (300, 50)), _atlas_label("Label_Target", (470, 50))]
    return b.panel("Panel_Top", (0, H - TOP), (W, TOP), children=kids)


def layouts(b):
    out = {}
    root = lambda name, kids: L.document(b.panel(name, (0, 0), (W, H), children=kids))  # noqa: E731
    dots = [b.image("Image_Loading_Dot%d" % k, _file("Minigames/Common/mini_dot.png"), (100 + 50 * (k - 1), -20))
            for k in (1, 2, 3)]
    out["Minigames/Mini_UI_Loading.json"] = root("Mini_UI_Loading", [
        b.image("Image_Bg", _file("Minigames/Common/mini_bg.png"), (320, 480)),
        b.image("Image_Loading", _file("Minigames/Common/mini_loading.png"), (320, 480), children=dots)])
    row = b.panel("Panel_Row", (0, 0), (W, 300), children=[
        b.image("Item_%d" % (k + 1), _file(img), (x, 150), touchEnabled=True)
        for k, (x, img) in enumerate([(128, "Minigames/HitMouse/mini_game_hitmouse.png"),
                                      (320, "Minigames/FindCat/mini_game_findcat.png"),
                                      (512, "Minigames/Fishing/mini_game_fishingt.png")])])
    bar = b.image("Image_Bar", _file("Minigames/Common/mini_bar.png"), (0, H - TOP), anchor=[0, 0])
    out["Minigames/Mini_UI_List.json"] = root("Mini_UI_List", [
        b.image("Image_Bg", _file("Minigames/Common/mini_bg.png"), (320, 480)),
        b.image("Image_CoinBg", _file("Minigames/Common/mini_coin_bg.png"), (320, 820)),
        {"kind": "ListView", "name": "ListView_Items", "position": [0, 0], "anchor": [0, 0], "size": [W, H - TOP],
         "direction": "vertical", "innerSize": [W, H - TOP], "clip": True, "children": [row]},
        bar,
        b.panel("Panel_Top", (0, H - TOP), (W, TOP), children=[_button(b, "Button_Close", "close", (590, 50), (80, 80))]),
    ])
    out["Minigames/Mini_UI_Select.json"] = root("Mini_UI_Select", [
        b.image("Image_Bg", _file("Minigames/Common/mini_bg.png"), (320, 480)),
        b.image("Image_Preview", _file("Minigames/Common/mini_preview_frame.png"), (320, 430), children=[
            b.image("Image_Game", _file("Minigames/HitMouse/mini_preview_hitmouse.png"), (240, 280))]),
        b.image("Image_Name_Title", _file("Minigames/HitMouse/ui_name_hitmouse.png"), (320, 780)),
        dict(bar),
        b.panel("Panel_Top", (0, H - TOP), (W, TOP), children=[_button(b, "Button_Start", "start", (550, 50), (160, 80))]),
    ])

    def board(top, bottom):
        return b.panel("Img_Center", (320, 480), (420, 400), anchor=(0.5, 0.5), children=[
            b.panel("Panel_Board", (210, 200), (420, 400), anchor=(0.5, 0.5),
                    background={"image": _file("Minigames/Common/mini_board.png"), "insets": [32, 32, 32, 32]},
                    children=[b.panel("Panel_Board_Top", (0, 200), (420, 200), anchor=(0, 0), children=top),
                              b.panel("Panel_Board_Bottom", (0, 0), (420, 200), anchor=(0, 0), children=bottom)])])

    out["Minigames/Mini_Game_Pause.json"] = L.document(b.panel("Mini_Game_Pause", (0, 0), (W, H), children=[board(
        [b.image("Img_Title", _file("Minigames/Common/mini_title_pause.png"), (210, 110))],
        [_button(b, "Button_Restart", "restart", (110, 110), (140, 70)),
         _button(b, "Button_Quit", "quit", (310, 110), (140, 70)),
         _button(b, "Button_Close", "resume", (370, 330), (80, 80))])]))
    out["Minigames/Mini_Game_GameOver.json"] = L.document(b.panel("Mini_Game_GameOver", (0, 0), (W, H), children=[board(
        [b.image("Img_Success_Title", _file("Minigames/Common/mini_title_success.png"), (210, 110)),
         b.image("Img_Fail_Title", _file("Minigames/Common/mini_title_fail.png"), (210, 110))],
        [b.image("Img_Board_Bg", _file("Minigames/Common/mini_score_bg.png"), (210, 140)),
         b.image("Img_Bonus", _file("Minigames/Common/mini_bonus.png"), (120, 170)),
         _atlas_label("Label_Ticket_1", (240, 170)), _atlas_label("Label_Ticket_2", (240, 170)),
         b.image("Img_Target", _file("Minigames/Common/mini_target.png"), (120, 110)),
         _atlas_label("Label_Ticket_3", (240, 110)),
         _button(b, "Button_Retry", "retry", (110, 40), (140, 70)),
         _button(b, "Button_Quit", "quit", (310, 40), (140, 70))])]))
    out["Minigames/Mini_Game_FindCat.json"] = root("Mini_Game_FindCat", [
        b.panel("Panel_Game", (0, 0), (W, H), children=[
            b.image("Image_Bg", _file("Minigames/FindCat/findcat_bg.png"), (320, 480)),
            _top_bar(b, "Label_Round", False)])])
    out["Minigames/Mini_Game_HitMouse.json"] = root("Mini_Game_HitMouse", [
        b.panel("Panel_Game", (0, 0), (W, H), children=[
            b.image("Image_Bg", _file("Minigames/HitMouse/hitmouse_field.png"), (0, 0), anchor=[0, 0]),
            b.image("Image_House", _file("Minigames/HitMouse/hitmouse_house.png"), (320, H), anchor=[0.5, 1]),
            b.image("Image_Board", _file("Minigames/HitMouse/hitmouse_board.png"), (320, 590)),
            b.image("Image_Line", _file("Minigames/HitMouse/hitmouse_line.png"), (320, 590)),
            _top_bar(b, "Label_Time", True)])])
    out["Minigames/Mini_Game_Fishing.json"] = root("Mini_Game_Fishing", [
        b.image("Image_Sea", _file("Minigames/Fishing/fishing_sea.png"), (0, 0), anchor=[0, 0]),
        b.image("Image_Sky", _file("Minigames/Fishing/fishing_sky.png"), (0, H), anchor=[0, 1]),
        _top_bar(b, "Label_Time", True)])
    return out


def make(pack):
    for path, c in sorted(files().items()):
        pack.picture(path, c)
    for key, plist, texture, frames in (
            ("findcat", "Minigames/FindCat/FindCatAni.plist", "FindCatAni.png", find_cat_frames()),
            ("hitmouse", "Minigames/HitMouse/hitmouse.plist", "hitmouse.png", hit_mouse_frames()),
            ("fishing", "Minigames/Fishing/Fishing.plist", "Fishing.png", fishing_frames())):
        pack.atlas(key, plist, texture)
        for name, c in frames.items():
            pack.frame(key, name, c)
    pack.json("Minigames/FindCat/FindCatAni.json", find_cat_armature())
    pack.json("Minigames/HitMouse/HitMouseAni.json", hit_mouse_armature())
    b = L.Builder(pack.size_of)
    for path, doc in layouts(b).items():
        pack.json(path, doc)

