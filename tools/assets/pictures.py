"""Every picture of the pack: placeholder art drawn from shapes, colours and labels.

Items: a shape by room in the item's own colour (hue = type x 137.5 degrees),
"I<type>" in the centre and the trigger rectangle outlined. Targets: circles for
marks to remove, translucent rectangles for zones to paint, rounded rectangles
for pieces to put on, in hue = type x 137.5 + 60 degrees, with "T<type>".
Variants: icons "V<id>", looks "L<id>", skins "S<id>", board graphics "G<id>".
"""
import math

import canvas as C
from canvas import Canvas
import geometry as G

WHITE = (255, 255, 255, 255)
INK = (40, 40, 40, 255)


def item_color(i, alpha=255):
    return C.hue_color(i * 137.5, alpha=alpha)


def target_color(t, alpha=255):
    return C.hue_color(t * 137.5 + 60, alpha=alpha)


def variant_color(base_hue, v, alpha=255):
    # Neighbouring variants differ in brightness and a little in hue.
    return C.hue_color(base_hue + 23 * v, value=0.95 - 0.09 * (v % 4), saturation=0.85, alpha=alpha)


# ---- generic looks -----------------------------------------------------------------------

def plate(w, h, color, label, shape="rounded", alpha=None, label_box=None, outline=True):
    c = Canvas(w, h)
    col = color if alpha is None else (color[0], color[1], color[2], alpha)
    m = 1.0
    if shape == "rounded":
        c.fill(C.rounded_rect(m, m, w - m, h - m, min(w, h) * 0.22), col)
        if outline:
            c.fill(C.spans_minus(C.rounded_rect(m, m, w - m, h - m, min(w, h) * 0.22),
                                 C.rounded_rect(m + 3, m + 3, w - m - 3, h - m - 3, min(w, h) * 0.22 - 3)),
                   C.darker(col, 0.6))
    elif shape == "circle":
        c.fill(C.ellipse(w / 2.0, h / 2.0, w / 2.0 - m, h / 2.0 - m), col)
        if outline:
            c.fill(C.spans_minus(C.ellipse(w / 2.0, h / 2.0, w / 2.0 - m, h / 2.0 - m),
                                 C.ellipse(w / 2.0, h / 2.0, w / 2.0 - m - 3, h / 2.0 - m - 3)), C.darker(col, 0.6))
    elif shape == "rect":
        c.box(0, 0, w, h, col)
        if outline:
            c.fill(C.frame(0, 0, w, h, 2), C.darker(col, 0.6, ) if alpha is None else (60, 60, 60, 200))
    elif shape == "diamond":
        c.fill(C.polygon([(w / 2.0, m), (w - m, h / 2.0), (w / 2.0, h - m), (m, h / 2.0)]), col)
    if label:
        bw, bh = label_box or (w * 0.8, h * 0.7)
        c.label(label, w / 2.0, h / 2.0, bw, bh)
    return c


def button(w, h, color, label, state):
    """Normal, pressed (darker, shifted) and disabled (grey) looks of a button."""
    col = {"n": color, "p": C.darker(color, 0.7), "d": C.grey(color)}[state]
    c = Canvas(w, h)
    r = min(w, h) * 0.3
    c.fill(C.rounded_rect(1, 3, w - 1, h - 1, r), C.darker(col, 0.55))
    dy = 2 if state == "p" else 0
    c.fill(C.rounded_rect(1, 1 + dy, w - 1, h - 4 + dy, r), col)
    c.fill(C.rounded_rect(6, 5 + dy, w - 6, h * 0.45 + dy, r * 0.7), C.lighter(col, 0.3))
    c.label(label, w / 2.0, (h - 3) / 2.0 + dy, w * 0.82, h * 0.6,
            WHITE if state != "d" else (230, 230, 230, 255), C.darker(col, 0.45))
    return c


def nine_slice_board(size, color, border):
    c = Canvas(size, size)
    c.fill(C.rounded_rect(1, 1, size - 1, size - 1, size * 0.3), border)
    c.fill(C.rounded_rect(7, 7, size - 7, size - 7, size * 0.24), color)
    return c


def glow(size, color):
    c = Canvas(size, size)
    r = size / 2.0
    for k in range(12):
        a = math.radians(k * 30)
        b = math.radians(k * 30 + 12)
        c.fill(C.polygon([(r, r), (r + r * math.cos(a), r + r * math.sin(a)), (r + r * math.cos(b), r + r * math.sin(b))]),
               (color[0], color[1], color[2], 90))
    c.soft_disc(r, r, r * 0.55, (color[0], color[1], color[2], 200), hard=0.2)
    return c


