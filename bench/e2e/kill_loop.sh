#!/usr/bin/env bash
# Reliability: kills headless runs with SIGKILL at random moments, then lets a
# run without a link finish the work, and checks what is on disk.
#   bench/e2e/kill_loop.sh [rounds=10] [rate KiB/s per file=400]
# The first three rounds each take in one demo purchase (killed once it is in
# the history); the others run without a link. Needs the demo store's catalogue
# (made on its first start).
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds="${1:-10}"
rate="${2:-400}"
build_dir="${ZD_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja >/dev/null
ninja -C "$build_dir" Zembra_Downloader zembra-demo-store >/dev/null
program="$PWD/$build_dir/bin/Zembra_Downloader"

work="$(mktemp -d /tmp/zembra-kill-loop.XXXXXX)"
catalogue="${XDG_CACHE_HOME:-$HOME/.cache}/zembra-demo-store/catalogue"
. scripts/lib/demo-store.sh
start_demo_store "$build_dir" "$work" 120 --cache "$catalogue" --rate "$rate"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export ZEMBRA_ERROR_DSN="" ZEMBRA_ANALYTICS_TOKEN=""
mkdir -p "$HOME"
dest="$work/Music"
store_file="$XDG_DATA_HOME/Zembra/Zembra Downloader/downloader.json"
links=(zmb:demo-hires zmb:demo-cd zmb:demo-single)
titles=("Nocturnes en bleu" "Petites pièces" "Un seul titre")

for round in $(seq 1 "$rounds"); do
  args=(--headless --format "FLAC CD" --dest "$dest")
  index=$((round - 1))
  if [ "$index" -lt "${#links[@]}" ]; then args+=("${links[$index]}"); fi
  "$program" "${args[@]}" >>"$work/runs.out" 2>>"$work/runs.err" &
  pid=$!
  if [ "$index" -lt "${#links[@]}" ]; then
    # Killed only once its purchase is in the history, so that no album is lost before it is listed.
    for _ in $(seq 1 200); do
      grep -q "${titles[$index]}" "$store_file" 2>/dev/null && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
  fi
  delay="$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", 0.2 + (r % 2800) / 1000 }')"
  sleep "$delay"
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    echo "round $round: killed after ${delay}s" >&2
  else
    echo "round $round: ended by itself before ${delay}s" >&2
  fi
  wait "$pid" 2>/dev/null || true
done

echo "final run without a link ..." >&2
start=$(date +%s.%N)
status=0
timeout 600 "$program" --headless >"$work/final.out" 2>"$work/final.err" || status=$?
end=$(date +%s.%N)
cat "$work/final.out"
echo "final run: exit status $status in $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }') s" >&2

/usr/bin/python3 - "$store_file" "$dest" "$work" "$status" "${titles[@]}" <<'PY'
import json, os, subprocess, sys
store_file, dest, work, status = sys.argv[1:5]
titles = sys.argv[5:]
problems = []
if status != "0":
    problems.append(f"final run ended with status {status}")
values = json.load(open(store_file))
albums = [json.loads(text) for text in json.loads(json.loads(values["history"])["albums"])]
listed = [a["title"] for a in albums]
for title in titles:
    if listed.count(title) != 1:
        problems.append(f"history lists {title!r} {listed.count(title)} times")
for a in albums:
    if a["currentState"] != "ProductState.finished":
        problems.append(f"{a['title']!r} is {a['currentState']}")
audio = 0
for root, dirs, files in os.walk(work):
    for name in files:
        path = os.path.join(root, name)
        if name.endswith(".partial"):
            problems.append(f"left behind: {path}")
        if root.startswith(dest) and name.endswith(".flac"):
            audio += 1
            probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                                   capture_output=True, text=True)
            # Decoding the whole file proves it complete.
            decode = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "null", "-"], capture_output=True, text=True)
            if probe.returncode != 0 or decode.returncode != 0 or decode.stderr.strip():
                problems.append(f"unreadable: {path} {probe.stderr.strip()} {decode.stderr.strip()}")
    for d in dirs:
        if d == "original" and root.startswith(dest):
            problems.append(f"temporary folder left: {os.path.join(root, d)}")
expected = sum(len(a["tracks"]) for a in albums)
if audio != expected:
    problems.append(f"{audio} audio files for {expected} tracks")
print(f"{len(albums)} albums, {audio} audio files checked")
for p in problems:
    print("PROBLEM:", p)
sys.exit(1 if problems else 0)
PY
result=$?
echo "work folder: $work" >&2
exit "$result"
