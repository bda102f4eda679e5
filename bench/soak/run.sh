#!/usr/bin/env bash
# Soak through a flaky network: a large purchase from the demo store on
# 127.0.0.1, its files handed out through the store's fault-injecting proxy
# (connections reset after a random number of bytes, short stalls and stalls
# longer than the program's 60 s stall limit, bursts of 500/503, 429 with
# Retry-After, a trickle of a few bytes a second, answers cut before the end of
# their head), downloaded at limit 5 with target "FLAC" (the hi-res sources are
# FLAC already: copied and tagged, not converted), headless and in the window
# (under Xvfb, driven as tests/desktop/program drives it). Not part of the tests.
#
#   bench/soak/run.sh [--short] [--mode headless|window|both] [--albums N] [--tracks N]
#                     [--seconds S] [--rate KIB] [--faults LIST] [--seed N] [--work DIR] [--keep]
#
# Default: 26 albums of 12 tracks of about 50 s (312 tracks, about 3.3 GB),
# each file sent at 224 KiB/s by the store, both modes (50 minutes each).
# --short: 3 albums of 8 tracks of about 6 s, files sent at once, shorter
# stalls (about a minute in all). The catalogue is made once into
# $ZD_SOAK_CATALOGUE (default /tmp/zembra-soak-catalogue; about 10 MB a track).
#
# Reports per mode (bench/soak/verify.py): every track present exactly once,
# decoded to its end, its decoded audio's SHA-256 equal to the source file's;
# the files against the program's record of downloaded files; retries and
# resumes; what the proxy injected; resident memory and open descriptors
# sampled every 10 s (growth from the first to the last quarter); in the
# window, the GUI thread's lateness (10 ms timer, p99 and longest).
# Exit status 0 when every check passed.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
interval=10 program="" store="" mode=both albums=26 tracks=12 seconds=50 rate=224 seed=1 keep=0 work="" short=0
faults=""
while [ $# -gt 0 ]; do
  case "$1" in
    --short) short=1 ;;
    --mode) mode="$2"; shift ;;
    --albums) albums="$2"; shift ;;
    --tracks) tracks="$2"; shift ;;
    --seconds) seconds="$2"; shift ;;
    --rate) rate="$2"; shift ;;
    --faults) faults="$2"; shift ;;
    --seed) seed="$2"; shift ;;
    --work) work="$2"; shift ;;
    --keep) keep=1 ;;
    --program) program="$2"; shift ;;
    --store) store="$2"; shift ;;
    -h|--help) sed -n '2,27p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done
if [ "$short" = 1 ]; then
  albums=3 tracks=8 seconds=6 rate=0 interval=1
  # Every kind several times in a few dozen requests; the long stall outlasts the test stall limit.
  : "${faults:=reset=0.12,stall=0.06,longstall=0.1,burst=0.04,429=0.06,trickle=0.06,cuthead=0.06,stall-s=2,longstall-s=8,burst-n=3,retry-after=1,trickle-bps=4,trickle-s=3,max-offset=600000,max-in-row=2}"
  export ZEMBRA_STALL_TIMEOUT_MS="${ZEMBRA_STALL_TIMEOUT_MS:-4000}"
fi
: "${faults:=reset=0.06,stall=0.04,longstall=0.008,burst=0.012,429=0.03,trickle=0.03,cuthead=0.03,stall-s=4,longstall-s=70,burst-n=3,retry-after=2,trickle-bps=4,trickle-s=10,max-in-row=2}"
faults="seed=$seed,$faults"

if [ -z "$program" ] || [ -z "$store" ]; then
  build_dir="${ZD_BUILD_DIR:-build}"
  nice cmake --build "$build_dir" --target Zembra_Downloader zembra-demo-store >/dev/null
  program="$root/$build_dir/bin/Zembra_Downloader"
  store="$root/$build_dir/bin/zembra-demo-store"
fi
if [ "$short" = 1 ]; then
  catalogue="${ZD_SOAK_CATALOGUE:-${XDG_CACHE_HOME:-/tmp}/zembra-soak-short}"
else
  catalogue="${ZD_SOAK_CATALOGUE:-/tmp/zembra-soak-catalogue}"
fi
[ -n "$work" ] || work="$(mktemp -d /tmp/zembra-soak.XXXXXX)"
mkdir -p "$work"
export ZEMBRA_ERROR_DSN="" ZEMBRA_ANALYTICS_TOKEN="" ZEMBRA_UPDATE_URL=""
status=0