def soft_brush(size, alpha=255):
    c = Canvas(size, size)
    c.soft_disc(size / 2.0, size / 2.0, size / 2.0, (255, 255, 255, alpha), hard=0.35)
    return c


def gradient_background(w, h, k, label):
    top = C.hue_color(k * 47 + 190, value=0.98, saturation=0.25)
    bottom = C.hue_color(k * 47 + 230, value=0.62, saturation=0.55)
    c = Canvas(w, h)
    c.vgradient(top, bottom)
    # A floor line and a few soft circles, so that scaling and centring show.
    c.box(0, int(h * 0.78), w, int(h * 0.78) + 4, C.darker(bottom, 0.8))
    for j in range(5):
        c.fill(C.circle(60 + j * 130, 140 + (j % 2) * 60, 34), (255, 255, 255, 60))
    c.label(label, w / 2.0, h * 0.12, w * 0.5, 140, (255, 255, 255, 230), C.darker(bottom, 0.6))
    return c


# ---- the heroines ------------------------------------------------------------------------

HEROINE_SKIN = [(255, 214, 186, 255), (236, 188, 150, 255), (198, 142, 104, 255)]
HEROINE_HAIR = [(120, 70, 40, 255), (40, 30, 30, 255), (230, 190, 90, 255)]
HEROINE_TOP = [C.hue_color(330), C.hue_color(200), C.hue_color(120)]


def heroine(n, dressed):
    """Body picture of heroine n (0-2), 520 x 760; the dress body is a full figure."""
    w, h = G.HEROINE
    c = Canvas(w, h)
    skin, hair, top = HEROINE_SKIN[n], HEROINE_HAIR[n], HEROINE_TOP[n]

    def Y(y):  # heroine coordinates (y up) to pixel rows
        return h - y

    c.fill(C.ellipse(260, Y(600), 190, 170), hair)                       # hair behind the head
    if dressed:
        c.fill(C.polygon([(150, Y(290)), (370, Y(290)), (400, Y(140)), (120, Y(140))]), top)  # body
        c.fill(C.polygon([(150, Y(150)), (250, Y(150)), (240, Y(50)), (170, Y(50))]), skin)     # legs
        c.fill(C.polygon([(270, Y(150)), (370, Y(150)), (350, Y(50)), (280, Y(50))]), skin)
        c.fill(C.ellipse(200, Y(35), 50, 22), C.darker(top, 0.6))                              # feet
        c.fill(C.ellipse(320, Y(35), 50, 22), C.darker(top, 0.6))
        c.fill(C.line(150, Y(280), 90, Y(130), 34), skin)                                       # arms
        c.fill(C.line(370, Y(280), 430, Y(130), 34), skin)
    else:
        c.fill(C.polygon([(110, Y(280)), (410, Y(280)), (470, Y(0)), (50, Y(0))]), skin)      # shoulders
        c.fill(C.polygon([(90, Y(190)), (430, Y(190)), (480, Y(0)), (40, Y(0))]), (250, 250, 250, 255))  # towel
        c.fill(C.frame(40, Y(190), 480, Y(0), 3), (210, 210, 210, 255))
    c.fill(C.rect(220, Y(330), 300, Y(250)), skin)                         # neck
    c.fill(C.ellipse(260, Y(440), 135, 165), skin)                         # face
    c.fill(C.ellipse(260, Y(640), 150, 80), hair)                          # fringe
    for ex in (205, 315):                                                  # eyes
        c.fill(C.ellipse(ex, Y(470), 26, 13), WHITE)
        c.fill(C.circle(ex, Y(470), 9), (70, 90, 140, 255))
    c.fill(C.ellipse(260, Y(340), 36, 12), (210, 110, 120, 255))           # mouth
    c.label("H%d" % (n + 1), 260, Y(210 if dressed else 120), 160, 70, WHITE, C.darker(top if dressed else hair, 0.6))
    return c


def eye_bags(n):
    w, h = G.TARGETS[68][2:]
    c = Canvas(w, h)
    col = (120, 80, 130, 210) if n == 0 else ((100, 70, 90, 210) if n == 1 else (90, 60, 60, 210))
    c.fill(C.ellipse(60, 55, 52, 26), col)
    c.fill(C.ellipse(180, 55, 52, 26), col)
    c.label("T68 H%d" % (n + 1), w / 2.0, 20, w * 0.7, 26)
    return c


