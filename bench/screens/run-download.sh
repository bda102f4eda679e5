#!/usr/bin/env bash
# CPU of the main thread per GiB downloaded, the queue on screen against no
# window: starts the demo store with its benchmark album (20 hi-res tracks of
# 60 s) and runs bench_queue_download under Xvfb.
#   bench/screens/run-download.sh [runs=3] [KiB/s per file=0]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs="${1:-3}"
# Each file at about this many KiB/s (0: as fast as the machine goes).
rate="${2:-0}"
build_dir="${ZD_BUILD_DIR:-build}"
cmake --build "$build_dir" --target bench_queue_download zembra-demo-store >/dev/null
work="$(mktemp -d /tmp/zembra-bench-queue-dl.XXXXXX)"
catalogue="${XDG_CACHE_HOME:-$HOME/.cache}/zembra-demo-store/catalogue"
. scripts/lib/demo-store.sh
start_demo_store "$build_dir" "$work" 600 --cache "$catalogue" --bench --rate "$rate"
xvfb-run -a -s '-screen 0 1400x900x24' "$build_dir/bench/screens/bench_queue_download" --runs "$runs"
