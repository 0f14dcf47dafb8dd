"""The layout files of the makeover game, in the engine's layout JSON.

Widget names, kinds and nesting are what the screens look up; positions are
editor coordinates (640 x 960) that the code fits to the screen afterwards.
"""
import geometry as G
from ui_art import BUTTONS, NINE_INSETS

EDITOR = [640, 960]
MODAL = [1024, 1536]  # covers every design size up to 1024 x 1536


def frame(name):
    return {"file": name, "kind": "frame"}


def file(name):
    return {"file": name, "kind": "file"}


class Builder:
    """Makes widget dicts; `size_of(picture)` gives each picture's pixel size."""

    def __init__(self, size_of):
        self.size_of = size_of

    def panel(self, name, pos, size, children=(), anchor=None, **kw):
        w = {"kind": "Panel", "name": name, "position": list(pos), "size": list(size)}
        if anchor is not None:
            w["anchor"] = list(anchor)
        w.update(kw)
        w["children"] = list(children)
        return w

    def image(self, name, picture, pos, children=(), nine=None, **kw):
        w = {"kind": "ImageView", "name": name, "position": list(pos), "picture": picture}
        if nine is not None:
            w["insets"] = list(NINE_INSETS)
            w["size"] = list(nine)
        else:
            w["size"] = list(self.size_of(picture["file"]))
        w.update(kw)
        if children:
            w["children"] = list(children)
        return w

    def button(self, name, key, pos, **kw):
        w = {"kind": "Button", "name": name, "position": list(pos),
             "normal": frame(key + "_n.png"), "pressed": frame(key + "_p.png"), "disabled": frame(key + "_d.png"),
             "size": list(BUTTONS[key][1:3])}
        w.update(kw)
        return w


def document(root, timelines=None):
    doc = {"format": "engine-layout", "version": 1, "designSize": EDITOR, "root": root}
    if timelines:
        doc["timelines"] = timelines
    return doc


def logo(b):
    return document(b.panel("Layer_logo", (0, 0), EDITOR, background={"image": file("game/logo_screen.png")}))


def loading(b):
    dots = [b.image("Image_dot%d" % k, file("loading/dot.png"), (140 + 40 * (k - 1), -24)) for k in (1, 2, 3)]
    curtain = b.panel("Panel_loading", (320, 480), MODAL, anchor=(0.5, 0.5), touchEnabled=True,
                      background={"image": file("loading/loading.png")}, children=[
                          b.image("Image_loading_bg", file("loading/loading_bg.png"), (0, 40), children=dots),
                          b.panel("Panel_ad", (512, 608), (400, 300), anchor=(0.5, 0.5), visible=False)])
    return document(b.panel("Layer_loading", (0, 0), EDITOR, children=[curtain]))


def home(b):
    root = b.panel("Layer_home", (0, 0), EDITOR, children=[
        b.button("Button_share", "btn_share", (75, 60)),
        b.button("Button_music_on", "btn_music_on", (575, 900)),
        b.button("Button_music_off", "btn_music_off", (575, 900)),
        b.button("Button_rate", "btn_rate", (205, 60)),
        b.button("Button_start", "btn_start", (320, 210)),
        b.button("Button_parent", "btn_parent", (85, 915)),
        b.image("Image_gift", frame("gift_icon.png"), (565, 80), touchEnabled=True, id=1),
        b.button("Button_minigame", "btn_minigame", (85, 160)),
    ])
    # A gentle bob of the gift: the timeline operations' fixture (nothing plays it).
    idle = {"duration": 1.0, "loop": True, "tracks": [
        {"target": 1, "property": "position",
         "keys": [{"t": 0, "v": [565, 80]}, {"t": 0.5, "v": [565, 92]}, {"t": 1.0, "v": [565, 80]}]}]}
    return document(root, {"idle": idle})


def room_select(b):
    places = [(460, 750), (180, 525), (460, 300)]
    rooms = [b.image(n, frame(p), places[k], touchEnabled=True)
             for k, (n, p) in enumerate([("Image_spa", "room_spa.png"), ("Image_makeover", "room_makeover.png"),
                                         ("Image_dressup", "room_dressup.png")])]
    roles = [b.image("Image_role_%d" % (k + 1), frame("role_%d.png" % (k + 1)), places[k], touchEnabled=True)
             for k in range(3)]
    return document(b.panel("Layer_room_select", (0, 0), EDITOR, children=[
        b.button("Button_home", "btn_home", (70, 890)),
        b.panel("Panel_room", (0, 0), EDITOR, children=rooms),
        b.panel("Panel_role", (0, 0), EDITOR, children=roles),
    ]))


def background(b):
    return document(b.panel("Layer_background", (0, 0), EDITOR, children=[
        b.image("Image_bg", file("bg_home.png"), (320, 480))]))


