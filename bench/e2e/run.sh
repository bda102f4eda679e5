#!/usr/bin/env bash
# Whole-purchase benchmark: one album of 20 hi-res tracks (60 s, 24-bit/96 kHz)
# from the demo store on 127.0.0.1, limit 5, target "FLAC CD", through the
# headless program; against, in the same round, the download alone (curl, 5 at
# a time) and the 20 conversions alone back to back (the same ffmpeg command).
#   bench/e2e/run.sh [rounds=3]
# Reports per round and as medians: wall time from the program's first log
# record to the last "Finish" step, the two peers, the ratio against the larger
# peer, and the longest gap of a 10 ms timer in the program's event loop.
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds="${1:-3}"
build_dir="${ZD_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja >/dev/null
ninja -C "$build_dir" Zembra_Downloader zembra-demo-store >/dev/null
program="$PWD/$build_dir/bin/Zembra_Downloader"

work="$(mktemp -d /tmp/zembra-bench-e2e.XXXXXX)"
catalogue="${XDG_CACHE_HOME:-$HOME/.cache}/zembra-demo-store/catalogue"
echo "Starting the demo store with the benchmark album (made once, about a minute) ..." >&2
. scripts/lib/demo-store.sh
start_demo_store "$build_dir" "$work" 600 --bench --cache "$catalogue"
export ZEMBRA_ERROR_DSN="" ZEMBRA_ANALYTICS_TOKEN=""

# The 20 track addresses, as the store hands them out.
curl -s "$ZEMBRA_STORE_API/downloader/info?token[]=demo-bench" |
  /usr/bin/python3 -c 'import json,sys; [print(a["url"]) for a in json.load(sys.stdin)[0]["audios"]]' >"$work/urls"
[ "$(wc -l <"$work/urls")" -eq 20 ] || { echo "the store did not list 20 tracks" >&2; exit 1; }

now() { date +%s.%N; }
results="$work/results"
: >"$results"
for round in $(seq 1 "$rounds"); do
  r="$work/round$round"
  mkdir -p "$r/home" "$r/curl" "$r/conv"

  # The application.
  HOME="$r/home" XDG_DATA_HOME="$r/home/data" XDG_CONFIG_HOME="$r/home/config" ZEMBRA_MEASURE_LOOP=1 \
    "$program" --headless --format "FLAC CD" --parallel 5 --dest "$r/Music" zmb:demo-bench >"$r/app.out" 2>"$r/app.err"
  grep -q '^finished' "$r/app.out" || { cat "$r/app.err" >&2; echo "the album did not finish" >&2; exit 1; }
  log="$r/home/data/Zembra/Zembra Downloader/logs.txt"
  app_s="$(/usr/bin/python3 - "$log" <<'PY'
import sys, datetime
lines = [l for l in open(sys.argv[1], encoding="utf-8") if l[:4].isdigit()]
t = lambda l: datetime.datetime.strptime(l[:26], "%Y-%m-%d %H:%M:%S.%f")
finish = [l for l in lines if "Download step: Finish, stepStatus: Done" in l]
print(f"{(t(finish[-1]) - t(lines[0])).total_seconds():.3f}" if len(finish) == 20 else "nan")
PY
)"
  gap_ms="$(sed -n 's/.*Longest event-loop gap: \([0-9]*\) ms.*/\1/p' "$r/app.err")"

  # Download alone.
  t0=$(now)
  (cd "$r/curl" && curl -s --no-progress-meter --parallel --parallel-max 5 --remote-name-all $(cat "$work/urls"))
  t1=$(now)
  download_s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')

  # The 20 conversions alone, back to back.
  t0=$(now)
  for f in "$r"/curl/*.flac; do
    ffmpeg -nostdin -i "$f" -loglevel error -y -c:a flac -sample_fmt s16 -ar 44100 "$r/conv/$(basename "$f")"
  done
  t1=$(now)
  convert_s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')

  ratio=$(awk -v a="$app_s" -v d="$download_s" -v c="$convert_s" 'BEGIN { m = d > c ? d : c; printf "%.3f", a / m }')
  echo "$app_s $download_s $convert_s $ratio $gap_ms" >>"$results"
  echo "round $round: app ${app_s}s, download alone ${download_s}s, conversions alone ${convert_s}s, ratio ${ratio}, longest loop gap ${gap_ms} ms" >&2
  rm -rf "$r/Music" "$r/curl" "$r/conv"
done

/usr/bin/python3 - "$results" <<'PY'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[1])]
cols = list(zip(*rows))
names = ["app wall s", "download alone s", "conversions alone s", "ratio", "longest loop gap ms"]
print("medians over", len(rows), "rounds:", ", ".join(f"{n} {statistics.median(c):.3f}" for n, c in zip(names, cols)))
print("worst loop gap ms:", max(cols[4]), " worst ratio:", max(cols[3]))
PY
echo "work folder: $work" >&2
