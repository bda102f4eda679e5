#!/usr/bin/env bash
# The whole-purchase benchmark of run.sh, this build against the build of an
# earlier commit, in the same run: one album of 20 hi-res tracks (60 s,
# 24-bit/96 kHz) from the demo store on 127.0.0.1, limit 5, target "FLAC CD",
# through the headless program with a fresh profile and folder each time, the
# order alternating per round.
#   bench/e2e/compare.sh BASELINE-COMMIT [rounds=5]
# The baseline is built in its own work tree ($ZD_BASELINE_DIR, default
# build-baseline/ beside the project, where ccache finds what this build
# compiled). Reports per round
# and as medians: wall time from the program's first log record to the last
# "Finish" step, the CPU time of the program with its children, and the ratios
# this build / baseline.
set -euo pipefail
cd "$(dirname "$0")/../.."
baseline_ref="${1:?usage: bench/e2e/compare.sh BASELINE-COMMIT [rounds]}"
rounds="${2:-5}"
build_dir="${ZD_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja >/dev/null
ninja -C "$build_dir" Zembra_Downloader zembra-demo-store >/dev/null
program="$PWD/$build_dir/bin/Zembra_Downloader"

baseline_tree="${ZD_BASELINE_DIR:-$PWD/build-baseline}"
if [ ! -d "$baseline_tree/.git" ] && [ ! -f "$baseline_tree/.git" ]; then
  git worktree add --detach "$baseline_tree" "$baseline_ref" >/dev/null
else
  git -C "$baseline_tree" checkout -q --detach "$baseline_ref"
fi
echo "Building the baseline $(git -C "$baseline_tree" rev-parse --short HEAD) ..." >&2
# The options of scripts/test, so that ccache finds the objects it already has.
cmake -S "$baseline_tree" -B "$baseline_tree/build" -G Ninja -DZD_WERROR=ON -DZD_BUILD_TESTS=ON >/dev/null
ninja -C "$baseline_tree/build" Zembra_Downloader >/dev/null
baseline="$baseline_tree/build/bin/Zembra_Downloader"

work="$(mktemp -d /tmp/zembra-bench-compare.XXXXXX)"
catalogue="${XDG_CACHE_HOME:-$HOME/.cache}/zembra-demo-store/catalogue"
echo "Starting the demo store with the benchmark album (made once, about a minute) ..." >&2
. scripts/lib/demo-store.sh
start_demo_store "$build_dir" "$work" 600 --bench --cache "$catalogue"
export ZEMBRA_ERROR_DSN="" ZEMBRA_ANALYTICS_TOKEN=""

# shellcheck source=purchase.sh
. bench/e2e/purchase.sh

results="$work/results"
: >"$results"
for round in $(seq 1 "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then
    now=($(timed_purchase "$work/now" "$program")); before=($(timed_purchase "$work/before" "$baseline"))
  else
    before=($(timed_purchase "$work/before" "$baseline")); now=($(timed_purchase "$work/now" "$program"))
  fi
  ratio=$(awk -v a="${now[0]}" -v b="${before[0]}" 'BEGIN { printf "%.3f", a / b }')
  cpu_ratio=$(awk -v a="${now[1]}" -v b="${before[1]}" 'BEGIN { printf "%.3f", a / b }')
  echo "${now[0]} ${before[0]} $ratio ${now[1]} ${before[1]} $cpu_ratio" >>"$results"
  echo "round $round: this build ${now[0]}s (CPU ${now[1]}s), baseline ${before[0]}s (CPU ${before[1]}s)," \
    "ratio ${ratio}, CPU ratio ${cpu_ratio}, load $(cut -d' ' -f1 /proc/loadavg)" >&2
done

/usr/bin/python3 - "$results" <<'PY'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[1])]
cols = list(zip(*rows))
print(f"medians over {len(rows)} rounds: this build {statistics.median(cols[0]):.3f} s, "
      f"baseline {statistics.median(cols[1]):.3f} s, ratio of medians {statistics.median(cols[0]) / statistics.median(cols[1]):.3f}, "
      f"median per-round ratio {statistics.median(cols[2]):.3f}")
print(f"CPU: this build {statistics.median(cols[3]):.3f} s, baseline {statistics.median(cols[4]):.3f} s, "
      f"median per-round ratio {statistics.median(cols[5]):.3f}")
PY
rm -rf "$work/now" "$work/before"
echo "work folder: $work" >&2
