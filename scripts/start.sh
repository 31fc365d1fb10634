#!/usr/bin/env bash
# Installs what is missing, builds XOLPA and starts it in its working
# directory (build/xolpa, where the build puts the data files and pictures).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
cd build/xolpa
exec ./xolpa
