#!/usr/bin/env bash
# Builds and runs the conversion and tagging benchmark.
#   bench/convert/run.sh [rounds]
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="${ZD_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja >/dev/null
ninja -C "$build_dir" bench_convert >/dev/null
QT_QPA_PLATFORM=offscreen "$build_dir/bench/convert/bench_convert" "${1:-3}"
