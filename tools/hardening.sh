#!/usr/bin/env bash
# Hardening run (CI): builds the libFuzzer targets and replays every seed and
# past crash input, fuzzes each target for a short time, then builds the
# whole project with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the unit tests under its own Xvfb. Exits non-zero on any failure.
#
# Settings (environment):
#   HARDENING_FUZZ_SECONDS  fuzzing time per target (default 60; 0 skips)
#   HARDENING_BUILD_ROOT    where build-fuzz/ and build-asan/ go (default: repo)
#   HARDENING_SKIP_ASAN=1   leaves out the sanitizer build of the test suite
#   HARDENING_JOBS          cores to use (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE=$PWD
BUILD_ROOT=${HARDENING_BUILD_ROOT:-$SOURCE}
FUZZ_BUILD=$BUILD_ROOT/build-fuzz
ASAN_BUILD=$BUILD_ROOT/build-asan
FUZZ_SECONDS=${HARDENING_FUZZ_SECONDS:-60}
JOBS=${HARDENING_JOBS:-$(nproc)}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
started=$SECONDS

say() { printf '== hardening (%ss): %s\n' "$((SECONDS - started))" "$*"; }

# ---- libFuzzer build -------------------------------------------------------
say "building the fuzz targets in $FUZZ_BUILD"
CC=clang CXX=clang++ cmake -S "$SOURCE" -B "$FUZZ_BUILD" -DVELMORA_FUZZ=ON \
  -DVELMORA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$WORK/fuzz-configure.log" ||
  { cat "$WORK/fuzz-configure.log"; exit 1; }
cmake --build "$FUZZ_BUILD" --target fuzz_all -j "$JOBS"
TARGETS=()
for binary in "$FUZZ_BUILD"/fuzz/fuzz_*; do
  [ -x "$binary" ] && TARGETS+=("$(basename "$binary" | sed 's/^fuzz_//')")
done
[ ${#TARGETS[@]} -gt 0 ] || { echo "no fuzz target was built" >&2; exit 1; }
say "targets: ${TARGETS[*]}"

# Seeds of a target: its checked-in seeds, plus the kit's own files and the
# test fixtures that it reads. A model goes in with the child files it names
# (one level), a kit folder as its three scripts, in the "@@ name" layout.
packModel() {
  local f=$1 dir
  dir=$(dirname "$f")
  cat "$f"
  grep -E '^child ' "$f" | awk '{print $2}' | sort -u | while read -r c; do
    [ -f "$dir/$c.mod" ] && { printf '\n@@ %s.mod\n' "$c"; cat "$dir/$c.mod"; }
  done
}
packKit() {
  local dir=$1
  cat "$dir/database.tcl"
  for s in custom.tcl actions.tcl; do
    [ -f "$dir/$s" ] && { printf '\n@@ %s\n' "$s"; cat "$dir/$s"; }
  done
}
corpusDirs() {
  local t=$1
  local extra=$WORK/extra-$t
  if [ ! -d "$extra" ]; then
    mkdir -p "$extra"
    local n=0
    case $t in
      model)
        while read -r f; do n=$((n + 1)); packModel "$f" >"$extra/model$n"; done \
          < <(find data tests -name '*.mod' -size -256k 2>/dev/null) ;;
      tga)
        find data tests build/stage -name '*.tga' -size -64k -exec cp -t "$extra" {} + 2>/dev/null || true ;;
      kit)
        while read -r f; do n=$((n + 1)); packKit "$(dirname "$f")" >"$extra/kit$n"; done \
          < <(find data tests -name database.tcl 2>/dev/null) ;;
      linescript)
        while read -r f; do n=$((n + 1)); cp "$f" "$extra/text$n"; done \
          < <(find data tests -name '*.tcl' -size -64k -o -name '*.mod' -size -64k 2>/dev/null) ;;
    esac
  fi
  echo "fuzz/seeds/$t"
  [ -d "fuzz/regressions/$t" ] && echo "fuzz/regressions/$t"
  echo "$extra"
}

# ---- regression corpus ---------------------------------------------------------
failed=0
for t in "${TARGETS[@]}"; do
  mapfile -t dirs < <(corpusDirs "$t")
  if "$FUZZ_BUILD/fuzz/fuzz_$t" -runs=0 "${dirs[@]}" >"$WORK/regress-$t.log" 2>&1; then
    say "regressions $t: $(grep -c . <(find "${dirs[@]}" -type f)) inputs replayed"
  else
    tail -40 "$WORK/regress-$t.log"
    say "regressions $t: FAILED"
    failed=1
  fi
