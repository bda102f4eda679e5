#!/usr/bin/env bash
# Builds and runs the history benchmark (Release build in build-bench/).
# Arguments: albums, tracks per album, rounds (default 1000 12 5).
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="${ZD_BENCH_BUILD_DIR:-build-bench}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target bench_history -- -j2 >/dev/null
QT_QPA_PLATFORM=offscreen "$build_dir/bench/data/bench_history" "${1:-1000}" "${2:-12}" "${3:-5}"
