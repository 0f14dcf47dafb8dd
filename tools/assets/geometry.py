"""Sizes and places shared by the pictures and the layout files.

A picture that the game loads into an image at run time must have the size of
that image in its layout file, so both sides read the numbers from here.
Heroine coordinates: the heroine image's own space, 520 x 760, y up.
"""

HEROINE = (520, 760)

# Target type -> (centre x, centre y, width, height) in the heroine image.
TARGETS = {}
TARGETS.update({0: (180, 470, 30, 40), 1: (340, 470, 30, 40), 2: (200, 380, 30, 40), 3: (320, 380, 30, 40)})
for t in (4, 5, 6, 45):
    TARGETS[t] = (260, 640, 360, 200)
for t in range(7, 45):
    k = t - 7
    TARGETS[t] = (120 + 40 * (k % 8), 570 + 36 * (k // 8), 56, 56)
TARGETS[46] = (260, 640, 380, 220)
TARGETS[47] = (260, 520, 80, 60)
for t in (48, 49, 50):
    TARGETS[t] = (260, 420, 260, 260)
PIMPLES = [(190, 500), (330, 500), (170, 410), (350, 410), (210, 350), (310, 350), (260, 460)]
for k, (x, y) in enumerate(PIMPLES):
    TARGETS[51 + k] = (x, y, 40, 40)
    TARGETS[58 + k] = (x, y, 40, 40)
TARGETS[65] = (260, 470, 220, 60)
TARGETS[66] = (200, 440, 100, 60)
TARGETS[67] = (320, 440, 100, 60)
TARGETS[68] = (260, 440, 240, 100)
for j in range(4):
    TARGETS[69 + j] = (170 + 20 * j, 520, 24, 16)
    TARGETS[73 + j] = (290 + 20 * j, 520, 24, 16)
# Makeover target -> its dress-up copy (same size and place), then the two without a copy.
MAKEOVER_COPY = {77: 94, 78: 95, 79: 96, 80: 97, 81: 98, 82: 99, 83: 100, 84: 92, 85: 91, 86: 88, 87: 90}
MAKEOVER = {
    77: (260, 600, 420, 320),  # hair
    78: (260, 470, 220, 80),   # eyes
    79: (260, 480, 260, 100),  # eyeliner
    80: (260, 495, 260, 120),  # eye shadow
    81: (260, 488, 260, 100),  # lashes
    82: (260, 400, 320, 120),  # blush
    83: (260, 340, 140, 100),  # lipstick
    84: (260, 390, 340, 120),  # earrings
    85: (260, 250, 300, 160),  # necklace
    86: (260, 130, 480, 260),  # clothes
    87: (260, 700, 300, 100),  # headwear
}
for t, g in MAKEOVER.items():
    TARGETS[t] = g
    TARGETS[MAKEOVER_COPY[t]] = g
TARGETS[89] = (260, 30, 260, 60)   # shoes
TARGETS[93] = (260, 470, 240, 80)  # sunglasses

# Targets painted through a board: they show a picture file (the board's picture).
PAINTED_FILES = {
    45: "game/board/hair_oil.png", 48: "game/board/cleanser.png", 49: "game/board/face_mask_1.png",
    50: "game/board/face_mask_2.png", 68: "game/role/role1_eye_bags.png", 79: "game/board/liner_1.png",
    80: "game/board/shadow_1.png", 81: "game/board/lash_1_black.png", 82: "game/board/blush_1.png",
    83: "game/board/lip_1.png",
}
for t in range(96, 101):
    PAINTED_FILES[t] = PAINTED_FILES[t - 17]

# Image names of the targets under each panel's heroine (the type binds the name).
SPA_TARGET_NAMES = (["Image_shuizhu%d" % k for k in range(1, 5)] +
                    ["Image_zangtoufa", "Image_shitoufa", "Image_gantoufa"] +
                    ["Image_xiangbo%d" % k for k in range(1, 39)] +
                    ["Image_juyou", "Image_toujin", "Image_zangdongxi", "Image_ximiannai", "Image_mianmo1",
                     "Image_mianmo2"] +
                    ["Image_dou_%d" % k for k in range(1, 8)] + ["Image_dou_shang_%d" % k for k in range(1, 8)] +
                    ["Image_biyan", "Image_tiepian_left", "Image_tiepian_right", "Image_yandai"] +
                    ["Image_left_brow%d" % k for k in range(1, 5)] + ["Image_right_brow%d" % k for k in range(1, 5)])
MAKEOVER_TARGET_NAMES = ["Image_toufa", "Image_yangjing", "Image_yanxian", "Image_yanying", "Image_jiemao",
                         "Image_saihong", "Image_kouhong", "Image_erhuan", "Image_xianglian", "Image_yifu",
                         "Image_toushi"]
DRESSUP_TARGET_NAMES = ["Image_yifu", "Image_xie", "Image_toushi", "Image_xianglian", "Image_erhuan", "Image_mojing",
                        "Image_toufa", "Image_yangjing", "Image_yanxian", "Image_yanying", "Image_jiemao",
                        "Image_saihong", "Image_kouhong"]
assert len(SPA_TARGET_NAMES) == 77


def target_name(t):
    if t < 77:
        return SPA_TARGET_NAMES[t]
    if t < 88:
        return MAKEOVER_TARGET_NAMES[t - 77]
    return DRESSUP_TARGET_NAMES[t - 88]


def target_z(t):
    """Draw order in the heroine: the type, marks under the pimples, hair under the foam."""
    if 58 <= t <= 64:
        return 50
    if 4 <= t <= 6:
        return 3
    return t


# Item pictures of the play menu: (name, parent panel) by item type.
SPA_ITEM_NAMES = ["Image_xiangbo", "Image_huasa", "Image_jutou", "Image_huasa2", "Image_fengtong", "Image_toujin",
                  "Image_ximiannai", "Image_huasa3", "Image_mianmo", "Image_huasa4", "Image_zhenglianji",
                  "Image_qudou", "Image_mianqian", "Image_mianmo2", "Image_tiepian1", "Image_tiepian2",
                  "Image_huasa5", "Image_yandai", "Image_xiumei", "Image_fendi", "Image_bbshuang"]
MAKEOVER_ITEM_NAMES = (["Image_shuzi", "Image_yanjing", "Image_yanxian_color", "Image_yanxian",
                        "Image_yanying_color", "Image_yanying", "Image_jiemaoshua_hei", "Image_jiemaoshua_hong",
                        "Image_jiemaoshua_fen", "Image_jiemaoshua1", "Image_jiemaoshua2", "Image_jiemaoshua3"] +
                       ["Image_saihong%d" % k for k in range(1, 9)] + ["Image_kouhong%d" % k for k in range(1, 9)] +
                       ["Image_erhuan", "Image_xianglian", "Image_dress", "Image_toushi"])
CLEAR_ITEM_NAMES = ["Image_clear1", "Image_clear2", "Image_clear3", "Image_clear4"]
DRESSUP_ITEM_NAMES = ["Image_yifu", "Image_xiezi", "Image_toushi", "Image_xianglian", "Image_erhuan", "Image_mojing"]


def item_name(i):
    if i <= 20:
        return SPA_ITEM_NAMES[i]
    if i <= 52:
        return MAKEOVER_ITEM_NAMES[i - 21]
    if i <= 56:
        return CLEAR_ITEM_NAMES[i - 53]
    return DRESSUP_ITEM_NAMES[i - 57]


# Spa steps and makeover pages: the item types on each strip, in order.
SPA_STEPS = [[0, 1], [2, 3], [4, 5], [6, 7], [8, 9], [10, 11, 12], [13, 14, 15, 16], [17, 18], [19, 20]]
MAKEOVER_PAGES = [[21, 22], [23, 24, 25, 26], [27, 28, 29, 30, 31, 32], [33, 34, 35, 36], [37, 38, 39, 40],
                  list(range(41, 49)), [49, 50], [51, 52]]
SHADOWED_ITEMS = [0, 11, 12, 18, 19, 24, 26, 30, 31, 32]


def item_size(i):
    return (64, 110) if 33 <= i <= 48 else (120, 120)


def strip_x(page, j, n):
    d = 130 if n <= 4 else (100 if n <= 6 else 72)
    return 768 * page + 320 + (j - (n - 1) / 2.0) * d


def item_room(i):
    if i <= 20:
        return "spa"
    if i <= 52:
        return "makeover"
    if i <= 56:
        return "clear"
    return "dressup"


ICON_SIZE = (100, 100)