done
[ $failed = 0 ] || exit 1

# ---- short fuzzing runs ------------------------------------------------------------
# One fuzzer process per core: three rounds of a minute on two cores.
if [ "$FUZZ_SECONDS" -gt 0 ]; then
  parallel=$JOBS
  [ $parallel -gt ${#TARGETS[@]} ] && parallel=${#TARGETS[@]}
  say "fuzzing each target for ${FUZZ_SECONDS}s, $parallel at a time"
  fuzzOne() {
    local t=$1 corpus=$WORK/corpus-$1
    mkdir -p "$corpus" "$WORK/artifacts-$t"
    mapfile -t dirs < <(corpusDirs "$t")
    # -rss_limit_mb and -timeout make a memory blow-up or an endless loop a finding.
    "$FUZZ_BUILD/fuzz/fuzz_$t" "$corpus" "${dirs[@]}" -dict="fuzz/dict/$t.dict" \
      -max_total_time="$FUZZ_SECONDS" -timeout=20 -rss_limit_mb=2048 -max_len=16384 \
      -print_final_stats=1 -artifact_prefix="$WORK/artifacts-$t/" \
      >"$WORK/fuzz-$t.log" 2>&1
  }
  pids=()
  names=()
  for t in "${TARGETS[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge $parallel ]; do sleep 1; done
    fuzzOne "$t" &
    pids+=($!)
    names+=("$t")
  done
  for i in "${!pids[@]}"; do
    t=${names[$i]}
    if wait "${pids[$i]}"; then
      say "fuzz $t: $(grep -o 'number_of_executed_units: [0-9]*' "$WORK/fuzz-$t.log" | grep -o '[0-9]*$') runs, no fault"
    else
      tail -60 "$WORK/fuzz-$t.log"
      for a in "$WORK/artifacts-$t"/*; do
        [ -f "$a" ] && { echo "crash input ($a), base64:"; base64 "$a" | head -c 20000; echo; }
      done
      say "fuzz $t: FAILED (save the input above under fuzz/regressions/$t/)"
      failed=1
    fi
  done
  [ $failed = 0 ] || exit 1
fi

# ---- the unit tests under ASan and UBSan -------------------------------------------
if [ "${HARDENING_SKIP_ASAN:-0}" != 1 ]; then
  say "building the project with sanitizers in $ASAN_BUILD"
  CC=clang CXX=clang++ cmake -S "$SOURCE" -B "$ASAN_BUILD" -DVELMORA_SANITIZE=ON \
    -DVELMORA_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >"$WORK/asan-configure.log" ||
    { cat "$WORK/asan-configure.log"; exit 1; }
  cmake --build "$ASAN_BUILD" -j "$JOBS"
  # Mesa's driver is unloaded before the leak report, which would leave its
  # leaks without a module name: preloading keeps it for the whole process.
  # Leaks that belong to Mesa, freeglut and fontconfig are suppressed by name.
  dri=""
  for d in /usr/lib/x86_64-linux-gnu/dri /usr/lib/dri /usr/lib64/dri; do
    [ -f "$d/swrast_dri.so" ] && { dri="$d/swrast_dri.so"; break; }
  done
  export LD_PRELOAD=$dri
  export LSAN_OPTIONS="suppressions=$SOURCE/tests/hardening/lsan.supp:print_suppressions=0"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export SDL_AUDIODRIVER=dummy
  # Tests that run the staged kit find the sources and the build as under tools/test.sh.
  export VELMORA_SOURCE_DIR="$SOURCE" VELMORA_BINARY_DIR="$ASAN_BUILD"
  source tools/xvfb.sh
  xvfbStart
  trap 'xvfbStop; rm -rf "$WORK"' EXIT
  say "running the test suite under sanitizers (DISPLAY=$DISPLAY)"
  # The end-to-end tests watch the real program's frames in real time and
  # run in the normal suite; under the sanitizers' slowdown they would only
  # measure the machine, so they are left out here.
  (cd "$ASAN_BUILD" && ctest --output-on-failure -j "$JOBS" --timeout 900 -LE e2e) || failed=1
  unset LD_PRELOAD
fi
[ $failed = 0 ] || { say "FAILED"; exit 1; }
say "all green"
