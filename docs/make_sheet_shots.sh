#!/usr/bin/env bash
# docs/make_sheet_shots.sh BUILD -- the README's "from a sheet to a sprite" walk-through: draws a
# walk-cycle sheet of our own (eight cells of 48 x 64 on a solid background, 384 pixels wide),
# cuts it in the editor with K, a box, G and Y through the headless runner, and keeps the view
# shots in docs/images/sheet-*.png; then cuts it again with fernleaf-sprite slice and checks that
# both sprite files are the same. Run after a build: bash docs/make_sheet_shots.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/run/* "$work"/

python3 - "$work/walk.pcx" <<'PY'
import math, struct, sys
CW, CH, CELLS = 48, 64, 8
W, H = CW * CELLS, CH
BACK, SKIN, SHIRT, TROUSERS, SHOE, HAIR, EYE = 9, 1, 2, 3, 4, 5, 6
pix = bytearray([BACK]) * (W * H)

def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        pix[y * W + x] = c

def disc(cx, cy, r, c):
    for y in range(int(cy - r), int(cy + r) + 1):
        for x in range(int(cx - r), int(cx + r) + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                put(x, y, c)

def limb(x0, y0, angle, length, width, c, foot=None):
    # A straight limb from (x0, y0) down at `angle` radians from the vertical.
    x1, y1 = x0 + math.sin(angle) * length, y0 + math.cos(angle) * length
    steps = int(length * 2)
    for i in range(steps + 1):
        t = i / steps
        disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c)
    if foot is not None:
        for dx in range(0, 5):
            for dy in range(0, 2):
                put(int(x1) + dx - 1, int(y1) + dy, foot)

for f in range(CELLS):
    phase = f / CELLS * 2 * math.pi
    ox = f * CW + CW // 2
    bob = round(abs(math.sin(phase)) * 2)
    hip_y = 40 - bob
    swing = math.sin(phase) * 0.55
    # The far leg and arm first, the near ones over them.
    limb(ox, hip_y, -swing, 19, 5, TROUSERS, SHOE)
    limb(ox, hip_y - 15, swing * 0.8, 12, 3, SKIN)
    for y in range(hip_y - 18, hip_y + 1):
        for x in range(ox - 5, ox + 5):
            put(x, y, SHIRT)
    limb(ox, hip_y, swing, 19, 5, TROUSERS, SHOE)
    limb(ox, hip_y - 15, -swing * 0.8, 12, 3, SKIN)
    disc(ox + 1, hip_y - 24, 6, SKIN)
    for x in range(ox - 5, ox + 7):
        for y in range(hip_y - 31, hip_y - 26):
            if (x - ox - 1) ** 2 + (y - hip_y + 24) ** 2 <= 49:
                put(x, y, HAIR)
    put(ox + 4, hip_y - 25, EYE)

colours = {BACK: (120, 200, 190), SKIN: (240, 190, 150), SHIRT: (200, 60, 50),
           TROUSERS: (50, 70, 140), SHOE: (60, 40, 30), HAIR: (90, 50, 20), EYE: (20, 20, 20)}
palette = bytearray(768)
for i in range(256):
    palette[i * 3:i * 3 + 3] = bytes(colours.get(i, (i, i, i)))
head = bytearray(128)
head[0:4] = bytes([10, 5, 0, 8])
struct.pack_into("<4h", head, 4, 0, 0, W - 1, H - 1)
head[65] = 1
struct.pack_into("<H", head, 66, W)
out = bytearray(head)
for y in range(H):
    out += pix[y * W:(y + 1) * W]  # raw rows: encoding 0
out += b"\x0c" + palette
open(sys.argv[1], "wb").write(out)
PY

# The cursor to the sheet's corner at speed 1, one cell boxed in one-pixel steps.
{
    printf 'wait 1000\ntap Space\nwait 1000\n'
    printf 'down Ctrl\ndown Right\nwait 700\nup Right\nup Ctrl\nwait 100\nshot sheet-panned\n'
    printf 'down Ctrl\ntap Home\nup Ctrl\nwait 100\n'
    printf 'tap Minus\nwait 100\ntap Minus\nwait 100\ndown Left\ndown Up\nwait 9000\nup Left\nup Up\n'
    printf 'tap K\nwait 200\nshot sheet-key\ntap Space\nwait 200\n'
    printf 'tap Enter\nwait 100\ntap Tab\nwait 100\n'
    for _ in $(seq 47); do printf 'tap Right 20\nwait 40\n'; done
    for _ in $(seq 63); do printf 'tap Down 20\nwait 40\n'; done
    printf 'tap Tab\nwait 100\ntap Enter\nwait 100\nshot sheet-box\n'
    printf 'tap G\nwait 300\nshot sheet-question\ntap Y\nwait 300\nshot sheet-cut\ntap Space\nwait 300\n'
    printf 'tap F10\nwait 300\ndown Down\nwait 1200\nup Down\ndown Right\nwait 1200\nup Right\n'
    printf 'tap Space\nwait 700\nshot sheet-play\ntap Space\nwait 200\ntap F10\nwait 300\n'
    printf 'tap S\nwait 200\ntype "walk.spr"\ntap Enter\nwait 300\ntap Space\nwait 300\n'
    printf 'down Alt\ndown X\nwait 200\n'
} > "$work/sheet.script"

(cd "$work" && "$build/fernleaf-spriter-headless" --view "$top/docs/images" sheet.script walk.pcx >/dev/null)
(cd "$work" && "$build/fernleaf-sprite" slice walk.pcx --cell 48x64 --key-colour 9 --out sliced.spr)
cmp "$work/walk.spr" "$work/sliced.spr"
"$build/fernleaf-sprite" info "$work/walk.spr"
git -C "$top" status --short -- docs/images
echo "make_sheet_shots: docs/images/sheet-*.png taken; G + S and slice gave the same file"