def target_picture_of(t):
    if t in G.PAINTED_FILES:
        return file(G.PAINTED_FILES[t])
    if 51 <= t <= 57:
        return frame("role1_pimple.png")
    if 58 <= t <= 64:
        return frame("role1_pimple_mark.png")
    if t == 65:
        return frame("role1_closed_eyes.png")
    return frame("target_%03d.png" % t)


def play_area(b):
    def heroine(body, types):
        kids = []
        for t in types:
            x, y = G.TARGETS[t][:2]
            kids.append(b.image(G.target_name(t), target_picture_of(t), (x, y), zOrder=G.target_z(t)))
        return b.image("Image_role", file(body), (320, 200), anchor=[0.5, 0], children=kids)

    return document(b.panel("Layer_play_area", (0, 0), EDITOR, children=[
        b.panel("Panel_spa", (0, 0), EDITOR, children=[heroine("game/role/role1_body.png", range(0, 77))]),
        b.panel("Panel_make_over", (0, 0), EDITOR, children=[heroine("game/role/role1_body.png", range(77, 88))]),
        b.panel("Panel_dress_up", (0, 0), EDITOR, children=[
            b.image("Image_shadow", frame("role_shadow.png"), (320, 195)),
            heroine("game/role/role1_dress_body.png", range(88, 101))]),
    ]))


def _item(b, i, x, y):
    w, h = G.item_size(i)
    name = G.item_name(i)
    pic = b.image(name, frame("item_%02d.png" % i), (x, y), children=[
        b.image("Image_pass", frame("item_pass.png"), (w - 14, h - 14), visible=False)])
    out = []
    if i in G.SHADOWED_ITEMS:
        out.append(b.image(name + "_shadow", frame("item_shadow.png"), (x, y - h / 2.0 + 6)))
    out.append(pic)
    return out


def play_menu(b):
    spa = []
    for k, step in enumerate(G.SPA_STEPS):
        for j, i in enumerate(step):
            spa += _item(b, i, G.strip_x(k, j, len(step)), 90)
    makeover = []
    for k, page in enumerate(G.MAKEOVER_PAGES):
        for j, i in enumerate(page):
            makeover += _item(b, i, G.strip_x(k, j, len(page)), 90)
    dressup = [b.image("Image_bg", frame("menu_strip_dressup.png"), (320, 110), nine=(640, 200))]
    for j, i in enumerate(range(57, 63)):
        dressup += _item(b, i, 320 + (j - 2.5) * 100, 110)
    inner = b.panel("Panel_menu", (0, 0), (640, 220), children=[
        b.image("Image_bg", frame("menu_strip.png"), (320, 110), nine=(640, 200)),
        {"kind": "CheckBox", "name": "CheckBox", "position": [320, 205], "size": [24, 24], "touchEnabled": False,
         "background": frame("dot_normal.png"), "cross": frame("dot_selected.png")},
        b.panel("Panel_dot", (0, 0), (640, 220)),
        b.panel("Panel_spa_items", (0, 20), (640, 180), children=spa),
        b.panel("Panel_makeover_items", (0, 20), (640, 180), children=makeover),
    ])
    clears = []
    for i in range(53, 57):
        clears += _item(b, i, 70, 300)
    outer = b.panel("Panel_menu", (0, 0), (640, 220), children=[inner, b.panel("Panel_dressup", (0, 0), (640, 220),
                                                                               children=dressup)] + clears)
    cw, ch = G.ICON_SIZE
    submenu = b.panel("Panel_submenu", (510, 230), (130, 700), children=[
        {"kind": "ScrollView", "name": "ScrollView", "position": [0, 0], "size": [130, 700], "direction": "vertical",
         "innerSize": [130, 700], "clip": True},
        b.image("Image_template", frame("cell_none.png"), (65, 640), touchEnabled=True, children=[
            b.image("Image_lock", frame("lock.png"), (cw - 18, ch - 18))]),
    ])
    return document(b.panel("Layer_play_menu", (0, 0), MODAL, touchEnabled=True, children=[
        b.panel("Panel_touch", (0, 0), MODAL, touchEnabled=False), outer, submenu]))


def snapshot(b):
    return document(b.panel("Layer_snapshot", (0, 0), EDITOR, children=[
        b.image("Image_bg", frame("photo_frame.png"), (320, 480), nine=(640, 960)),
        b.panel("Panel_photo", (320, 480), (0, 0), children=[
            b.button("Button_close", "btn_close", (284, 444)),
            b.button("Button_email", "btn_email", (-120, -400)),
            b.button("Button_photo", "btn_photo", (120, -400)),
            b.panel("Panel_draw", (-250, -320), (500, 640)),
        ]),
    ]))


