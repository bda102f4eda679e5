#!/usr/bin/env bash
# The GUI thread's lateness (a 10 ms timer) while the download queue on screen
# takes a whole purchase onto a slow share (FUSE passthrough, every write call
# slowed, no hard links) against an ordinary folder: starts the demo store
# with its album of ordinary size (10 hi-res tracks of 40 s, about 60 MB),
# each file served at a store-like speed, and runs bench_gui_latency under
# Xvfb. Needs /dev/fuse and the right to mount (root, or fusermount3).
#   bench/latency/run.sh [runs=1] [ms per write on the share=100] [KiB/s per file=1024]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs="${1:-1}"
delay="${2:-100}"
rate="${3:-1024}"
build_dir="${ZD_BUILD_DIR:-build}"
cmake --build "$build_dir" --target bench_gui_latency zembra-demo-store >/dev/null
work="$(mktemp -d /tmp/zembra-bench-latency.XXXXXX)"
catalogue="${XDG_CACHE_HOME:-$HOME/.cache}/zembra-demo-store/catalogue"
. scripts/lib/demo-store.sh
start_demo_store "$build_dir" "$work" 600 --cache "$catalogue" --bench-album --rate "$rate"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores" >&2
xvfb-run -a -s '-screen 0 1400x900x24' "$build_dir/bench/latency/bench_gui_latency" \
  --runs "$runs" --write-delay "$delay" --token demo-album
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
