"""Generated tones, encoded as Ogg Vorbis with oggenc.

Effects: 0.15 - 0.6 s, a pitch of their own per id. Looping effects: 2 s made
of whole cycles, so the ends meet. Music: an 8 s loop of a chord of its own per
id. Voices: two-tone chirps. Fixed stream serial numbers keep the bytes the
same from run to run.
"""
import math
import os
import shutil
import struct
import subprocess
import tempfile
import wave
import zlib

RATE = 22050


def _env(t, length, attack=0.01, release=0.08):
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def effect(freq, length, shape="beep"):
    n = int(RATE * length)
    out = []
    for i in range(n):
        t = i / RATE
        e = _env(t, length)
        if shape == "beep":
            f = freq
        elif shape == "up":
            f = freq * (1 + 0.6 * t / length)
        else:  # down
            f = freq * (1 - 0.4 * t / length)
        phase = 2 * math.pi * f * t
        out.append(e * (0.6 * math.sin(phase) + 0.2 * math.sin(2 * phase)))
    return out


def chirp(f1, f2, length=0.5):
    half = length / 2.0
    return effect(f1, half, "up") + effect(f2, half, "up")


def _whole(freq, length):
    # The nearest frequency with a whole number of cycles in the loop.
    return max(1, round(freq * length)) / length


def loop(freqs, length, tremolo=4.0):
    n = int(RATE * length)
    fs = [_whole(f, length) for f in freqs]
    trem = _whole(tremolo, length)
    out = []
    for i in range(n):
        t = i / RATE
        s = sum(math.sin(2 * math.pi * f * t + k) for k, f in enumerate(fs)) / len(fs)
        out.append(0.5 * s * (0.75 + 0.25 * math.sin(2 * math.pi * trem * t)))
    return out


def music(root, length=8.0):
    """An arpeggio over a major chord on `root`, whole cycles throughout."""
    notes = [root, root * 5 / 4.0, root * 3 / 2.0, root * 2]
    step = length / 16.0
    fs = [_whole(f, step) for f in notes]
    pad = [_whole(f / 2.0, length) for f in notes[:3]]
    out = []
    for i in range(int(RATE * length)):
        t = i / RATE
        k = int(t / step)
        tt = t - k * step
        f = fs[k % 4]
        lead = math.sin(2 * math.pi * f * tt) * _env(tt, step, 0.01, 0.05)
        bed = sum(math.sin(2 * math.pi * p * t) for p in pad) / 3.0
        out.append(0.35 * lead + 0.25 * bed)
    return out


def wav_bytes(samples):
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 30000)) for s in samples)
    return frames


def encode(samples, serial, tmp):
    wav = os.path.join(tmp, "in.wav")
    ogg = os.path.join(tmp, "out.ogg")
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(wav_bytes(samples))
    subprocess.run(["oggenc", "-Q", "-q", "-1", "--serial", str(serial), "-o", ogg, wav], check=True)
    with open(ogg, "rb") as f:
        return f.read()


MINIGAME_STEMS = ["catmiaomiao", "coin1", "coin2", "decreasetime", "increasetime", "escape", "hit1", "hit2", "hit3",
                  "hit4", "hitmouse", "rope", "button", "321", "go", "damage", "junk", "catbg", "fishbg", "mousebg",
                  "gamewin", "gameover"]


def semitone(k, base=220.0):
    return base * 2 ** (k / 12.0)


def audio_row(row):
    sid, name = row["ID"], row["File"]
    if row["PlayType"] == 0:
        return music(semitone((sid * 5) % 12, 196.0))
    if row["Loop"] == 0:
        if "dryer" in name:
            return loop([110, 220, 330, 445], 2.0, 8.0)
        return loop([600, 850, 1200, 1700], 2.0, 6.0)
    if 200 <= sid <= 217:
        return chirp(semitone((sid - 200) * 2, 330), semitone((sid - 200) * 2 + 5, 330))
    length = 0.15 + 0.05 * (sid % 10)
    shape = ("beep", "up", "down")[sid % 3]
    return effect(semitone(sid % 36), length, shape)


def minigame(k, stem):
    if stem.endswith("bg"):
        return music(semitone(k % 12, 174.6))
    if stem == "rope":
        return loop([300, 450, 900], 2.0, 3.0)
    if stem in ("gamewin", "gameover"):
        up = stem == "gamewin"
        return chirp(semitone(0 if up else 7, 262), semitone(7 if up else 0, 262), 0.6)
    return effect(semitone(k * 2, 262), 0.15 + 0.03 * (k % 8), ("beep", "up", "down")[k % 3])


def make(pack, tables):
    if not shutil.which("oggenc"):
        print("oggenc not found (Debian vorbis-tools): sounds left as they are")
        return False
    with tempfile.TemporaryDirectory() as tmp:
        for row in sorted(tables["Audio"], key=lambda r: r["ID"]):
            path = "sound/android/%s.ogg" % row["File"]
            pack.files[path] = encode(audio_row(row), zlib.crc32(path.encode()) & 0x7FFFFFFF, tmp)
        for k, stem in enumerate(MINIGAME_STEMS):
            path = "Minigames/Sound/%s.ogg" % stem
            pack.files[path] = encode(minigame(k, stem), zlib.crc32(path.encode()) & 0x7FFFFFFF, tmp)
    return True
