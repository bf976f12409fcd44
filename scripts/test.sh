#!/usr/bin/env bash
# Builds everything and runs every test: once in a normal build (GUI tests under Xvfb when there is no
# display, the end-to-end cases label e2e on displays of their own), then the headless tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer. Both builds abort on a call made off the message thread.
# Beside the tests, every source of both builds is compiled on its own (syntax only).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# Gives a process and everything it started back the usual priority, parents first, so that what they
# start meanwhile inherits it. False when the process keeps its own: lowering a nice value needs root.
raise_priority() {
    renice -n 0 -p "$1" >/dev/null 2>&1 || return 1
    local child
    for child in $(ps -o pid= --ppid "$1"); do raise_priority "$child" || true; done
}

# Ends a process and everything it started: each is stopped before its children are looked up, so that
# none starts another meanwhile.
end_tree() {
    kill -STOP "$1" 2>/dev/null || return 0
    local child
    for child in $(ps -o pid= --ppid "$1"); do end_tree "$child"; done
    kill -TERM "$1" 2>/dev/null
    kill -CONT "$1" 2>/dev/null || true
}

# The per-source check ends with this script, also when Ctrl-C or a signal ends it.
check=
trap '[ -z "$check" ] || end_tree "$check"' EXIT

run_display() {
    if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRX_THREAD_CHECKS=ON
cmake --build build -j"$jobs"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKRX_SANITIZE=address -DKRX_BUILD_GUI=OFF -DKRX_THREAD_CHECKS=ON
cmake --build build-asan -j"$jobs"
# Every source of both builds compiles on its own, not only beside its unity batch's neighbours. The
# check runs beside the tests at a lower priority, mostly on the processors their waits leave idle;
# not the lowest, which other work on a busy machine would starve. Once the tests are done it alone is
# waited for, so it gets the usual priority back. Its verdict comes after theirs. Both suites run
# whatever the other's outcome. Started in the background it ignores Ctrl-C, which ends the script, whose
# end ends the check and its compilers.
nice -n 5 bash scripts/check-sources-alone.sh build build-asan >build/sources-alone.log 2>&1 &
check=$!
failed=0

# Each suite's output is kept so that the script's last lines can name what failed.
(cd build && run_display ctest --output-on-failure -j"$jobs") 2>&1 | tee build/tests.log || failed=1

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs" -L headless) 2>&1 | tee build-asan/tests.log || failed=1

if kill -0 "$check" 2>/dev/null && ! raise_priority "$check"; then
    echo "test.sh: the per-source check keeps nice 5: giving it the usual priority needs root"
fi
wait "$check" || failed=1
check=
cat build/sources-alone.log
for log in build/tests.log build-asan/tests.log; do
    if grep -q "The following tests FAILED" "$log"; then
        echo "In $log:"
        sed -n '/The following tests FAILED/,$p' "$log"
    fi
done
exit "$failed"
