#!/usr/bin/env bash
# Start-up benchmark: the program in its window under Xvfb, with an empty
# history and the demo store answering the update check.
#   bench/startup/run.sh [starts=10]
# Every start has a fresh profile. The program writes its start-up marks
# (milliseconds since the moment just before it was started) and ends at the
# first frame of "/home". Reports the medians of: the splash's first frame,
# "/home"'s first frame, and the steps between (library load and Qt start
# until main, QML load and compile, fonts, the start-up sequence).
set -euo pipefail
cd "$(dirname "$0")/../.."
starts="${1:-10}"
build_dir="${ZD_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja >/dev/null
ninja -C "$build_dir" Zembra_Downloader zembra-demo-store >/dev/null
program="$PWD/$build_dir/bin/Zembra_Downloader"

work="$(mktemp -d /tmp/zembra-bench-startup.XXXXXX)"
catalogue="${XDG_CACHE_HOME:-$HOME/.cache}/zembra-demo-store/catalogue"
. scripts/lib/demo-store.sh
start_demo_store "$build_dir" "$work" 300 --cache "$catalogue"
export ZEMBRA_ERROR_DSN="" ZEMBRA_ANALYTICS_TOKEN=""

cat >"$work/starts.sh" <<'SH'
set -eu
program="$1" work="$2" starts="$3"
# One start to warm the file cache, not counted.
for i in $(seq 0 "$starts"); do
  home="$work/run$i"
  mkdir -p "$home"
  t0=$(date +%s%N)
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    ZEMBRA_STARTUP_TRACE="$t0" ZEMBRA_STARTUP_TRACE_EXIT=/home \
    timeout 60 "$program" >"$home/out" 2>"$home/err" || true
  grep -q '^startup-mark first-frame /home' "$home/err" || { cat "$home/err" >&2; echo "start $i did not reach /home" >&2; exit 1; }
done
SH
xvfb-run -a -s '-screen 0 1400x900x24' bash "$work/starts.sh" "$program" "$work" "$starts"

/usr/bin/python3 - "$work" "$starts" <<'PY'
import statistics, sys, pathlib
work, starts = pathlib.Path(sys.argv[1]), int(sys.argv[2])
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
rows = [
    ("splash first frame", lambda m: m["first-frame /splash"]),
    ("/home first frame", lambda m: m["first-frame /home"]),
    ("process start to main (library load)", lambda m: m["main"]),
    ("Qt application made", lambda m: m["application"] - m["main"]),
    ("window and QML engine made", lambda m: m["view-made"] - m["single-instance"]),
    ("plugins registered", lambda m: m["plugins-registered"] - m["view-made"]),
    ("log, settings and window placed", lambda m: m["window-shown"] - m["loop-turned"]),
    ("fonts", lambda m: m["fonts-end"] - m["fonts-start"]),
    ("QML load and compile (root)", lambda m: m["qml-load-end"] - m["qml-load-start"]),
    ("QML load end to splash first frame", lambda m: m["first-frame /splash"] - m["qml-load-end"]),
    ("start-up sequence", lambda m: m["startup-sequence-end"] - m["startup-sequence-start"]),
    ("sequence end to /home first frame", lambda m: m["first-frame /home"] - m["startup-sequence-end"]),
]
home = median(rows[1][1])
print(f"{starts} starts, medians in ms")
print("| Measure | Median ms | Share of /home |")
print("|---|---|---|")
for name, f in rows:
    v = median(f)
    share = "" if name.endswith("first frame") else f"{100 * v / home:.0f} %"
    print(f"| {name} | {v:.1f} | {share} |")
PY
echo "Logs: $work" >&2
