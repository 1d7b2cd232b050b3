#!/usr/bin/env bash
# Builds Velmora, stages the run folder (ui/, audio/, orvalo/) under
# build/stage and runs the program there. Arguments go to velmora. The run
# folder is kept between builds, so progress and painting survive a rebuild;
# `cmake --build build --target velmora_stage_fresh` makes the next build
# stage a fresh kit.
# Without a reachable display it runs Velmora under Xvfb with -screenshot
# and prints the path of the picture of the loaded kit instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
if [ ! -x build/app/velmora ]; then
  echo "The Velmora window program is not built yet."
  exit 0
fi
root="$PWD"
cd build/stage
if [ -n "${DISPLAY:-}" ] && timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1; then
  exec ../app/velmora "$@"
fi
echo "No display (DISPLAY is unset or unreachable): running Velmora under Xvfb and writing a screenshot instead."
source "$root/tools/xvfb.sh"
xvfbStart
trap xvfbStop EXIT
picture="$root/build/velmora-screenshot.png"
timeout 120 ../app/velmora -screenshot "$picture" "$@"
echo "Screenshot of the loaded kit: $picture"
