#!/usr/bin/env bash
# Compiles every source, test, tool and bench of made builds that a build compiles in a unity batch on
# its own: syntax only, with the flags of its target from the build's compile_commands.json (so with
# the precompiled JUCE headers the build made). A source that compiles only beside its batch's
# neighbours fails the run, named with the compiler's errors.
# A compile that runs longer than KRX_CHECK_COMPILE_SECONDS (default 1800: a syntax-only compile takes
# seconds, and tens of seconds beside other work at a low priority) is stopped and fails the run.
# Usage: bash scripts/check-sources-alone.sh <build folder>...   (KRX_CHECK_JOBS: parallel compiles)
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: check-sources-alone.sh <build folder>..." >&2; exit 2; }
jobs=${KRX_CHECK_JOBS:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compile_commands=()
for build in "$@"; do compile_commands+=("$(cd "$build" && pwd)/compile_commands.json"); done

cmake "-DCOMPILE_COMMANDS=$(IFS=';'; echo "${compile_commands[*]}")" -DSOURCE_ROOT="$root" \
    -DOUTPUT="$work/checks" -P "$root/scripts/list-sources-alone.cmake"

check_one() {
    local folder source command output status=0
    IFS=$'\t' read -r folder source command <<<"$1"
    output=$(timeout -k 10 "$COMPILE_SECONDS" bash -c 'cd "$1" && eval "$2"' _ "$folder" "$command" 2>&1) ||
        status=$?
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        printf '%s: its compile was stopped after %s s\n\n' "${source#"$ROOT"/}" "$COMPILE_SECONDS" >&2
        printf '%s\n' "${source#"$ROOT"/}" >>"$FAILED"
    elif [ "$status" -ne 0 ]; then
        printf '%s does not compile on its own:\n%s\n\n' "${source#"$ROOT"/}" "$output" >&2
        printf '%s\n' "${source#"$ROOT"/}" >>"$FAILED"
    fi
}
export -f check_one
export ROOT=$root FAILED=$work/failed COMPILE_SECONDS=${KRX_CHECK_COMPILE_SECONDS:-1800}
touch "$FAILED"
started=$SECONDS
xargs -d '\n' -P "$jobs" -n 1 bash -c 'check_one "$1"' _ <"$work/checks" || true
total=$(wc -l <"$work/checks")
if [ -s "$FAILED" ]; then
    echo "$(wc -l <"$FAILED") of $total sources do not compile on their own:" >&2
    sort "$FAILED" | sed 's/^/  /' >&2
    exit 1
fi
echo "All $total sources checked compile on their own ($((SECONDS - started)) s)."
