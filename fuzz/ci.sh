#!/usr/bin/env bash
# Builds every libFuzzer target with clang into build-fuzz/ and runs each for a few seconds
# on its generated seeds (fuzz/seeds/<target>.py, when there is one). Skipped without clang.
# Any sanitizer report (undefined behaviour included) fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${VC_FUZZ_SECONDS:-10}"
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not installed, skipped"
  exit 0
fi
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVC_BUILD_FUZZ=ON -DVC_BUILD_TESTS=OFF -DVC_BUILD_BENCH=OFF >/dev/null
targets=()
for src in fuzz/fuzz_*.cpp; do
  [ -e "$src" ] && targets+=("$(basename "$src" .cpp)")
done
[ ${#targets[@]} -gt 0 ] || exit 0
cmake --build build-fuzz --target "${targets[@]}"
for t in "${targets[@]}"; do
  corpus="build-fuzz/corpus-$t"
  mkdir -p "$corpus"
  # Targets that read one format share its seeds: fuzz_mpvf_read uses fuzz_mpvf's.
  seeds="fuzz/seeds/${t%_read}.py"
  if [ -f "$seeds" ] && command -v python3 >/dev/null; then python3 "$seeds" "$corpus"; fi
  echo "fuzz: $t for ${seconds}s"
  limits=(-rss_limit_mb=1024 -malloc_limit_mb=256)
  # The document reader runs with the program's own limits: a layer and a page of 256 MiB each.
  case "$t" in fuzz_mpvf*) limits=(-rss_limit_mb=3072 -malloc_limit_mb=300) ;; esac
  rc=0
  LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
  ASAN_OPTIONS="halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
  QT_QPA_PLATFORM=offscreen "build-fuzz/fuzz/$t" "$corpus" -max_total_time="$seconds" \
    "${limits[@]}" -artifact_prefix=build-fuzz/ >"build-fuzz/$t.log" 2>&1 || rc=$?
  # A sanitizer report fails the run even where the target went on after it.
  if [ "$rc" -eq 0 ] && grep -qE 'runtime error:|(ERROR|WARNING): [A-Za-z]+Sanitizer' "build-fuzz/$t.log"; then
    rc=1
  fi
  if [ "$rc" -ne 0 ]; then
    tail -n 60 "build-fuzz/$t.log"
    echo "fuzz: $t failed (see build-fuzz/$t.log and the artifact in build-fuzz/)"
    exit 1
  fi
  grep -E '^Done' "build-fuzz/$t.log" | tail -n 1
done