# start_store OUT_DIR WAIT_SECONDS [options...]: the demo store in the
# background (scripts/lib/demo-store.sh, with the store given here); exports
# ZEMBRA_STORE_API, sets store_pid.
start_store() {
  local out_dir="$1" wait_seconds="$2" _
  shift 2
  mkdir -p "$out_dir"
  "$store" "$@" >"$out_dir/store.out" 2>"$out_dir/store.err" &
  store_pid=$!
  for _ in $(seq 1 $((wait_seconds * 5))); do
    grep -q '^ZEMBRA_STORE_API=' "$out_dir/store.out" 2>/dev/null && break
    kill -0 "$store_pid" 2>/dev/null || { cat "$out_dir/store.err" >&2; echo "The demo store did not start." >&2; exit 1; }
    sleep 0.2
  done
  grep -q '^ZEMBRA_STORE_API=' "$out_dir/store.out" || { echo "The demo store did not start in time." >&2; exit 1; }
  ZEMBRA_STORE_API="$(sed -n 's/^ZEMBRA_STORE_API=//p' "$out_dir/store.out")"
  export ZEMBRA_STORE_API
}
stop_store() {
  kill "$store_pid" 2>/dev/null || true
  wait "$store_pid" 2>/dev/null || true
}
trap 'kill "${store_pid:-}" 2>/dev/null || true' EXIT INT TERM

# The store with its proxy, for one mode; its counts go to DIR/faults.json.
store_args() {
  echo --cache "$catalogue" --soak "${albums}x${tracks}" --soak-seconds "$seconds" --rate "$rate" \
    --faults "$faults" --fault-report "$1/faults.json"
}

# Resident memory (kB) and open descriptors of PID every $interval s into FILE until it ends.
sample() {
  local pid="$1" out="$2" start
  start=$(date +%s)
  while kill -0 "$pid" 2>/dev/null; do
    rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$pid/status" 2>/dev/null || true)
    fds=$(ls "/proc/$pid/fd" 2>/dev/null | wc -l || true)
    [ -n "$rss" ] && echo "$(($(date +%s) - start)) $rss $fds" >>"$out"
    sleep "$interval"
  done
}

verify() {
  local dir="$1" label="$2"
  shift 2
  nice /usr/bin/python3 "$root/bench/soak/verify.py" --catalogue "$catalogue" --dir "$dir" --label "$label" "$@" | tee "$dir/report.txt" || status=1
}

run_headless() {
  local dir="$work/headless"
  rm -rf "$dir"
  mkdir -p "$dir/home"
  # shellcheck disable=SC2046
  start_store "$dir" 60 $(store_args "$dir")
  curl -s "$ZEMBRA_STORE_API/downloader/info?token[]=demo-soak" >"$dir/purchase.json"
  local t0 t1 code=0
  t0=$(date +%s.%N)
  HOME="$dir/home" XDG_DATA_HOME="$dir/home/data" XDG_CONFIG_HOME="$dir/home/config" \
    XDG_CACHE_HOME="$dir/home/cache" XDG_RUNTIME_DIR="$dir/home/runtime" \
    "$program" --headless --format FLAC --parallel 5 --dest "$dir/Music" zmb:demo-soak \
    >"$dir/app.out" 2>"$dir/app.err" &
  local pid=$!
  sample "$pid" "$dir/samples" &
  local sampler=$!
  wait "$pid" || code=$?
  t1=$(date +%s.%N)
  wait "$sampler"
  echo "headless: exit status $code after $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", b - a }') s" >&2
  stop_store
  verify "$dir" headless --exit-status "$code" --interval "$interval" --wall "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }')" \
    --log "$dir/home/data/Zembra/Zembra Downloader/logs.txt" --stored "$dir/home/data/Zembra/Zembra Downloader/downloader.json" \
    --music "$dir/Music" --program-output "$dir/app.err"
}

run_window() {
  local dir="$work/window"
  rm -rf "$dir"
  mkdir -p "$dir"
  # The desktop harness starts "the store" itself: this one, with the soak's options.
  cat >"$dir/store.sh" <<STORE
#!/bin/sh
exec "$store" $(store_args "$dir")
STORE
  chmod +x "$dir/store.sh"
  nice -n 0 /usr/bin/python3 "$root/bench/soak/window.py" --program "$program" --store "$dir/store.sh" --dir "$dir" \
    --albums "$albums" --tracks "$tracks" --interval "$interval" || { status=1; return; }
  verify "$dir" window --exit-status "$(cat "$dir/exit-status")" --interval "$interval" --wall "$(cat "$dir/wall")" \
    --log "$dir/profile/.local/share/Zembra/Zembra Downloader/logs.txt" \
    --stored "$dir/profile/.local/share/Zembra/Zembra Downloader/downloader.json" --program-output "$dir/program.log" \
    --music "$dir/profile/Music"
}

# The catalogue first (made once: ffmpeg, about 2 s a track on one core).
mkdir -p "$work/catalogue"
start_store "$work/catalogue" 7200 --cache "$catalogue" --soak "${albums}x${tracks}" --soak-seconds "$seconds"
stop_store
echo "catalogue ready: $(du -sh "$catalogue/files" | cut -f1) in $catalogue" >&2

case "$mode" in
  headless) run_headless ;;
  window) run_window ;;
  both) run_headless; run_window ;;
  *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac

if [ "$keep" = 0 ]; then
  rm -rf "$work"/*/Music "$work"/window/profile/Music
  echo "work folder (downloads removed): $work" >&2
else
  echo "work folder: $work" >&2
fi
exit "$status"
