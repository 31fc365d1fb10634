#!/usr/bin/env bash
# A long run of two readings at once in one folder (the ctest run does 150
# pairs): bash tests/stress/pairs.sh [PAIRS], after a build in build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
pairs=${1:-5000}
[[ $pairs =~ ^[0-9]+$ ]] || { echo "usage: $0 [PAIRS]" >&2; exit 2; }
XOLPA_STRESS_PAIRS=$pairs LC_ALL=C.UTF-8 build/tests/stress/userfaults_test \
    --gtest_filter='UserFaults.TwoReadingsAtOnceEachGetTheirOwnReport'