def role_frame(n, what):
    if what == "closed_eyes":
        w, h = G.TARGETS[65][2:]
        c = Canvas(w, h)
        skin = HEROINE_SKIN[n]
        for ex in (55, 165):
            c.fill(C.ellipse(ex, h / 2.0, 34, 18), C.darker(skin, 0.92))
            c.fill(C.line(ex - 30, h / 2.0, ex + 30, h / 2.0 + 2, 5), INK)
        c.label("T65 H%d" % (n + 1), w / 2.0, 12, w * 0.6, 20)
        return c
    c = Canvas(40, 40)
    if what == "pimple":
        c.fill(C.circle(20, 20, 18), (225, 70, 70, 255))
        c.fill(C.circle(15, 15, 5), (255, 170, 170, 255))
    else:
        c.fill(C.circle(20, 20, 16), (180, 110, 100, 170))
    c.label(str(n + 1), 20, 22, 24, 20)
    return c


# ---- items and targets -------------------------------------------------------------------

def item_picture(i, trigger, room=None, color=None, label=None):
    w, h = G.item_size(i)
    c = Canvas(w, h)
    col = color or item_color(i)
    room = room or G.item_room(i)
    edge = C.darker(col, 0.6)
    if room == "spa":
        c.fill(C.ellipse(w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2), edge)
        c.fill(C.ellipse(w / 2.0, h / 2.0, w / 2.0 - 5, h / 2.0 - 5), col)
    elif room == "makeover":
        r = min(w, h) * 0.2
        c.fill(C.rounded_rect(2, 2, w - 2, h - 2, r), edge)
        c.fill(C.rounded_rect(5, 5, w - 5, h - 5, r - 3), col)
    elif room == "dressup":
        c.fill(C.polygon([(w / 2.0, 1), (w - 1, h / 2.0), (w / 2.0, h - 1), (1, h / 2.0)]), edge)
        c.fill(C.polygon([(w / 2.0, 6), (w - 6, h / 2.0), (w / 2.0, h - 6), (6, h / 2.0)]), col)
    else:  # clear items: a cross on a disc
        c.fill(C.circle(w / 2.0, h / 2.0, w / 2.0 - 2), col)
        c.fill(C.line(30, 30, w - 30, h - 30, 14), (255, 255, 255, 200))
        c.fill(C.line(w - 30, 30, 30, h - 30, 14), (255, 255, 255, 200))
    if trigger:
        tx, ty, tw, th = trigger
        # The rectangle is measured from the picture's lower-left corner.
        c.fill(C.frame(tx, h - ty - th, tx + tw, h - ty, 1.5), (0, 0, 0, 170))
    c.label(label or ("I%d" % i), w / 2.0, h / 2.0, w * 0.86, h * 0.5)
    return c


TARGET_MARKS = set(range(0, 4)) | set(range(7, 45)) | {47} | set(range(51, 65)) | set(range(69, 77)) | {68}
TARGET_ZONES = {45, 48, 49, 50} | set(range(79, 84)) | set(range(96, 101))


def target_picture(t, size=None, color=None, label=None):
    w, h = size or G.TARGETS[t][2:]
    col = color or target_color(t)
    c = Canvas(w, h)
    if t in TARGET_MARKS:
        c.fill(C.ellipse(w / 2.0, h / 2.0, w / 2.0 - 1, h / 2.0 - 1), C.darker(col, 0.65))
        c.fill(C.ellipse(w / 2.0, h / 2.0, w / 2.0 - 3, h / 2.0 - 3), col)
    elif t in TARGET_ZONES:
        c.box(0, 0, w, h, (col[0], col[1], col[2], 150))
        c.fill(C.frame(0, 0, w, h, 2), C.darker(col, 0.6))
    else:
        r = min(w, h) * 0.25
        c.fill(C.rounded_rect(1, 1, w - 1, h - 1, r), C.darker(col, 0.65))
        c.fill(C.rounded_rect(4, 4, w - 4, h - 4, r - 3), col)
    c.label(label or ("T%d" % t), w / 2.0, h / 2.0, w * 0.9, h * 0.8)
    return c


