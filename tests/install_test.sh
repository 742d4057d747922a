#!/usr/bin/env bash
# tests/install_test.sh BUILD -- the install as a packager or an outside check makes it: a staged
# install (DESTDIR) holds every file of the desktop program, the files pass their validators, the
# installed runner started in an empty folder shows the intro's artwork, an install straight to a
# prefix brings the desktop's caches up to date, and `cpack -G DEB` makes a package whose
# dependencies come from the libraries the programs link and of which lintian finds no fault.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
# The runs' recovery copies (a script that runs out leaves one) stay in here.
export XDG_STATE_HOME=$work/state
trap 'rm -rf "$work"' EXIT
fail() {
    echo "install test: $*" >&2
    exit 1
}

stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
usr="$stage/usr"
id=org.fernleaf.Spriter
expected=(
    bin/fernleaf-spriter bin/fernleaf-spriter-headless bin/fernleaf-sprite
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml
    share/mime/packages/fernleaf-spriter.xml
    share/man/man1/fernleaf-spriter.1.gz share/man/man1/fernleaf-spriter-headless.1.gz
    share/man/man1/fernleaf-sprite.1.gz
    share/doc/fernleaf-spriter/copyright share/doc/fernleaf-spriter/changelog.gz
)
for name in fernleaf.pcx dog1.tvn dog2.tvn wal.tvn press.tvn hungry.tvn made.tvn director.tvn zzz.tvn; do
    expected+=("share/fernleaf-spriter/$name")
done
for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -s "$usr/$file" ] || fail "the staged install lacks $file"
done
for program in fernleaf-spriter fernleaf-spriter-headless fernleaf-sprite; do
    [ -x "$usr/bin/$program" ] || fail "$program is not executable"
done
# Each icon is a PNG of its size.
for size in 16 48 256; do
    header=$(od -An -tx1 -j16 -N8 "$usr/share/icons/hicolor/${size}x${size}/apps/$id.png" | tr -d ' \n')
    [ "$header" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "the ${size}x${size} icon is not that size"
done

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate failed"
grep -q '^Exec=fernleaf-spriter %F$' "$usr/share/applications/$id.desktop" || fail "the entry takes no files"
grep -q '^MimeType=.*application/x-fernleaf-sprite;' "$usr/share/applications/$id.desktop" ||
    fail "the entry does not list the sprite file's type"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
    { cat "$work/appstream.txt"; fail "appstreamcli validate failed"; }
for page in "$usr"/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings on $page: $warnings"
done

# The sprite file type is known by its magic, whatever the file is called.
mime="$work/mime"
mkdir -p "$mime/packages"
cp "$usr/share/mime/packages/fernleaf-spriter.xml" "$mime/packages/"
update-mime-database "$mime" >/dev/null 2>&1 || fail "update-mime-database refused the type"
grep -q 'TALVORNsprite' "$mime/magic" || fail "no magic rule for the sprite file"
grep -q '^application/x-fernleaf-sprite:\*\.spr$' "$mime/globs" || fail "no glob for the sprite file"

# A staged install leaves the caches to the package's triggers: it writes none.
for cache in share/mime/mime.cache share/applications/mimeinfo.cache share/icons/hicolor/icon-theme.cache; do
    [ ! -e "$usr/$cache" ] || fail "the staged install wrote $cache"
done
# An install straight to a prefix updates them where the tools are, so the type is known at once.
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null 2>&1 || fail "cmake --install to a prefix failed"
grep -qx 'application/x-fernleaf-sprite' "$prefix/share/mime/types" ||
    fail "the MIME database under the prefix does not know the sprite file"
[ -s "$prefix/share/mime/mime.cache" ] || fail "no MIME cache under the prefix"
grep -q '^application/x-fernleaf-sprite=org.fernleaf.Spriter.desktop;' \
    "$prefix/share/applications/mimeinfo.cache" || fail "the desktop entries' cache lacks the entry"
[ -s "$prefix/share/icons/hicolor/icon-theme.cache" ] || fail "no icon cache under the prefix"

# The installed runner, started in an empty folder, shows the intro exactly as the build's does.
mkdir "$work/empty" "$work/from-build"
printf 'wait 300\nshot intro\n' >"$work/script.txt"
(cd "$work/empty" && "$usr/bin/fernleaf-spriter-headless" "$work/script.txt" >/dev/null) || [ $? -eq 3 ] ||
    fail "the installed runner failed"
(cd "$build/run" && "$build/fernleaf-spriter-headless" --shots "$work/from-build" "$work/script.txt" >/dev/null) ||
    [ $? -eq 3 ] || fail "the build's runner failed"
cmp -s "$work/empty/intro.png" "$work/from-build/intro.png" ||
    fail "the installed runner in an empty folder does not show the intro's artwork"
"$usr/bin/fernleaf-spriter" --version | grep -q '^fernleaf-spriter [0-9]' || fail "no --version"

# The Debian package, its dependencies found from the shared libraries.
(cd "$work" && cpack -G DEB -B "$work/deb" --config "$build/CPackConfig.cmake" \
    >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/deb/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0 libsdl2-image libimagequant0 libpng libc6; do
    case "$depends" in *"$lib"*) ;; *) fail "the package's Depends lacks $lib: $depends" ;; esac
done
# lintian finds neither an error nor a warning in it.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 ||
    { cat "$work/lintian.txt"; fail "lintian found faults in the package"; }
if grep -q '^[EW]: ' "$work/lintian.txt"; then
    cat "$work/lintian.txt"
    fail "lintian found faults in the package"
fi
contents=$(dpkg-deb -c "$deb")
case "$contents" in
    *./usr/share/applications/$id.desktop*) ;;
    *) fail "the package lacks the desktop entry" ;;
esac
echo "install test: every file installed and valid"
