#!/usr/bin/env python3
"""Checks Ardour's exports of the Tandrel session against (main + sidechain) * gain.

The tracks' signals come from tandrel-test-signal.lua, whose sequence is rebuilt here
exactly; the expected output is computed in the order and precision Tandrel uses, so the
error left is float rounding only. Python standard library only.
"""

import argparse
import glob
import math
import os
import struct
import sys


def f32(x):
    """Rounds a double to the nearest float, as a cast in C++ does."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def test_signal(seed, channel, amplitude, length):
    """The generator's channel (0 left, 1 right): a 32-bit LCG, top 24 bits, times amplitude."""
    x = 2 * seed + 1 + channel
    out = []
    for _ in range(length):
        x = (x * 1664525 + 1013904223) & 0xFFFFFFFF
        out.append(f32(((x >> 8) / 16777216.0 - 0.5) * amplitude))
    return out


def snapped(value, interval=0.001):
    """The gain parameter's value after the framework snaps it to its 0.001 steps, in floats."""
    value, interval = f32(value), f32(interval)
    steps = math.floor(f32(f32(value / interval) + 0.5))
    return min(max(f32(interval * steps), 0.0), 1.0)


def gain_factor(value):
    """Tandrel's factor for a normalised gain value: -20..+20 dB, single-precision steps."""
    decibels = f32(f32(f32(value) * 40.0) - 20.0)
    ln10 = f32(math.log(10.0))
    return f32(math.exp((decibels / 20.0) * ln10))


def read_wav(path):
    """Returns (sample rate, channels as lists of floats) for PCM or float WAV files."""
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a RIFF/WAVE file")
    fmt = None
    payload = None
    pos = 12
    while pos + 8 <= len(data):
        chunk_id = data[pos:pos + 4]
        size = struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk_id == b"fmt ":
            fmt = body
        elif chunk_id == b"data":
            payload = body
        pos += 8 + size + (size & 1)
    if fmt is None or payload is None:
        raise ValueError(f"{path}: no fmt or data chunk")
    tag, channels, rate, _, block_align, bits = struct.unpack("<HHIIHH", fmt[:16])
    if tag == 0xFFFE:
        tag = struct.unpack("<H", fmt[24:26])[0]
    frames = len(payload) // block_align
    if tag == 3 and bits == 32:
        flat = struct.unpack(f"<{frames * channels}f", payload[:frames * block_align])
    elif tag == 3 and bits == 64:
        flat = struct.unpack(f"<{frames * channels}d", payload[:frames * block_align])
    elif tag == 1 and bits in (16, 24, 32):
        width = bits // 8
        scale = float(1 << (bits - 1))
        flat = [int.from_bytes(payload[i:i + width], "little", signed=True) / scale
                for i in range(0, frames * block_align, width)]
    else:
        raise ValueError(f"{path}: unsupported WAV format tag {tag}, {bits} bits")
    return rate, [list(flat[c::channels]) for c in range(channels)]


def read_output(path):
    """A stereo WAV file, or two mono ones given as LEFT+RIGHT (a take Ardour recorded)."""
    if "+" not in path:
        return read_wav(path)
    rate = None
    channels = []
    for part in path.split("+"):
        part_rate, part_channels = read_wav(part)
        if rate is not None and part_rate != rate:
            raise ValueError(f"{path}: the files' sample rates differ")
        rate = part_rate
        channels.extend(part_channels)
    return rate, channels


def find_offset(got, expected, max_offset):
    """Delay in samples of `got` against `expected`, from a short stretch matched exactly."""
    window = 64
    start = min(max_offset, len(expected) - window)
    reference = expected[start:start + window]
    best, best_error = 0, math.inf
    for delay in range(-max_offset, max_offset + 1):
        begin = start + delay
        if begin < 0 or begin + window > len(got):
            continue
        error = max(abs(a - b) for a, b in zip(got[begin:begin + window], reference))
        if error < best_error:
            best, best_error = delay, error
    return best


def compare(got, expected, delay):
    """Largest difference where both overlap, and how many samples overlapped."""
    worst = 0.0
    where = -1
    n = 0
    for i, want in enumerate(expected):
        j = i + delay
        if 0 <= j < len(got):
            error = abs(got[j] - want)
            n += 1
            if error > worst or math.isnan(error):
                worst, where = error, i
    return worst, where, n


