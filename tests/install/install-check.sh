#!/usr/bin/env bash
# Installs the built game into a temporary prefix, then starts the installed game from another
# folder, headless for 300 frames: it must find its own resources and log no error.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/prefix" >/dev/null
for f in bin/gyrolla share/gyrolla/resources/Scenes/Start.json share/applications/gyrolla.desktop \
         share/icons/hicolor/256x256/apps/gyrolla.png; do
  [ -e "$root/prefix/$f" ] || { echo "install check: $f was not installed"; exit 1; }
done
mkdir "$root/elsewhere"
cd "$root/elsewhere"
"$root/prefix/bin/gyrolla" --headless --frames 300 --save-dir "$root/save" --state state.json \
  >log.txt 2>&1 || { cat log.txt; echo "install check: the installed game failed"; exit 1; }
if grep -q 'ERROR: ' log.txt; then cat log.txt; echo "install check: error lines"; exit 1; fi
grep -q "resources from $root/prefix/share/gyrolla/resources" log.txt ||
  { cat log.txt; echo "install check: the installed game did not use its installed resources"; exit 1; }
python3 - state.json <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
assert s['frame'] == 300, s['frame']
assert s['log']['errors'] == 0, s['log']
assert s['clMenuManager']['pSubMenu']['class'] == 'clSubMain', s['clMenuManager']
PY
echo "install check: installed to a prefix, started from another folder, 300 frames: 1 passed, 0 failed"
