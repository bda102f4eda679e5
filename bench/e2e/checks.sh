#!/usr/bin/env bash
# Cost of the checks of finished files (decoding each to its end, its SHA-256
# and the record of downloaded files) for the whole-purchase benchmark: one
# album of 20 hi-res tracks from the demo store on 127.0.0.1, limit 5, target
# "FLAC CD", through the headless program, once as it is and once with the
# checks off (ZEMBRA_SKIP_FILE_CHECKS=1, for this measurement only), the order
# alternating per round.
#   bench/e2e/checks.sh [rounds=5]
# Reports per round and as medians: wall time from the program's first log
# record to the last "Finish" step, and the CPU time of the program with its
# children (ffmpeg, the tagger), both ways, and their ratios.
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds="${1:-5}"
build_dir="${ZD_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja >/dev/null
ninja -C "$build_dir" Zembra_Downloader zembra-demo-store >/dev/null
program="$PWD/$build_dir/bin/Zembra_Downloader"

work="$(mktemp -d /tmp/zembra-bench-checks.XXXXXX)"
catalogue="${XDG_CACHE_HOME:-$HOME/.cache}/zembra-demo-store/catalogue"
echo "Starting the demo store with the benchmark album (made once, about a minute) ..." >&2
. scripts/lib/demo-store.sh
start_demo_store "$build_dir" "$work" 600 --bench --cache "$catalogue"
export ZEMBRA_ERROR_DSN="" ZEMBRA_ANALYTICS_TOKEN=""

# shellcheck source=purchase.sh
. bench/e2e/purchase.sh
# Runs the purchase with the checks on (0) or off (1).
purchase() {
  if [ "$2" = 1 ]; then export ZEMBRA_SKIP_FILE_CHECKS=1; else unset ZEMBRA_SKIP_FILE_CHECKS; fi
  timed_purchase "$1" "$program"
  unset ZEMBRA_SKIP_FILE_CHECKS
}

results="$work/results"
: >"$results"
for round in $(seq 1 "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then
    with=($(purchase "$work/with" 0)); without=($(purchase "$work/without" 1))
  else
    without=($(purchase "$work/without" 1)); with=($(purchase "$work/with" 0))
  fi
  ratio=$(awk -v a="${with[0]}" -v b="${without[0]}" 'BEGIN { printf "%.3f", a / b }')
  cpu_ratio=$(awk -v a="${with[1]}" -v b="${without[1]}" 'BEGIN { printf "%.3f", a / b }')
  echo "${with[0]} ${without[0]} $ratio ${with[1]} ${without[1]} $cpu_ratio" >>"$results"
  echo "round $round: with checks ${with[0]}s (CPU ${with[1]}s), without ${without[0]}s (CPU ${without[1]}s)," \
    "ratio ${ratio}, CPU ratio ${cpu_ratio}, load $(cut -d' ' -f1 /proc/loadavg)" >&2
done

/usr/bin/python3 - "$results" <<'PY'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[1])]
cols = list(zip(*rows))
print(f"medians over {len(rows)} rounds: with checks {statistics.median(cols[0]):.3f} s, "
      f"without {statistics.median(cols[1]):.3f} s, ratio of medians {statistics.median(cols[0]) / statistics.median(cols[1]):.3f}, "
      f"median per-round ratio {statistics.median(cols[2]):.3f}")
print(f"CPU: with checks {statistics.median(cols[3]):.3f} s, without {statistics.median(cols[4]):.3f} s, "
      f"median per-round ratio {statistics.median(cols[5]):.3f}")
PY
rm -rf "$work/with" "$work/without"
echo "work folder: $work" >&2
