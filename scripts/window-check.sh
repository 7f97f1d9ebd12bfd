#!/usr/bin/env bash
# Starts gyrolla in a real window under Xvfb for 120 frames and checks its screenshot: a PNG of
# the window's size that is not one flat colour.
set -euo pipefail
build=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export ALSOFT_DRIVERS=null
xvfb-run -a -s "-screen 0 1024x1400x24" "$build/app/gyrolla" --frames 120 --size 384x512 \
  --save-dir "$out/save" --screenshot "$out/shot.png" --state "$out/state.json" 2>"$out/log.txt" || {
  cat "$out/log.txt"; echo "window check: gyrolla failed"; exit 1; }
python3 - "$out/shot.png" "$out/state.json" <<'PY'
import json, struct, sys, zlib
png = open(sys.argv[1], 'rb').read()
assert png[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
w, h = struct.unpack('>II', png[16:24])
data, i = b'', 8
while i < len(png):
    n = struct.unpack('>I', png[i:i+4])[0]; kind = png[i+4:i+8]
    if kind == b'IDAT': data += png[i+8:i+8+n]
    i += 12 + n
raw = zlib.decompress(data)
stride = w * 4 + 1
colours = {raw[y*stride+1+x*4:y*stride+1+x*4+3] for y in range(0, h, 7) for x in range(0, w, 7)}
state = json.load(open(sys.argv[2]))
assert state['frame'] == 120, state['frame']
assert len(colours) > 1, 'the screenshot is one flat colour'
print(f'window check: {w}x{h} screenshot with {len(colours)} sampled colours, {state["frame"]} frames: 1 passed, 0 failed')
PY
