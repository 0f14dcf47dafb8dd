"""The pictures the screens show, by name, with the atlas or file that holds them.

Layout files name these pictures; the generator draws them. Buttons come with
three looks: "<name>_n.png" (normal), "_p.png" (pressed), "_d.png" (disabled).
"""
import canvas as C
from canvas import Canvas
import pictures as P

# key: (label, width, height, hue)
BUTTONS = {
    # home page
    "btn_share": ("SHARE", 120, 80, 200), "btn_music_on": ("MUSIC", 96, 96, 150),
    "btn_music_off": ("MUTE", 96, 96, 0), "btn_rate": ("RATE", 120, 80, 45),
    "btn_start": ("START", 240, 100, 330), "btn_parent": ("PARENT", 140, 70, 260),
    "btn_minigame": ("GAMES", 140, 80, 100),
    # room selection, photograph, pass, message box
    "btn_home": ("HOME", 96, 96, 210), "btn_close": ("X", 72, 72, 0), "btn_email": ("EMAIL", 160, 80, 210),
    "btn_photo": ("SAVE", 160, 80, 120), "btn_again": ("AGAIN", 160, 80, 30), "btn_spa": ("SPA", 200, 80, 190),
    "btn_makeover": ("MAKEOVER", 200, 80, 320), "btn_dressup": ("DRESS UP", 200, 80, 280),
    "btn_photograph": ("PHOTO", 200, 80, 160), "btn_select": ("ROOMS", 200, 80, 60),
    "btn_ok": ("OK", 160, 72, 120), "btn_yes": ("YES", 160, 72, 120), "btn_no": ("NO", 160, 72, 0),
    "btn_free": ("FREE", 200, 72, 50), "btn_win": ("PLAY", 200, 72, 100),
    # menu frame
    "btn_menu": ("MENU", 96, 96, 300), "btn_fold": ("CLOSE", 96, 96, 300), "btn_map": ("MAP", 96, 96, 170),
    "btn_sound_on": ("SOUND", 96, 96, 150), "btn_sound_off": ("MUTE", 96, 96, 10),
    "btn_camera": ("PHOTO", 96, 96, 230), "btn_more": ("MORE", 96, 96, 70), "btn_reset": ("RESET", 96, 96, 20),
    "btn_scene": ("SCENE", 96, 96, 280), "btn_done": ("DONE", 160, 80, 120), "btn_snap": ("SNAP", 130, 110, 340),
}

# Pictures of layouts 3, 4, 8, 9, 10, 11 beside the buttons (ui_part_0).
NINE_SLICE = 96          # boards drawn nine-sliced from a small picture
NINE_INSETS = [32, 32, 32, 32]


def _words(text, w, h, hue):
    c = Canvas(w, h)
    c.fill(C.rounded_rect(1, 1, w - 1, h - 1, h * 0.45), C.hue_color(hue, value=0.9, saturation=0.7))
    c.label(text, w / 2.0, h / 2.0, w * 0.86, h * 0.7)
    return c


def _arrow(w, h, left):
    c = Canvas(w, h)
    col = C.hue_color(45, value=0.95)
    c.fill(C.circle(w / 2.0, h / 2.0, w / 2.0 - 1), C.darker(col, 0.6))
    c.fill(C.circle(w / 2.0, h / 2.0, w / 2.0 - 4), col)
    pts = [(w * 0.62, h * 0.25), (w * 0.62, h * 0.75), (w * 0.3, h * 0.5)]
    if not left:
        pts = [(w - x, y) for x, y in pts]
    c.fill(C.polygon(pts), (255, 255, 255, 255))
    return c


def _gift(w, h, hue):
    c = Canvas(w, h)
    box = C.hue_color(hue)
    c.fill(C.rounded_rect(w * 0.12, h * 0.38, w * 0.88, h * 0.95, 8), C.darker(box, 0.8))
    c.fill(C.rounded_rect(w * 0.06, h * 0.24, w * 0.94, h * 0.42, 6), box)
    c.box(w * 0.44, h * 0.24, w * 0.56, h * 0.95, (255, 235, 120, 255))
    c.fill(C.ellipse(w * 0.36, h * 0.16, w * 0.14, h * 0.1), (255, 235, 120, 255))
    c.fill(C.ellipse(w * 0.64, h * 0.16, w * 0.14, h * 0.1), (255, 235, 120, 255))
    return c


