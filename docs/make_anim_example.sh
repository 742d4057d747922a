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

# The sprite: the dog's two tail images, hopping a pixel, each with its hit box round the body.
python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
def raw(name):
    data = open(f"{work}/{name}", "rb").read()
    w, h = struct.unpack("<hh", data[:4])
    return w, h, data[4:4 + w * h]
frames = []
for name, rx, ry in (("dog1.tvn", -20, -32), ("dog2.tvn", -19, -33),
                     ("dog1.tvn", -18, -32), ("dog2.tvn", -19, -31)):
    w, h, pixels = raw(name)
    frames.append(struct.pack("<8h", rx, ry, w, h, 4, 8, w - 5, h - 1) + pixels)
head = b"TALVORNsprite" + bytes([0, 0, 1, 5, 0]) + struct.pack("<h", len(frames))
open(f"{work}/dog.spr", "wb").write(head + b"".join(frames))
PY
cp "$work/dog.spr" docs/images/dog.spr
"$build/fernleaf-sprite" anim "$work/dog.spr" --palette "$work/fernleaf.pcx" \
    --out docs/images/dog-walk.gif --fps 6 --scale 3 --background 0
echo "wrote docs/images/dog-walk.gif"