def look_picture(size, color, label, t):
    """A variant's look on its target: the target's shape in the variant's colour."""
    w, h = size
    c = Canvas(w, h)
    edge = C.darker(color, 0.6)
    if t in (86, 88):  # clothes: a dress
        c.fill(C.polygon([(w * 0.3, 2), (w * 0.7, 2), (w * 0.76, h * 0.35), (w - 3, h - 2), (3, h - 2),
                          (w * 0.24, h * 0.35)]), edge)
        c.fill(C.polygon([(w * 0.31, 6), (w * 0.69, 6), (w * 0.74, h * 0.36), (w - 10, h - 6), (10, h - 6),
                          (w * 0.26, h * 0.36)]), color)
    elif t in (84, 92, 85, 91):  # jewellery: two drops or a chain of beads
        if t in (84, 92):
            for x in (w * 0.12, w * 0.88):
                c.fill(C.circle(x, h * 0.5, min(w, h) * 0.28), edge)
                c.fill(C.circle(x, h * 0.5, min(w, h) * 0.24), color)
        else:
            for k in range(9):
                a = math.radians(200 + k * 17.5)
                c.fill(C.circle(w / 2.0 + w * 0.42 * math.cos(a), h * 0.05 - h * 0.8 * math.sin(a), 12), color)
    elif t in (78, 95, 93):  # eyes and sunglasses: two ovals
        for x in (w * 0.25, w * 0.75):
            c.fill(C.ellipse(x, h / 2.0, w * 0.22, h * 0.42), edge)
            c.fill(C.ellipse(x, h / 2.0, w * 0.19, h * 0.36), color)
        if t == 93:
            c.fill(C.rect(w * 0.45, h * 0.4, w * 0.55, h * 0.5), edge)
    else:
        r = min(w, h) * 0.3
        c.fill(C.rounded_rect(1, 1, w - 1, h - 1, r), edge)
        c.fill(C.rounded_rect(4, 4, w - 4, h - 4, r - 3), color)
    c.label(label, w / 2.0, h / 2.0, w * 0.6, h * 0.55)
    return c


def icon_picture(color, label, t):
    w, h = G.ICON_SIZE
    c = Canvas(w, h)
    c.fill(C.rounded_rect(1, 1, w - 1, h - 1, 18), (250, 244, 235, 255))
    c.fill(C.spans_minus(C.rounded_rect(1, 1, w - 1, h - 1, 18), C.rounded_rect(4, 4, w - 4, h - 4, 15)),
           (200, 170, 150, 255))
    c.fill(C.circle(w / 2.0, h * 0.42, 30), C.darker(color, 0.6))
    c.fill(C.circle(w / 2.0, h * 0.42, 27), color)
    c.label(label, w / 2.0, h * 0.82, w * 0.84, 22)
    return c


def board_graphics(size, color, label, kind):
    """A layer pushed on a board: a colour in the shape of the make-up zone."""
    w, h = size
    c = Canvas(w, h)
    col = (color[0], color[1], color[2], 220)
    if kind == "liner":
        c.fill(C.line(20, h * 0.62, w / 2.0 - 20, h * 0.5, 10), col)
        c.fill(C.line(w / 2.0 + 20, h * 0.5, w - 20, h * 0.62, 10), col)
    elif kind == "shadow":
        c.fill(C.ellipse(w * 0.27, h * 0.5, w * 0.22, h * 0.34), col)
        c.fill(C.ellipse(w * 0.73, h * 0.5, w * 0.22, h * 0.34), col)
    elif kind == "lash":
        for cx in (w * 0.27, w * 0.73):
            for k in range(7):
                x = cx - 42 + k * 14
                c.fill(C.line(x, h * 0.62, x + (k - 3) * 3, h * 0.3, 4), col)
    elif kind == "blush":
        c.fill(C.ellipse(w * 0.19, h * 0.5, w * 0.15, h * 0.36), col)
        c.fill(C.ellipse(w * 0.81, h * 0.5, w * 0.15, h * 0.36), col)
    elif kind == "lip":
        c.fill(C.ellipse(w / 2.0, h * 0.5, w * 0.42, h * 0.32), col)
    else:  # a zone of cream or oil
        c.box(0, 0, w, h, (color[0], color[1], color[2], 170))
        c.fill(C.frame(0, 0, w, h, 2), C.darker(color, 0.6))
    c.label(label, w / 2.0, h - 14, w * 0.6, 24)
    return c
