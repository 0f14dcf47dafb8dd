"""Particle files (XML plists with the engine's particle keys) and their textures.

All emitters use gravity mode; each names one texture beside it.
"""
from xml.sax.saxutils import escape

import canvas as C
from canvas import Canvas

SRC_ALPHA, ONE, ONE_MINUS_SRC_ALPHA = 770, 1, 771


def plist(d):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for k in sorted(d):
        v = d[k]
        lines.append("  <key>%s</key>" % escape(k))
        if isinstance(v, bool):
            lines.append("  <true/>" if v else "  <false/>")
        elif isinstance(v, int):
            lines.append("  <integer>%d</integer>" % v)
        elif isinstance(v, float):
            lines.append("  <real>%s</real>" % repr(v))
        else:
            lines.append("  <string>%s</string>" % escape(v))
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def colour(prefix, rgba):
    return {prefix + c: float(v) for c, v in zip(("Red", "Green", "Blue", "Alpha"), rgba)}


def emitter(texture, max_particles, duration, life, angle, speed, start_size, finish_size, start, finish,
            life_var=0.0, angle_var=0.0, speed_var=0.0, gravity=(0.0, 0.0), source_var=(0.0, 0.0), size_var=0.0,
            spin=(0.0, 0.0), spin_var=0.0, radial=0.0, tangential=0.0, start_var=(0, 0, 0, 0), additive=True):
    d = {
        "textureFileName": texture, "maxParticles": max_particles, "duration": float(duration),
        "emitterType": 0, "positionType": 0,
        "sourcePositionx": 0.0, "sourcePositiony": 0.0,
        "sourcePositionVariancex": float(source_var[0]), "sourcePositionVariancey": float(source_var[1]),
        "particleLifespan": float(life), "particleLifespanVariance": float(life_var),
        "angle": float(angle), "angleVariance": float(angle_var),
        "speed": float(speed), "speedVariance": float(speed_var),
        "gravityx": float(gravity[0]), "gravityy": float(gravity[1]),
        "radialAcceleration": float(radial), "radialAccelVariance": 0.0,
        "tangentialAcceleration": float(tangential), "tangentialAccelVariance": 0.0,
        "rotationIsDir": False,
        "startParticleSize": float(start_size), "startParticleSizeVariance": float(size_var),
        "finishParticleSize": float(finish_size), "finishParticleSizeVariance": 0.0,
        "rotationStart": float(spin[0]), "rotationStartVariance": float(spin_var),
        "rotationEnd": float(spin[1]), "rotationEndVariance": float(spin_var),
        "blendFuncSource": SRC_ALPHA, "blendFuncDestination": ONE if additive else ONE_MINUS_SRC_ALPHA,
    }
    d.update(colour("startColor", start))
    d.update(colour("finishColor", finish))
    d.update(colour("startColorVariance", start_var))
    d.update(colour("finishColorVariance", (0, 0, 0, 0)))
    return d


def _spark(size):
    c = Canvas(size, size)
    c.soft_disc(size / 2.0, size / 2.0, size / 2.0, (255, 255, 255, 255), hard=0.15)
    return c


def _star(size):
    c = Canvas(size, size)
    c.fill(C.star(size / 2.0, size / 2.0, size / 2.0 - 1, size * 0.2), (255, 255, 255, 255))
    return c


def _confetti():
    c = Canvas(12, 8)
    c.box(0, 0, 12, 8, (255, 255, 255, 255))
    return c


def _bubble(size):
    c = Canvas(size, size)
    r = size / 2.0
    c.fill(C.circle(r, r, r - 1), (255, 255, 255, 60))
    c.fill(C.ring(r, r, r - 1, r - 3), (255, 255, 255, 230))
    c.fill(C.circle(r * 0.7, r * 0.7, r * 0.2), (255, 255, 255, 240))
    return c


GOLD = (1.0, 0.85, 0.3, 1.0)
CLEAR_GOLD = (1.0, 0.6, 0.2, 0.0)


def makeover_effects():
    """Files of the particle table (Resources/particle/)."""
    return {
        # Orbits the scene button for as long as it shows.
        "particle/btn_effect.plist": emitter("spark.png", 40, -1, 0.6, 90, 20, 18, 4, GOLD, CLEAR_GOLD,
                                             life_var=0.2, angle_var=180, speed_var=10, size_var=6),
        # Confetti over the pass board, for the screen's life.
        "particle/game_pass.plist": emitter("confetti.png", 80, -1, 2.0, 270, 60, 12, 10, (1, 1, 1, 1),
                                            (1, 1, 1, 0.2), life_var=0.5, angle_var=25, speed_var=20,
                                            gravity=(0, -40), source_var=(220, 10), spin=(0, 360), spin_var=180,
                                            start_var=(0.6, 0.6, 0.6, 0), additive=False),
        # The unlock burst: 0.6 s of sparks flung outwards and falling.
        "particle/unlock.plist": emitter("spark.png", 60, 0.6, 0.8, 90, 180, 22, 6, (1, 1, 0.9, 1), CLEAR_GOLD,
                                         life_var=0.2, angle_var=180, speed_var=60, gravity=(0, -200), size_var=6),
        # Stars at the message box centre: a 0.8 s burst turning as it spreads.
        "particle/unlock_message.plist": emitter("star.png", 50, 0.8, 0.7, 90, 120, 26, 10, GOLD,
                                                 (1, 0.4, 0.7, 0), life_var=0.2, angle_var=180, speed_var=40,
                                                 spin=(0, 180), spin_var=90, tangential=40),
    }


def minigame_effects():
    return {
        "Minigames/HitMouse/effect_dalaoshu_bao_add.plist": emitter(
            "effect_bao.png", 30, 0.2, 0.4, 90, 160, 30, 8, (1, 0.9, 0.6, 1), (1, 0.5, 0.2, 0), life_var=0.1,
            angle_var=180, speed_var=50, size_var=8),
        "Minigames/HitMouse/effect_dalaoshu_star.plist": emitter(
            "effect_star.png", 12, 0.3, 0.6, 90, 120, 24, 12, (1, 1, 0.4, 1), (1, 1, 1, 0), life_var=0.1,
            angle_var=60, speed_var=30, gravity=(0, -300), spin=(0, 270), spin_var=90),
        "Minigames/Fishing/effect_diaoyu_paopao.plist": emitter(
            "effect_bubble.png", 40, -1, 3.0, 90, 50, 16, 24, (1, 1, 1, 0.9), (1, 1, 1, 0.2), life_var=1.0,
            angle_var=10, speed_var=20, source_var=(300, 0), size_var=8, additive=False),
    }


TEXTURES = {
    "particle/spark.png": lambda: _spark(32), "particle/star.png": lambda: _star(32),
    "particle/confetti.png": _confetti,
}
MINIGAME_TEXTURES = {
    "Minigames/HitMouse/effect_bao.png": lambda: _spark(32), "Minigames/HitMouse/effect_star.png": lambda: _star(32),
    "Minigames/Fishing/effect_bubble.png": lambda: _bubble(24),
}


def make(pack, minigames=False):
    effects = minigame_effects() if minigames else makeover_effects()
    textures = MINIGAME_TEXTURES if minigames else TEXTURES
    for path, tex in sorted(textures.items()):
        pack.picture(path, tex())
    for path, d in sorted(effects.items()):
        pack.text(path, plist(d))
