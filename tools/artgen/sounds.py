"""The three sounds: the looped background tune, the falling dead-end cue and the
rising cleared-board cue, synthesised as 8-bit unsigned PCM at 8000 samples a
second. Their lengths are fixed: the program's sound images have those sizes."""

import math

RATE = 8000
BGM_BYTES = 15258
DEADEND_BYTES = 2553
CLEAR_BYTES = 8068


def _freq(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


# Notes as semitones from A4: C5 = 3, D5 = 5, E5 = 7, G5 = 10, A5 = 12, C6 = 15.
C4, E4, G4, A4 = -9, -5, -2, 0
C5, D5, E5, G5, A5, C6 = 3, 5, 7, 10, 12, 15


def _voice(t, f, harmonics):
    return sum(a * math.sin(2 * math.pi * f * k * t) for k, a in harmonics)


def _envelope(t, length, attack=0.006, decay=5.0, release=0.02):
    """Quick attack, exponential decay, and a release that reaches exactly zero
    at the note's end, so notes join and the loop closes without a click."""
    if t < 0 or t >= length:
        return 0.0
    e = min(1.0, t / attack) * math.exp(-decay * t)
    left = length - t
    if left < release:
        e *= left / release
    return e


def _to_pcm(signal, peak=100):
    top = max(1e-9, max(abs(s) for s in signal))
    out = bytearray()
    for s in signal:
        v = 128 + round(s / top * peak)
        out.append(max(0, min(255, v)))
    return out


def _sequence(total, notes, harmonics, decay, bass=None):
    """Mixes (start fraction, length fraction, semitone) notes over total samples."""
    sig = [0.0] * total
    layers = [(notes, harmonics, decay, 1.0)]
    if bass:
        layers.append((bass, [(1, 1.0), (2, 0.25)], decay * 0.6, 0.55))
    for seq, harm, dec, gain in layers:
        for start, length, semi in seq:
            f = _freq(semi)
            s0 = int(start * total)
            n = int(length * total)
            ln = n / RATE
            for i in range(n):
                if s0 + i >= total:
                    break
                t = i / RATE
                sig[s0 + i] += gain * _envelope(t, ln, decay=dec) * _voice(t, f, harm)
    return sig


def bgm():
    """A gentle pentatonic phrase of eight beats over a two-note bass; the last
    note dies away to silence before the loop starts again."""
    melody = [E5, G5, A5, G5, E5, D5, C5, D5]
    beat = 1 / 8
    notes = [(i * beat, beat, m) for i, m in enumerate(melody)]
    bass = [(0.0, 0.5, C4), (0.5, 0.5, G4 - 12)]
    sig = _sequence(BGM_BYTES, notes, [(1, 1.0), (2, 0.35), (3, 0.12)], 5.0, bass)
    return _to_pcm(sig, peak=72)


def deadend():
    """A falling sweep, a little buzzy, fading out."""
    n = DEADEND_BYTES
    sig = []
    phase = 0.0
    ln = n / RATE
    for i in range(n):
        t = i / RATE
        f = 880 * (220 / 880) ** (t / ln)
        phase += 2 * math.pi * f / RATE
        v = math.sin(phase) + 0.3 * math.sin(2 * phase) + 0.15 * math.sin(3 * phase)
        sig.append(v * _envelope(t, ln, attack=0.004, decay=2.5, release=0.04))
    return _to_pcm(sig, peak=100)


def clear():
    """A bright rising arpeggio ending on a held high note."""
    steps = [C5, E5, G5, C6]
    notes = [(i * 0.14, 0.16, s) for i, s in enumerate(steps)]
    notes.append((0.56, 0.44, C6))
    notes.append((0.56, 0.44, G5))
    sig = _sequence(CLEAR_BYTES, notes, [(1, 1.0), (3, 0.33), (5, 0.18), (2, 0.2)], 3.5)
    return _to_pcm(sig, peak=100)
