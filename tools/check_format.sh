#!/usr/bin/env bash
# tools/check_format.sh -- fails when a C++ file tracked by git is not as clang-format
# (.clang-format) writes it, and names each such file.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=0
while IFS= read -r f; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        echo "not formatted: $f (clang-format -i $f)"
        bad=1
    fi
done < <(git ls-files '*.cpp' '*.h')
if [ "$bad" -ne 0 ]; then
    echo "format check: FAILED" >&2
    exit 1
fi
echo "format check: every file formatted"
