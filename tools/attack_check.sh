#!/usr/bin/env bash
# tools/attack_check.sh BUILD -- tries the built programs as an attacker would, as the superuser
# on a fresh machine (as CI runs): links planted by another user (an owner number given with
# chown -h) in a shared sticky folder, a backup folder that is another user's link, a fallback
# folder taken first, a write-into save killed at each of its system calls and the next start
# of the editor, stop signals and kills between the renames of an export pair (and the next export
# into the folder, which removes the hidden files a kill left), and small files
# that claim huge pictures, opened under a memory cap. Prints one line a check; status 1 when
# any fails.
set -uo pipefail
build=$(cd "${1:-build}" && pwd)
tool=$build/fernleaf-sprite
editor=$build/fernleaf-spriter-headless
other=4321
work=$(mktemp -d /tmp/fernleaf-attack-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
failed=0

check() {  # check WHAT COMMAND...: passes when the command succeeds
    local what=$1
    shift
    if "$@"; then
        echo "ok      $what"
    else
        echo "FAILED  $what"
        failed=1
    fi
}

same() { cmp -s "$1" "$2"; }

# Two one-frame sprites (2 x 1 pixels) and a palette, written byte by byte.
sprite() {  # sprite FILE A B [TAIL]
    printf 'TALVORNsprite\x00\x00\x01\x05\x00\x01\x00' >"$1"
    printf '\x00\x00\x00\x00\x02\x00\x01\x00\x00\x00\x00\x00\x01\x00\x00\x00' >>"$1"
    printf "\\x$(printf %02x "$2")\\x$(printf %02x "$3")" >>"$1"
    if [ -n "${4:-}" ]; then head -c "$4" /dev/zero | tr '\0' 'x' >>"$1"; fi
}

cd "$work" || exit 1
sprite old.spr 5 6 40
sprite new.spr 7 8
sprite plain.spr 5 6
head -c 768 /dev/zero | tr '\0' '\024' >c.pal
"$tool" export new.spr --palette c.pal --out new.png --json new.json || exit 1
"$tool" pcx-to-png "$build/run/fernleaf.pcx" pic.png >/dev/null 2>&1 || cp new.png pic.png

# ---- links of another user in a shared folder
mkdir shared private
chmod 1777 shared
echo "the victim's own" >private/victim
plant() {  # plant NAME: shared/NAME, another user's link to a fresh copy of the victim's file
    cp private/victim "private/$1"
    ln -sfn "$work/private/$1" "shared/$1"
    chown -h "$other:$other" "shared/$1"
}
for out in "export new.spr --palette c.pal --out shared/a.png" \
           "export new.spr --palette c.pal --out b.png --json shared/b.json" \
           "import new.png --json new.json --out shared/c.spr" \
           "anim new.spr --palette c.pal --out shared/d.gif" \
           "png-to-pcx pic.png shared/e.pcx"; do
    name=${out##* }
    plant "${name#shared/}"
    "$tool" $out 2>err.txt
    check "tool refuses another user's link: $out" \
        same "private/${name#shared/}" private/victim
    check "  ... in one line naming it" grep -q "^fernleaf-sprite: $name is a link owned by" err.txt
done
plant own.spr
chown -h 0:0 shared/own.spr
"$tool" import new.png --json new.json --out shared/own.spr
check "the user's own link in a shared folder is followed" same private/own.spr new.spr
plant walk.spr
# The sprite opened at the start, then S to the link.
printf 'wait 1000\ntap Space\nwait 1000\ntap Space\nwait 300\ndown S\nwait 100\nup S\nwait 200\n' >s.txt
# Y to "<walk.spr> exists! Replace it?(Y/N)", then the result.
printf 'type "walk.spr"\ntap Enter\nwait 400\ntap Y\nwait 400\ntap Space\nwait 200\n' >>s.txt
(cd shared && "$editor" --trace ../trace.txt ../s.txt ../new.spr >/dev/null 2>&1)
check "S refuses another user's link" same private/walk.spr private/victim
check "  ... with the usual failure line" grep -q '"Can.t write sprite! : <walk.spr>"' trace.txt

# ---- backup folders that are not the user's own
mkdir -p state/fernleaf-spriter keep
echo note >keep/note
chmod 755 keep
ln -s "$work/keep" state/fernleaf-spriter/backups
chown -h "$other:$other" state/fernleaf-spriter/backups
cp old.spr w.spr
ln -f w.spr w2.spr
"$tool" import new.png --json new.json --out w.spr
check "a backup folder that is another user's link is passed over" same w2.spr new.spr
check "  ... and its target keeps its mode and content" \
    test "$(stat -c %a keep)" = 755 -a "$(ls keep)" = note
rm state/fernleaf-spriter/backups

# ---- a write-into save killed at each of its calls, then the next start
cut() {  # cut CALL N: w.spr (old, a second name w2.spr) written into by import, killed there
    cp old.spr w.spr
    ln -f w.spr w2.spr
    rm -rf state
    # In braces, so that the shell's own "Killed" line goes to /dev/null too.
    { strace -f -o /dev/null -e "trace=$1" -e "inject=$1:signal=KILL:when=$2" \
        "$tool" import new.png --json new.json --out w.spr; } 2>/dev/null
}
start() {  # start ANSWER: the editor started, ANSWER typed at its first question
    printf 'wait 1000\ntap Space\nwait 1000\ntap %s\nwait 500\ntap Space\nwait 300\n' "$1" >k.txt
    "$editor" --trace trace.txt k.txt >/dev/null 2>&1
}
kills=0
for call in write pwrite64 ftruncate fsync renameat linkat unlinkat; do
    for n in $(seq 1 50); do
        cut "$call" "$n" && break  # no such call left to be killed at
        kills=$((kills + 1))
        if [ -z "$(find state -name '*.save' 2>/dev/null)" ]; then
            # Cut before the record or after the save's end: the file is whole, old or new.
            check "killed at $call $n: no record, the file is old or new" \
                bash -c "cmp -s w.spr old.spr || cmp -s w.spr new.spr"
            start Esc
            check "  ... and after the next start no hidden file is left in the backup folder" \
                test -z "$(ls -A state/fernleaf-spriter/backups 2>/dev/null | grep '^\.fernleaf-')"
            continue
        fi
        start Esc
        check "killed at $call $n, ESC: asked" grep -q '"Finish it?(Y/N)"' trace.txt
        start Y
        check "killed at $call $n, Y: the new content under both names" same w2.spr new.spr
        check "  ... and nothing left in the backup folder" \
            test -z "$(ls -A state/fernleaf-spriter/backups)"
        cut "$call" "$n"
        start N
        check "killed at $call $n, N: the old content under both names" same w2.spr old.spr
    done
done
check "the save was killed at each of its $kills calls" test "$kills" -gt 10
cut write 3
echo "changed since" >>w.spr
cp w.spr changed.spr
start Y
check "a file changed since the cut is never written" same w.spr changed.spr

# ---- an export pair interrupted between its renames
for signal in INT TERM HUP KILL; do
    for n in 1 2; do
        "$tool" export plain.spr --palette c.pal --out p.png --json p.json
        # In braces, so that the shell's own "Killed" line goes to /dev/null too.
        { strace -f -o /dev/null -e trace=renameat -e "inject=renameat:signal=$signal:when=$n" \
            "$tool" export new.spr --palette c.pal --out p.png --json p.json; } 2>/dev/null
        left=$(ls -A | grep -c '^\.fernleaf-')
        "$tool" import p.png --json p.json --out back.spr 2>err.txt
        if [ "$signal" = KILL ] && [ "$n" = 2 ]; then
            check "KILL between the renames: import refuses the mixed pair" \
                grep -q "are from different exports" err.txt
        else
            check "$signal at rename $n: the pair is whole" \
                bash -c "cmp -s back.spr plain.spr || cmp -s back.spr new.spr"
        fi
        if [ "$signal" = KILL ]; then
            check "  ... it leaves hidden files ($left)" test "$left" -gt 0
            "$tool" export plain.spr --palette c.pal --out q.png
            check "  ... and the next export into the folder removes them" \
                test -z "$(ls -A | grep '^\.fernleaf-')"
        else
            check "  ... and no temporary file stays" test "$left" = 0
        fi
    done
done

# ---- small files claiming huge pictures, opened under a memory cap
bomb() { printf "$2" >"$1"; head -c "${3:-0}" /dev/zero >>"$1"; }
bomb gif.gif 'GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x2c\x00\x00\x00\x00\xff\xff\xff\xff\x00\x02\x03\x84\x8f\x01\x00\x3b'
bomb jpg.jpg '\xff\xd8\xff\xd0\xff\xc0\x00\x0b\x08\xea\x60\xea\x60\x01\x01\x11\x00\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00' 660
bomb png.png '\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x20\x00\x00\x00\x20\x00\x08\x06\x00\x00\x00\x00\x00\x00\x00\x00\x00\x17\x70IDAT\x78\x01' 2000
bomb tga.tga '\x00\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x20\x00\x20\x18\x00\xff\x01\x02\x03\xff\x04\x05\x06'
for b in gif.gif jpg.jpg png.png tga.tga; do
    printf 'wait 1000\ntap Space\nwait 1000\ntap F3\nwait 200\ntype "%s"\ntap Enter\nwait 400\ntap Space\nwait 200\n' "$b" >b.txt
    # 512 MiB of address space: the runner itself and its libraries take about half of it.
    prlimit --as=$((512 << 20)) "$editor" --trace trace.txt b.txt >/dev/null 2>&1
    check "$b claiming a huge picture is refused under a memory cap" \
        grep -q "\"Can't open PICTURE: <$b>\"" trace.txt
done

if [ "$failed" -ne 0 ]; then
    echo "attack check: FAILED" >&2
    exit 1
fi
echo "attack check: every attack was turned away"
