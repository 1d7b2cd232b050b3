#!/usr/bin/env bash
# Builds Velmora, stages a fresh run folder (ui/, audio/, orvalo/) under
# build/stage and runs the program there. Arguments go to velmora.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
if [ ! -x build/app/velmora ]; then
  echo "The Velmora window program is not built yet."
  exit 0
fi
cd build/stage
exec ../app/velmora "$@"
