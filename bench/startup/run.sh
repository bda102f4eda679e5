#!/usr/bin/env bash
# Start-up benchmark: the program in its window under Xvfb, with the demo
# store answering the update check.
#   bench/startup/run.sh [starts=10] [albums=0]
# Every start has a fresh profile. With albums = 0 the history is empty and
# the program ends at the first frame of "/home". With albums > 0 the profile
# holds a stored history of that many albums of 12 tracks (written once by
# bench_history --write-store, copied into each profile) and the program ends
# at the first frame of the queue page ("/downloads") that shows rows of the
# list. The program writes its start-up marks (milliseconds since the moment
# just before it was started); the script reports the medians of the first
# frames and of the steps between (library load and Qt start until main,
# store load, QML load and compile, fonts, the start-up sequence, which reads
# the history).
set -euo pipefail
cd "$(dirname "$0")/../.."
starts="${1:-10}"
albums="${2:-0}"
build_dir="${ZD_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja >/dev/null
ninja -C "$build_dir" Zembra_Downloader zembra-demo-store bench_history >/dev/null
program="$PWD/$build_dir/bin/Zembra_Downloader"

work="$(mktemp -d /tmp/zembra-bench-startup.XXXXXX)"
catalogue="${XDG_CACHE_HOME:-$HOME/.cache}/zembra-demo-store/catalogue"
. scripts/lib/demo-store.sh
start_demo_store "$build_dir" "$work" 300 --cache "$catalogue"
export ZEMBRA_ERROR_DSN="" ZEMBRA_ANALYTICS_TOKEN=""

exit_at=/home
if [ "$albums" -gt 0 ]; then
  QT_QPA_PLATFORM=offscreen "$build_dir/bench/data/bench_history" --write-store "$work/profile" "$albums" 12 >/dev/null
  exit_at="/downloads rows"
fi

cat >"$work/starts.sh" <<'SH'
set -eu
program="$1" work="$2" starts="$3" exit_at="$4"
# One start to warm the file cache, not counted.
for i in $(seq 0 "$starts"); do
  home="$work/run$i"
  mkdir -p "$home"
  if [ -d "$work/profile" ]; then
    mkdir -p "$home/data/Zembra/Zembra Downloader"
    cp "$work/profile/downloader.json" "$home/data/Zembra/Zembra Downloader/"
  fi
  t0=$(date +%s%N)
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    ZEMBRA_STARTUP_TRACE="$t0" ZEMBRA_STARTUP_TRACE_EXIT="$exit_at" \
    timeout 60 "$program" >"$home/out" 2>"$home/err" || true
  case "$exit_at" in
    "/home") mark="first-frame /home" ;;
    *) mark="first-rows /downloads" ;;
  esac
  grep -q "^startup-mark $mark " "$home/err" || { cat "$home/err" >&2; echo "start $i did not reach $mark" >&2; exit 1; }
done
SH
xvfb-run -a -s '-screen 0 1400x900x24' bash "$work/starts.sh" "$program" "$work" "$starts" "$exit_at"

/usr/bin/python3 - "$work" "$starts" "$albums" <<'PY'
import statistics, sys, pathlib
work, starts, albums = pathlib.Path(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
runs = []
for i in range(1, starts + 1):
    marks = {}
    for line in (work / f"run{i}" / "err").read_text(errors="replace").splitlines():
        if line.startswith("startup-mark "):
            name, ms = line[len("startup-mark "):].rsplit(" ", 1)
            marks.setdefault(name, float(ms))
    runs.append(marks)
def median(f):
    try:
        return statistics.median([f(m) for m in runs])
    except KeyError:
        return float("nan")
end = ("/home first frame", lambda m: m["first-frame /home"])
rows = [
    ("splash first frame", lambda m: m["first-frame /splash"]),
    end,
]
if albums:
    end = ("queue page's first frame with rows", lambda m: m["first-rows /downloads"])
    rows.append(end)
rows += [
    ("process start to main (library load)", lambda m: m["main"]),
    ("Qt application made", lambda m: m["application"] - m["main"]),
    ("window and QML engine made", lambda m: m["view-made"] - m["single-instance"]),
    ("plugins registered", lambda m: m["plugins-registered"] - m["view-made"]),
    ("store loaded (the stored file read)", lambda m: m["store-loaded"] - m["store-load-start"]),
    ("log and window placed", lambda m: m["window-shown"] - m["loop-turned"] - (m["store-loaded"] - m["store-load-start"])),
    ("fonts", lambda m: m["fonts-end"] - m["fonts-start"]),
    ("QML load and compile (root)", lambda m: m["qml-load-end"] - m["qml-load-start"]),
    ("QML load end to splash first frame", lambda m: m["first-frame /splash"] - m["qml-load-end"]),
    ("start-up sequence", lambda m: m["startup-sequence-end"] - m["startup-sequence-start"]),
    ("  history read and restored", lambda m: m["restore-end"] - m["startup-sequence-start"]),
    ("  update check", lambda m: m["go-home"] - m["restore-end"]),
    ("  /home and its queue page made", lambda m: m["startup-sequence-end"] - m["go-home"]),
    ("sequence end to /home first frame", lambda m: m["first-frame /home"] - m["startup-sequence-end"]),
]
if albums:
    rows.append(("from /home's first frame to the queue's rows",
                 lambda m: m["first-rows /downloads"] - m["first-frame /home"]))
total = median(end[1])
print(f"{starts} starts, {albums} albums of 12 tracks in the history, medians in ms")
print(f"| Measure | Median ms | Share of {end[0]} |")
print("|---|---|---|")
for name, f in rows:
    v = median(f)
    share = "" if "first frame" in name else f"{100 * v / total:.0f} %"
    print(f"| {name} | {v:.1f} | {share} |")
PY
echo "Logs: $work" >&2
