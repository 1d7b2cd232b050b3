#!/usr/bin/env bash
# Builds everything and runs the whole test suite under one Xvfb display.
# Extra arguments go to ctest (for example -R KeyedTable).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
source tools/xvfb.sh
xvfbStart
trap xvfbStop EXIT
export SDL_AUDIODRIVER=dummy
export VELMORA_SOURCE_DIR="$PWD" VELMORA_BINARY_DIR="$PWD/build"
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 600 "$@"
# In CI also the hardening run: fuzz corpus replay, short fuzzing per
# target, and the whole suite under AddressSanitizer and UBSan.
if [ "${CI:-}" = true ]; then (cd .. && bash tools/hardening.sh); fi
