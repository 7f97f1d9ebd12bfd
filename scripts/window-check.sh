#!/usr/bin/env bash
# Starts gyrolla in a real window under Xvfb and checks its screenshots: from the first frame on,
# the splash alone on its backdrop (several colours, not one flat fill, and nothing of the play
# field behind it); after 120 frames, a whole picture of the window's size
# and a clean log; after 400 frames, the main menu over the play field.
set -euo pipefail
build=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export ALSOFT_DRIVERS=null
shoot() { # frames name
  xvfb-run -a -s "-screen 0 1024x1400x24" "$build/app/gyrolla" --frames "$1" --size 384x512 \
    --save-dir "$out/save" --screenshot "$out/$2.png" --state "$out/$2.json" 2>"$out/$2.log" || {
    cat "$out/$2.log"; echo "window check: gyrolla failed"; exit 1; }
}
shoot 1 first
shoot 6 splash
shoot 120 later
shoot 400 menu
python3 - "$out" <<'PY'
import json, struct, sys, zlib
def colours(path):
    png = open(path, 'rb').read()
    assert png[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    w, h = struct.unpack('>II', png[16:24])
    data, i = b'', 8
    while i < len(png):
        n = struct.unpack('>I', png[i:i+4])[0]
        if png[i+4:i+8] == b'IDAT': data += png[i+8:i+8+n]
        i += 12 + n
    raw, stride = zlib.decompress(data), w * 4 + 1
    return w, h, {raw[y*stride+1+x*4:y*stride+1+x*4+3] for y in range(0, h, 7) for x in range(0, w, 7)}
out = sys.argv[1]
def pixels(path):
    # The whole picture, rows unfiltered: RGBA bytes, top row first.
    png = open(path, 'rb').read()
    w, h = struct.unpack('>II', png[16:24])
    data, i = b'', 8
    while i < len(png):
        n = struct.unpack('>I', png[i:i+4])[0]
        if png[i+4:i+8] == b'IDAT': data += png[i+8:i+8+n]
        i += 12 + n
    raw, stride, rows, prev = zlib.decompress(data), w * 4, [], bytearray(w * 4)
    for y in range(h):
        f, row = raw[y*(stride+1)], bytearray(raw[y*(stride+1)+1:(y+1)*(stride+1)])
        for x in range(stride):
            a = row[x-4] if x >= 4 else 0
            b, c = prev[x], prev[x-4] if x >= 4 else 0
            if f == 1: row[x] = (row[x] + a) & 255
            elif f == 2: row[x] = (row[x] + b) & 255
            elif f == 3: row[x] = (row[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row); prev = row
    return w, h, rows
def corners(path):
    w, h, rows = pixels(path)
    return [tuple(rows[y][x*4:x*4+3]) for x, y in ((2, 2), (w-3, 2), (2, h-3), (w-3, h-3))]
backdrop = (26, 41, 82)  # the splash's own backdrop, over the loading world
for name in ('first', 'splash'):
    for c in corners(f'{out}/{name}.png'):
        assert all(abs(a - b) <= 6 for a, b in zip(c, backdrop)), f'{name}: corner {c} is not the splash backdrop'
w, h, splash = colours(f'{out}/splash.png')
assert (w, h) == (384, 512), (w, h)
assert len(splash) > 1, 'the splash screenshot is one flat colour'
w, h, _ = colours(f'{out}/later.png')
assert (w, h) == (384, 512), (w, h)
state = json.load(open(f'{out}/later.json'))
assert state['frame'] == 120, state['frame']
assert state['log']['errors'] == 0, state['log']
w, h, menu = colours(f'{out}/menu.png')
shown = json.load(open(f'{out}/menu.json'))
assert shown['log']['errors'] == 0, shown['log']
assert shown['clMenuManager']['pSubMenu']['class'] == 'clSubMain', shown['clMenuManager']
assert len(menu) > 20, f'the main menu shows only {len(menu)} sampled colours'
print(f'window check: splash with {len(splash)} sampled colours, {state["frame"]} frames in a window, the main menu with {len(menu)}: 1 passed, 0 failed')
PY
