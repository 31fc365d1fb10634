#!/usr/bin/env bash
# Installs what is missing, builds XOLPA and runs every test: once in the
# normal build, then again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan, stopping at the first fault). Both runs replay the fuzzers'
# seed corpus (fuzz/corpus) among the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

# The house format (.clang-format): every C++ source as clang-format writes it.
find engine toolkit screens tools tests fuzz bench packaging -name '*.cpp' -o -name '*.h' |
    xargs clang-format --dry-run --Werror
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXOLPA_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
# intercept_tls_get_addr=0: the leak checker of this toolchain misreads the
# dynamic TLS of the libraries Qt loads at run time (its platform plugins) and
# crashes at exit, or not, by the heap's layout. Without that tracking it
# scans less, which can only report more, never hide a leak.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
