#!/usr/bin/env python3
"""The web's copies of the fonts, lighter to download and drawn the same.

    scripts/web_fonts.py SOURCE_DIR OUT_DIR

Every face loses its hinting instructions (the game's rasteriser and HarfBuzz's own font functions
never run them), keeping its glyphs, their numbers and every layout table. The CJK face keeps the
Han characters of the national standard sets (GB 2312, JIS X 0208, KS X 1001 and Big5's common
level), and its Han neighbours where a gap among them is short (the subsetter cannot write a
character map of more ranges); all its other characters stay. A Han character outside is drawn as
the replacement mark, as one no face has. A face already made from the same file is not made again.
"""
import os
import struct
import subprocess
import sys

CJK = 'DroidSansFallbackFull.ttf'
# Gaps of up to this many of the face's Han characters between kept ones are kept too: with fewer
# ranges in its character map, Debian's hb-subset writes it; with more it fails.
GAP = 3


def is_han(c):
    return 0x3400 <= c <= 0x4DBF or 0x4E00 <= c <= 0x9FFF or 0xF900 <= c <= 0xFAFF or 0x20000 <= c <= 0x3FFFF


def standard_han():
    """The Han characters of the four national double-byte sets, from Python's own codecs."""
    found = set()
    lead = range(0xA1, 0xFF)
    for codec in ('gb2312', 'euc_jp', 'euc_kr'):
        for a in lead:
            for b in lead:
                try:
                    ch = bytes([a, b]).decode(codec)
                except UnicodeDecodeError:
                    continue
                if len(ch) == 1:
                    found.add(ord(ch))
    # Big5's frequently used characters: lead bytes A4 to C6 (to C67E).
    for a in range(0xA4, 0xC7):
        for b in list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF)):
            if a == 0xC6 and b > 0x7E:
                break
            try:
                ch = bytes([a, b]).decode('big5')
            except UnicodeDecodeError:
                continue
            if len(ch) == 1:
                found.add(ord(ch))
    return {c for c in found if is_han(c)}


def character_map(path):
    """Every code point the face maps (its format 4 and 12 subtables)."""
    data = open(path, 'rb').read()
    tables = {}
    for i in range(struct.unpack('>H', data[4:6])[0]):
        tag = data[12 + 16 * i:16 + 16 * i].decode('latin-1')
        tables[tag] = struct.unpack('>I', data[20 + 16 * i:24 + 16 * i])[0]
    base = tables['cmap']
    points = set()
    for i in range(struct.unpack('>H', data[base + 2:base + 4])[0]):
        at = base + struct.unpack('>I', data[base + 8 + 8 * i:base + 12 + 8 * i])[0]
        fmt = struct.unpack('>H', data[at:at + 2])[0]
        if fmt == 4:
            segs2 = struct.unpack('>H', data[at + 6:at + 8])[0]
            n = segs2 // 2
            ends = struct.unpack('>%dH' % n, data[at + 14:at + 14 + segs2])
            starts = struct.unpack('>%dH' % n, data[at + 16 + segs2:at + 16 + 2 * segs2])
            for s, e in zip(starts, ends):
                if s != 0xFFFF:
                    points.update(range(s, e + 1))
        elif fmt == 12:
            for k in range(struct.unpack('>I', data[at + 12:at + 16])[0]):
                s, e = struct.unpack('>II', data[at + 16 + 12 * k:at + 24 + 12 * k])
                points.update(range(s, e + 1))
    return points


def ranges(points):
    points = sorted(points)
    out, start, prev = [], points[0], points[0]
    for c in points[1:]:
        if c != prev + 1:
            out.append((start, prev))
            start = c
        prev = c
    out.append((start, prev))
    return ','.join('%X-%X' % r for r in out)


def cjk_unicodes(path):
    mapped = character_map(path)
    han = sorted(c for c in mapped if is_han(c))
    wanted = standard_han()
    keep = {c for c in mapped if not is_han(c)}
    last = None
    for i, c in enumerate(han):
        if c not in wanted:
            continue
        if last is not None and i - last - 1 <= GAP:
            keep.update(han[last + 1:i])
        keep.add(c)
        last = i
    return ranges(keep), len(han), sum(1 for c in keep if is_han(c))


def main():
    source, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for name in sorted(os.listdir(source)):
        if not name.endswith('.ttf'):
            continue
        src, dst = os.path.join(source, name), os.path.join(out, name)
        if os.path.exists(dst) and os.path.getmtime(dst) >= max(os.path.getmtime(src), os.path.getmtime(__file__)):
            continue
        args = ['hb-subset', '--no-hinting', '--layout-features=*', '--notdef-outline', '--output-file=' + dst]
        if name == CJK:
            unicodes, had, kept = cjk_unicodes(src)
            args.append('--unicodes=' + unicodes)
            print(f'web_fonts: {name} keeps {kept} of its {had} Han characters')
        else:
            # The same glyph numbers, so that the tables the subsetter does not know (the old
            # kerning table, which it would drop) pass through as they are.
            args += ['--unicodes=*', '--retain-gids', '--passthrough-tables', '--drop-tables-=kern']
        subprocess.run(args + [src], check=True)


if __name__ == '__main__':
    main()
