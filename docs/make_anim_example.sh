#!/usr/bin/env bash
# docs/make_anim_example.sh BUILD -- the README's animation example: a four-frame sprite of the
# intro's dog (our own artwork, drawn by the build), its animated GIF, and shots of edit mode
# with the onion skin on. Run after a build: bash docs/make_anim_example.sh build
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/run/* "$work"/

# The sprite: the dog's two tail images stepping right, each with its hit box round the body.
python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
def raw(name):
    data = open(f"{work}/{name}", "rb").read()
    w, h = struct.unpack("<hh", data[:4])
    return w, h, data[4:4 + w * h]
frames = []
for name, rx, ry in (("dog1.tvn", -26, -32), ("dog2.tvn", -20, -33),
                     ("dog1.tvn", -14, -32), ("dog2.tvn", -8, -31)):
    w, h, pixels = raw(name)
    frames.append(struct.pack("<8h", rx, ry, w, h, 4, 8, w - 5, h - 1) + pixels)
head = b"TALVORNsprite" + bytes([0, 0, 1, 5, 0]) + struct.pack("<h", len(frames))
open(f"{work}/dog.spr", "wb").write(head + b"".join(frames))
PY
cp "$work/dog.spr" docs/images/dog.spr
"$build/fernleaf-sprite" anim "$work/dog.spr" --palette "$work/fernleaf.pcx" \
    --out docs/images/dog-walk.gif --fps 6 --scale 3 --background 0
echo "wrote docs/images/dog-walk.gif"

# Edit mode on frame 2 with the onion skin on, the anchor moved near the middle, as the window
# shows it (the interface colours on).
cat > "$work/onion.script" <<'SCRIPT'
wait 1000
tap Space
wait 500
tap L
wait 300
type "dog.spr"
tap Enter
wait 1500
tap Enter
wait 500
tap F10
wait 300
tap Right 1700
tap Down 1400
tap PgUp
wait 300
tap O
wait 300
shot onion-skin
down Alt
down X
wait 300
SCRIPT
mkdir -p "$work/view"
(cd "$work" && "$build/fernleaf-spriter-headless" --shots "$work" --view "$work/view" \
    onion.script >/dev/null)
cp "$work/view/onion-skin.png" docs/images/onion-skin.png
echo "wrote docs/images/onion-skin.png"
