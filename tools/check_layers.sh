#!/usr/bin/env bash
# tools/check_layers.sh -- fails when an #include points up the layer list, or when an SDL header
# is included outside the window backend, and prints each offending line.
#
#   app/ editor/ intro/ files/ sprite/ gfx/ hw/     each may include its own folder and those
#                                                   after it
#   platform/NAME/                                  hw/ (it implements hw/platform.h), its own
#                                                   folder and the files right in platform/ that
#                                                   the backends share; nothing above hw/ and no
#                                                   other backend
#
# hw/platform.h, what a backend supplies, is included above hw/ by app/ alone.
# tests/, fuzz/, bench/ and tools/ sit outside the layers and may include any of them. SDL
# headers belong to platform/sdl/, its tests (tests/sdl/) and the benchmarks (bench/, which
# measure through the window backend and against SDL2_image).
#
#   tools/check_layers.sh [DIR]     DIR: the tree to check (default: this repository)
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top"

layers=(app editor intro files sprite gfx hw)
rank_of() {  # prints the folder's place in the list, or nothing for a folder outside it
    local i
    for i in "${!layers[@]}"; do
        if [ "${layers[$i]}" = "$1" ]; then
            echo "$i"
            return
        fi
    done
}

bad=0
complain() {  # complain FILE LINE TEXT WHY
    echo "$1:$2: $3"
    echo "    $4"
    bad=1
}

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"]'
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    [[ "$text" =~ $include_re ]] || continue
    target=${BASH_REMATCH[1]}
    folder=${file%%/*}
    case "$target" in
        SDL*.h | SDL2/*)
            case "$file" in
                platform/sdl/* | tests/sdl/* | bench/*) ;;
                *) complain "$file" "$line" "$text" "SDL headers belong to platform/sdl/" ;;
            esac
            continue
            ;;
    esac
    [[ "$target" == */* ]] || continue
    to=${target%%/*}
    if [ "$folder" = platform ]; then
        backend=${file#platform/}
        backend=${backend%%/*}
        if [ "$to" = platform ]; then
            target_backend=${target#platform/}
            # Files right in platform/ are shared by the backends.
            [[ "$target_backend" != */* || "${target_backend%%/*}" = "$backend" ]] ||
                complain "$file" "$line" "$text" "a backend includes no other backend"
        elif [ -n "$(rank_of "$to")" ] && [ "$to" != hw ]; then
            complain "$file" "$line" "$text" "platform/ includes only hw/ and its own folder"
        fi
        continue
    fi
    from_rank=$(rank_of "$folder")
    [ -n "$from_rank" ] || continue  # tests/, fuzz/, bench/, tools/: anything goes
    # Above hw/, only app/ (which opens and closes the backend) reaches the platform's functions;
    # every wait goes through hw/.
    if [ "$target" = hw/platform.h ] && [ "$folder" != hw ] && [ "$folder" != app ]; then
        complain "$file" "$line" "$text" "$folder/ waits through hw/ and calls no platform function"
        continue
    fi
    if [ "$to" = platform ]; then
        complain "$file" "$line" "$text" "$folder/ reaches platform/ only through hw/platform.h"
        continue
    fi
    case "$to" in
        tests | fuzz | bench | tools)
            complain "$file" "$line" "$text" "the layers include nothing from $to/"
            continue
            ;;
    esac
    to_rank=$(rank_of "$to")
    [ -n "$to_rank" ] || continue  # a system or library header
    if [ "$to_rank" -lt "$from_rank" ]; then
        allowed=$(printf '%s/ ' "${layers[@]:$from_rank}")
        complain "$file" "$line" "$text" "points up: $folder/ may include only ${allowed% }"
    fi
done < <(find app editor intro files sprite gfx hw platform tests fuzz bench tools -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' -o -name '*.hpp' \) 2>/dev/null |
    LC_ALL=C sort | xargs -r grep -Hn '^[[:space:]]*#[[:space:]]*include' || true)

if [ "$bad" -ne 0 ]; then
    echo "layer check: FAILED" >&2
    exit 1
fi
echo "layer check: every include points down"
