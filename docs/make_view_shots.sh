#!/usr/bin/env bash
# docs/make_view_shots.sh BUILD -- the README's shots of the interface colours: the title
# picture with palette entries 0, 1, 5 and 15 (the ones the interface draws with) changed to the
# colours of the picture where the interface shows, taken with --view in the interface colours
# and again after F12 in the exact VGA colours. Run after a build: bash docs/make_view_shots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/run/* "$work"/

# hidden.pcx: 0 and 15 (text paper and characters) the grass under the status line, 1 and 5
# (cursor arms, placed box, crosshair, hit box) the hill under the cursor.
python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
data = bytearray(open(f"{work}/fernleaf.pcx", "rb").read())
x0, y0, x1, y1 = struct.unpack("<4h", data[4:12])
width, line = x1 - x0 + 1, struct.unpack("<h", data[66:68])[0]
pixels, at = bytearray(), 128
while len(pixels) < line * (y1 - y0 + 1):
    b = data[at]; at += 1
    if b & 0xC0 == 0xC0:
        pixels += bytes([data[at]]) * (b & 0x3F); at += 1
    else:
        pixels.append(b)
palette = data[-768:]
def colour(x, y):
    i = pixels[y * line + x]
    return palette[i * 3:i * 3 + 3]
grass, hill = colour(40, 196), colour(161, 155)
for entry, c in ((0, grass), (15, grass), (1, hill), (5, hill)):
    palette[entry * 3:entry * 3 + 3] = c
data[-768:] = palette
open(f"{work}/hidden.pcx", "wb").write(data)
PY

cat > "$work/view.script" <<'SCRIPT'
wait 1000
tap Space
wait 1000
tap F3
wait 200
type "hidden.pcx"
tap Enter
wait 400
down Down
wait 300
up Down
wait 100
shot capture
tap F12
wait 100
shot capture-exact
tap F12
wait 100
tap Enter
wait 200
down Right
wait 600
up Right
down Down
wait 300
up Down
wait 100
shot box
tap F12
wait 100
shot box-exact
tap F12
tap Enter
wait 200
tap Enter
wait 200
tap Space
wait 300
tap F10
wait 400
shot edit-a
wait 47
shot edit-b
tap F12
wait 200
shot edit-exact-a
wait 47
shot edit-exact-b
down Alt
down X
wait 200
SCRIPT
mkdir -p "$work/shots" "$work/view"
(cd "$work" && "$build/fernleaf-spriter-headless" --shots shots --view view view.script >/dev/null)
for name in capture capture-exact box box-exact; do
    cp "$work/view/$name.png" "docs/images/view-$name.png"
done
# Edit mode's overlay blinks: keep the shot of each pair that has it (the larger file).
for pair in "edit-a edit-b view-edit" "edit-exact-a edit-exact-b view-edit-exact"; do
    set -- $pair
    if [ "$(stat -c %s "$work/view/$1.png")" -ge "$(stat -c %s "$work/view/$2.png")" ]; then
        cp "$work/view/$1.png" "docs/images/$3.png"
    else
        cp "$work/view/$2.png" "docs/images/$3.png"
    fi
done
echo "view shots written to docs/images/view-*.png"