def pass_screen(b):
    nexts = [b.button(n, k, (350, 70)) for n, k in [
        ("Button_spa", "btn_spa"), ("Button_makeover", "btn_makeover"), ("Button_dressup", "btn_dressup"),
        ("Button_photograph", "btn_photograph"), ("Button_select", "btn_select")]]
    board = b.image("ImageView_bg", frame("board.png"), (0, 50), nine=(480, 520), children=[
        b.image("Image_title", frame("pass_title.png"), (240, 500), children=[
            b.image("Image_words", frame("pass_words.png"), (180, -50))]),
        b.button("Button_reset", "btn_again", (110, 70)),
    ] + nexts)
    return document(b.panel("Layer_pass", (-192, -288), MODAL, touchEnabled=True, children=[
        board,
        b.image("Image_shadow", frame("glow.png"), (0, 70), scale=[2, 2], zOrder=-1),
        b.panel("Panel_ad", (0, -250), (400, 300), anchor=(0.5, 0.5), visible=False),
    ]))


LONGEST_MESSAGE = "Success! The picture that created has been added into your Photos Album!"


def message_box(b):
    box = b.image("ImageView_bg", frame("board.png"), (320, 520), nine=(500, 360), children=[
        {"kind": "Text", "name": "Label_text", "position": [250, 220], "size": [440, 180], "area": [440, 180],
         "text": LONGEST_MESSAGE, "fontSize": 28, "hAlign": "center", "vAlign": "center", "color": [90, 40, 80]},
        b.button("Button_ok", "btn_ok", (250, 60)),
        b.button("Button_yes", "btn_yes", (140, 60)),
        b.button("Button_no", "btn_no", (360, 60)),
        b.button("Button_free", "btn_free", (250, 60)),
        b.button("Button_win", "btn_win", (250, 60)),
        b.button("Button_rate", "btn_rate", (250, 60)),
        b.image("Image_rate_star", frame("rate_star.png"), (250, 325)),
        b.image("Image_free_close", frame("close_cross.png"), (490, 350), touchEnabled=True),
    ])
    return document(b.panel("Layer_message_box", (0, 0), MODAL, touchEnabled=True,
                            background={"color": [0, 0, 0], "opacity": 120}, children=[
                                box, b.panel("Panel_ad", (320, 220), (500, 300), anchor=(0.5, 0.5), visible=False)]))


def menu_frame(b):
    btns = [("Button_menu", "btn_menu", 0), ("Button_close", "btn_fold", 0), ("Button_map", "btn_map", -110),
            ("Button_sound_on", "btn_sound_on", -220), ("Button_sound_off", "btn_sound_off", -220),
            ("Button_camera", "btn_camera", -330), ("Button_more", "btn_more", -440),
            ("Button_scene", "btn_scene", -550), ("Button_reset", "btn_reset", -660)]
    # "Button_reset" is looked up and never used by the code: it stays hidden.
    menu = b.panel("Panel_menu_btns", (0, 900), (120, 60),
                   children=[b.button(n, k, (60, y), **({"visible": False} if n == "Button_reset" else {}))
                             for n, k, y in btns])
    board = b.image("ImageView_bg", frame("board.png"), (0, 0), nine=(480, 560), children=[
        b.image("Image_title", frame("gift_title.png"), (240, 540), children=[
            b.image("Image_words_choose", frame("words_choose.png"), (150, -40)),
            b.image("Image_words_get", frame("words_get.png"), (150, -40)),
            b.image("Image_words_empty", frame("words_empty.png"), (150, -40))]),
        b.image("Image_gift1", frame("gift_box.png"), (100, 200), touchEnabled=True),
        b.image("Image_gift2", frame("gift_box.png"), (240, 200), touchEnabled=True),
        b.image("Image_gift3", frame("gift_box.png"), (380, 200), touchEnabled=True),
        b.image("Image_skin_bg", frame("halo.png"), (240, 300), scale=[2, 2]),
        b.image("Image_unlock_skin", frame("unlock_placeholder.png"), (240, 300), touchEnabled=True),
    ])
    gift = b.panel("Panel_gift", (320, 480), MODAL, anchor=(0.5, 0.5), touchEnabled=True, visible=False,
                   background={"color": [0, 0, 0], "opacity": 120}, children=[board])
    return document(b.panel("Layer_menu_frame", (0, 0), EDITOR, touchEnabled=False, children=[
        menu,
        b.image("Image_gift", frame("gift_icon.png"), (570, 880), touchEnabled=True),
        b.button("Button_done", "btn_done", (550, 400)),
        b.image("Image_arrow_left", frame("arrow_left.png"), (60, 300), touchEnabled=True),
        b.image("Image_arrow_right", frame("arrow_right.png"), (580, 300), touchEnabled=True),
        b.button("Button_camera", "btn_snap", (320, 300)),
        gift,
    ]))


# Layout files by their row in the layout table.
LAYOUTS = {1: logo, 2: loading, 3: home, 4: room_select, 5: background, 6: play_area, 7: play_menu, 8: snapshot,
           9: pass_screen, 10: message_box, 11: menu_frame}