def check_sources(session_dir, signals):
    """The bounced regions in the session must hold the generator's sequence exactly."""
    ok = True
    for track, channels in signals.items():
        for side, expected in zip("LR", channels):
            pattern = os.path.join(session_dir, "interchange", "*", "audiofiles", f"{track}-signal%{side}.wav")
            found = glob.glob(pattern)
            if len(found) != 1:
                print(f"FAIL source {track} {side}: expected one file matching {pattern}, found {len(found)}")
                ok = False
                continue
            _, (samples,) = read_wav(found[0])
            worst, where, n = compare(samples, expected, 0)
            good = n == len(expected) and len(samples) == len(expected) and worst == 0.0
            print(f"{'ok' if good else 'FAIL'} source {os.path.basename(found[0])}: "
                  f"{len(samples)} samples, max error {worst:.3g}" + ("" if good else f" at sample {where}"))
            ok &= good
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--length", type=int, required=True)
    parser.add_argument("--rate", type=int, default=48000)
    parser.add_argument("--gain-value", type=float, required=True)
    parser.add_argument("--main-seed", type=int, required=True)
    parser.add_argument("--main-amplitude", type=float, required=True)
    parser.add_argument("--side-seed", type=int, required=True)
    parser.add_argument("--side-amplitude", type=float, required=True)
    parser.add_argument("--tolerance", type=float, default=1e-6,
                        help="largest absolute difference accepted; Tandrel's output is expected bit for bit")
    parser.add_argument("--max-offset", type=int, default=4096,
                        help="largest delay, in samples, searched for if the export does not line up")
    parser.add_argument("--allow-offset", action="store_true",
                        help="accept output that is late or early (a recorded take), and still report by how much")
    parser.add_argument("--session", help="session folder whose bounced sources are checked too")
    parser.add_argument("exports", nargs="+")
    args = parser.parse_args()

    main_signal = [test_signal(args.main_seed, c, args.main_amplitude, args.length) for c in (0, 1)]
    side_signal = [test_signal(args.side_seed, c, args.side_amplitude, args.length) for c in (0, 1)]
    value = snapped(args.gain_value)
    gain = gain_factor(value)
    expected = [[f32((s + m) * gain) for m, s in zip(main_signal[c], side_signal[c])] for c in (0, 1)]
    print(f"gain value {args.gain_value} (snapped to {value:.9g}) -> {20 * math.log10(gain):+.6f} dB, factor {gain:.9g}")

    ok = True
    if args.session:
        ok &= check_sources(args.session, {"Main": main_signal, "Side": side_signal})

    for path in args.exports:
        try:
            rate, channels = read_output(path)
        except (OSError, ValueError) as failure:
            print(f"FAIL {path}: {failure}")
            ok = False
            continue
        problems = []
        if rate != args.rate:
            problems.append(f"sample rate {rate}, not {args.rate}")
        if len(channels) != 2:
            problems.append(f"{len(channels)} channels, not 2")
            channels = (channels + channels)[:2]
        if len(channels[0]) != args.length and not args.allow_offset:
            problems.append(f"{len(channels[0])} samples, not {args.length}")

        delay = find_offset(channels[0], expected[0], args.max_offset)
        worst = 0.0
        overlap = args.length
        for c in (0, 1):
            error, where, n = compare(channels[c], expected[c], delay)
            overlap = min(overlap, n)
            if error > worst or math.isnan(error):
                worst = error
        if not worst <= args.tolerance:
            problems.append(f"max error {worst:.3g} above {args.tolerance:g}")
        if overlap != args.length:
            problems.append(f"only {overlap} of {args.length} samples present")
        # Before and after the signal only silence may follow from silent tracks.
        stray = max((abs(x) for c in (0, 1) for i, x in enumerate(channels[c])
                     if not delay <= i < delay + args.length), default=0.0)
        if stray != 0.0:
            problems.append(f"{stray:.3g} outside the signal's span")
        if delay != 0 and not args.allow_offset:
            problems.append(f"output is {delay} samples late" if delay > 0 else f"output is {-delay} samples early")

        # Unchanged main, sidechain alone and unity gain are the likely wrong outputs: name
        # the one the export is closest to, so a failure says what happened.
        if problems:
            for name, candidate in (("main only", main_signal), ("main + sidechain at unity gain",
                                    [[f32(m + s) for m, s in zip(main_signal[c], side_signal[c])] for c in (0, 1)]),
                                    ("main * gain", [[f32(m * gain) for m in main_signal[c]] for c in (0, 1)])):
                error = max(compare(channels[c], candidate[c], delay)[0] for c in (0, 1))
                if error <= args.tolerance:
                    problems.append(f"the output equals {name}")

        verdict = "PASS" if not problems else "FAIL"
        print(f"{verdict} {path}: offset {delay} samples, max error {worst:.3g} over {overlap} samples"
              + ("" if not problems else " (" + "; ".join(problems) + ")"))
        ok &= not problems

    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