def _stars(w, h):
    c = Canvas(w, h)
    for k in range(5):
        c.fill(C.star(w * (k + 0.5) / 5.0, h / 2.0, h * 0.48, h * 0.2), (255, 200, 40, 255))
    return c


def _cross(w, h):
    c = Canvas(w, h)
    c.fill(C.circle(w / 2.0, h / 2.0, w / 2.0 - 1), (90, 90, 90, 230))
    c.fill(C.line(w * 0.3, h * 0.3, w * 0.7, h * 0.7, 6), (255, 255, 255, 255))
    c.fill(C.line(w * 0.7, h * 0.3, w * 0.3, h * 0.7, 6), (255, 255, 255, 255))
    return c


def _none_cell(w, h):
    c = Canvas(w, h)
    c.fill(C.rounded_rect(1, 1, w - 1, h - 1, 18), (250, 244, 235, 255))
    c.fill(C.ring(w / 2.0, h / 2.0, w * 0.34, w * 0.27), (200, 60, 60, 255))
    c.fill(C.line(w * 0.27, h * 0.27, w * 0.73, h * 0.73, 7), (200, 60, 60, 255))
    return c


def _lock(w, h):
    c = Canvas(w, h)
    c.fill(C.ring(w / 2.0, h * 0.38, w * 0.3, w * 0.18), (90, 90, 110, 255))
    c.fill(C.rounded_rect(w * 0.12, h * 0.42, w * 0.88, h - 1, 4), (240, 190, 40, 255))
    c.fill(C.circle(w / 2.0, h * 0.68, w * 0.09), (90, 60, 20, 255))
    return c


def _check(w, h):
    c = Canvas(w, h)
    c.fill(C.circle(w / 2.0, h / 2.0, w / 2.0 - 1), (40, 170, 70, 255))
    c.fill(C.line(w * 0.26, h * 0.52, w * 0.44, h * 0.7, 6), (255, 255, 255, 255))
    c.fill(C.line(w * 0.42, h * 0.7, w * 0.76, h * 0.32, 6), (255, 255, 255, 255))
    return c


def _dot(w, h, on):
    c = Canvas(w, h)
    c.fill(C.circle(w / 2.0, h / 2.0, w / 2.0 - 1), (255, 255, 255, 255) if on else (160, 140, 170, 200))
    if on:
        c.fill(C.circle(w / 2.0, h / 2.0, w / 2.0 - 5), (240, 90, 150, 255))
    return c


def _shadow(w, h):
    c = Canvas(w, h)
    c.fill(C.ellipse(w / 2.0, h / 2.0, w / 2.0 - 1, h / 2.0 - 1), (0, 0, 0, 80))
    return c


def _room(label, hue):
    c = Canvas(220, 220)
    col = C.hue_color(hue, value=0.9, saturation=0.6)
    c.fill(C.rounded_rect(1, 1, 219, 219, 40), C.darker(col, 0.6))
    c.fill(C.rounded_rect(6, 6, 214, 214, 35), col)
    c.label(label, 110, 110, 190, 120)
    return c


