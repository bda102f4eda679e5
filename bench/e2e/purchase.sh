# Sourced by the whole-purchase benchmarks.
#
# timed_purchase DIR PROGRAM
# Runs the benchmark purchase (zmb:demo-bench, "FLAC CD", limit 5) through
# PROGRAM headless with a fresh profile and folder under DIR; prints the wall
# seconds from the first log record to the 20th "Finish" step, and the CPU
# seconds of the program with its children (ffmpeg, the tagger).
timed_purchase() {
  local r="$1" exe="$2"
  rm -rf "$r"
  mkdir -p "$r/home"
  HOME="$r/home" XDG_DATA_HOME="$r/home/data" XDG_CONFIG_HOME="$r/home/config" \
    /usr/bin/python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[3:], stdout=open(sys.argv[1], "w"), stderr=open(sys.argv[2], "w"))
u = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{u.ru_utime + u.ru_stime:.3f}")' "$r/app.out" "$r/app.err" \
    "$exe" --headless --format "FLAC CD" --parallel 5 --dest "$r/Music" zmb:demo-bench >"$r/cpu"
  grep -q '^finished' "$r/app.out" || { cat "$r/app.err" >&2; echo "the album did not finish ($exe)" >&2; exit 1; }
  /usr/bin/python3 - "$r/home/data/Zembra/Zembra Downloader/logs.txt" "$(cat "$r/cpu")" <<'PY'
import sys, datetime
lines = [l for l in open(sys.argv[1], encoding="utf-8") if l[:4].isdigit()]
t = lambda l: datetime.datetime.strptime(l[:26], "%Y-%m-%d %H:%M:%S.%f")
finish = [l for l in lines if "Download step: Finish, stepStatus: Done" in l]
print(f"{(t(finish[-1]) - t(lines[0])).total_seconds():.3f}" if len(finish) == 20 else "nan", sys.argv[2])
PY
}
