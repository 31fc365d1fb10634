#!/usr/bin/env bash
# Runs the libFuzzer targets for a set time each, one after the other.
#
#   bash fuzz/run.sh TARGET SECONDS     TARGET: yeartable book reading yeartext bookcompiler
#   bash fuzz/run.sh all SECONDS
#
# Builds them first in build-fuzz (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer). Each target starts from its seed corpus
# fuzz/corpus/TARGET and grows its own corpus in build-fuzz/corpus/TARGET;
# a failing input is written to build-fuzz/artifacts/ and can be replayed with
# build-fuzz/fuzz/TARGET_fuzz /absolute/path/FILE (the targets work in a scratch
# folder of their own, so give them absolute paths) or with the TARGET_replay
# test program of any build. The log of each run is build-fuzz/logs/TARGET.log.
# fuzz/regressions/TARGET keeps the inputs of faults found and not yet mended;
# once mended, they move to the seed corpus, which ctest replays.
#
# XOLPA_FUZZ_KEEP_GOING=1 runs each target in libFuzzer's fork mode, which
# records a failing input and goes on: for a campaign past a known fault.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

targets=(yeartable book reading yeartext bookcompiler)
declare -A maxLen=([yeartable]=8192 [book]=4096 [reading]=8192 [yeartext]=64 [bookcompiler]=4096)

if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
    echo "usage: $0 TARGET|all SECONDS   (TARGET: ${targets[*]})" >&2
    exit 2
fi
if [ "$1" = all ]; then
    chosen=("${targets[@]}")
elif [ -n "${maxLen[$1]:-}" ]; then
    chosen=("$1")
else
    echo "unknown target $1 (${targets[*]})" >&2
    exit 2
fi
seconds=$2

build="$root/build-fuzz"
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DXOLPA_FUZZ=ON -DXOLPA_SANITIZE=ON >/dev/null
fi
cmake --build "$build" --target fuzz -j2 >/dev/null
mkdir -p "$build/artifacts" "$build/logs"

keepGoing=()
[ "${XOLPA_FUZZ_KEEP_GOING:-0}" = 1 ] && keepGoing=(-fork=1 -ignore_crashes=1)

status=0
for t in "${chosen[@]}"; do
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    log="$build/logs/$t.log"
    # Paths are absolute: each target works in a scratch folder of its own.
    if "$build/fuzz/${t}_fuzz" "$corpus" "$root/fuzz/corpus/$t" \
        -max_total_time="$seconds" -max_len="${maxLen[$t]}" -timeout=10 \
        -artifact_prefix="$build/artifacts/$t-" -print_final_stats=1 "${keepGoing[@]}" >"$log" 2>&1; then
        result="no fault"
    else
        result="FAULT, see $log and $build/artifacts/"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\):.*/\1/p' "$log" | tail -1) # fork mode
    crashes=$(grep -c '^==.*ERROR: libFuzzer' "$log" || true)
    [ "$crashes" -gt 0 ] && [ "$result" = "no fault" ] && result="$crashes FAULTS, see $log" && status=1
    printf '%-13s %12s executions  %5s corpus files  %s\n' "$t" "${runs:-?}" \
        "$(find "$corpus" -type f | wc -l)" "$result"
done
exit $status