def ui_part_0():
    out = {}
    for key, (label, w, h, hue) in BUTTONS.items():
        if key in ("btn_snap",):
            continue
        for s in "npd":
            out["%s_%s.png" % (key, s)] = P.button(w, h, C.hue_color(hue, value=0.88, saturation=0.75), label, s)
    out["gift_icon.png"] = _gift(120, 120, 0)
    out["room_spa.png"] = _room("SPA", 190)
    out["room_makeover.png"] = _room("MAKE\nOVER", 320)
    out["room_dressup.png"] = _room("DRESS\nUP", 280)
    for n in range(3):
        out["role_%d.png" % (n + 1)] = _room("H%d" % (n + 1), 30 + 100 * n)
    out["board.png"] = P.nine_slice_board(NINE_SLICE, (255, 246, 236, 255), (210, 120, 150, 255))
    out["photo_frame.png"] = P.nine_slice_board(NINE_SLICE, (255, 255, 255, 40), (240, 200, 120, 255))
    out["pass_title.png"] = _words("WELL DONE", 360, 90, 330)
    out["pass_words.png"] = _words("ROOM COMPLETE", 300, 50, 45)
    out["glow.png"] = P.glow(320, (255, 230, 120, 255))
    out["rate_star.png"] = _stars(220, 44)
    out["close_cross.png"] = _cross(48, 48)
    out["arrow_left.png"] = _arrow(96, 96, True)
    out["arrow_right.png"] = _arrow(96, 96, False)
    out["gift_title.png"] = _words("GIFT", 300, 80, 0)
    out["words_choose.png"] = _words("CHOOSE ONE", 260, 44, 200)
    out["words_get.png"] = _words("YOU GOT IT", 260, 44, 120)
    out["words_empty.png"] = _words("EMPTY", 260, 44, 0)
    out["gift_box.png"] = _gift(120, 120, 280)
    out["halo.png"] = P.glow(160, (255, 250, 200, 255))
    out["unlock_placeholder.png"] = P.plate(100, 100, (240, 240, 240, 255), "?", "circle")
    out["role_shadow.png"] = _shadow(400, 60)
    return out


def ui_part_1(items):
    """Layout 7: the 63 item pictures and the menu's own pictures."""
    out = {}
    for i in range(63):
        out["item_%02d.png" % i] = P.item_picture(i, items[i]["trigger"])
    out["item_shadow.png"] = _shadow(110, 36)
    out["item_pass.png"] = _check(40, 40)
    out["dot_normal.png"] = _dot(24, 24, False)
    out["dot_selected.png"] = _dot(24, 24, True)
    out["menu_strip.png"] = P.nine_slice_board(NINE_SLICE, (255, 236, 246, 235), (220, 130, 170, 255))
    out["menu_strip_dressup.png"] = P.nine_slice_board(NINE_SLICE, (236, 246, 255, 235), (130, 150, 220, 255))
    out["cell_none.png"] = _none_cell(*P.G.ICON_SIZE)
    out["lock.png"] = _lock(32, 32)
    for key in ("btn_snap",):
        label, w, h, hue = BUTTONS[key]
        for s in "npd":
            out["%s_%s.png" % (key, s)] = P.button(w, h, C.hue_color(hue, value=0.88, saturation=0.75), label, s)
    return out


def loading_pictures():
    """Layouts 1 and 2 are built before the atlases: files only."""
    out = {}
    c = Canvas(256, 384)
    c.vgradient((255, 214, 232, 255), (190, 120, 200, 255))
    c.label("LOADING", 128, 120, 220, 60, (255, 255, 255, 255), (150, 60, 130, 255))
    out["ui/loading/loading.png"] = c
    c = Canvas(360, 120)
    c.fill(C.rounded_rect(1, 1, 359, 119, 40), (120, 50, 110, 200))
    c.label("VELMORA", 180, 60, 300, 60, (255, 255, 255, 255), (80, 30, 70, 255))
    out["ui/loading/loading_bg.png"] = c
    c = Canvas(20, 20)
    c.fill(C.circle(10, 10, 9), (255, 255, 255, 255))
    out["ui/loading/dot.png"] = c
    c = Canvas(640, 960)
    c.vgradient((250, 240, 250, 255), (210, 190, 230, 255))
    c.label("LOGO", 320, 480, 500, 200, (255, 255, 255, 255), (140, 80, 150, 255))
    out["game/logo_screen.png"] = c
    c = Canvas(160, 80)
    c.fill(C.rounded_rect(1, 1, 159, 79, 20), (255, 255, 255, 200))
    c.label("VELMORA", 80, 40, 140, 50, (220, 80, 140, 255), (255, 255, 255, 255))
    out["snapshot/logo.png"] = c
    return out


def star_burst(size, color, points=8):
    c = Canvas(size, size)
    r = size / 2.0
    c.fill(C.star(r, r, r - 1, r * 0.45, points, turn=-90), color)
    c.fill(C.circle(r, r, r * 0.3), C.lighter(color, 0.6))
    return c


def ring_picture(size, color, width):
    c = Canvas(size, size)
    r = size / 2.0
    c.fill(C.ring(r, r, r - 1, r - 1 - width), color)
    return c

