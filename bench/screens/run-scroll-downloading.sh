#!/usr/bin/env bash
# Scrolls the queue of 1,000 albums while the download service's manager
# fetches a 256 MiB file from nginx on 127.0.0.1 over and over, five at a time
# (or $2), at full loopback speed. Prints the scroll benchmark's figures.
#
#   bench/screens/run-scroll-downloading.sh [ROUNDS] [PARALLEL]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${ZD_BUILD_DIR:-build}"
cmake --build "$build" --target bench_queue_scroll >/dev/null
exec /usr/bin/python3 - "$build" "${1:-3}" "${2:-5}" <<'PY'
import os, subprocess, sys, tempfile
sys.path.insert(0, "bench/download")
import run  # nginx helpers of the download benchmark

build, rounds, parallel = sys.argv[1], sys.argv[2], sys.argv[3]
nginx = run.ensure_nginx()
work = "/tmp/zd-bench-scroll"
data = os.path.join(work, "data")
run.make_data(data, 1, 256 << 20)
port = run.free_port()
server = run.start_nginx(nginx, work, data, port)
try:
    subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1400x900x24",
                    os.path.join(build, "bench/screens/bench_queue_scroll"), "--rounds", rounds,
                    "--download", "http://127.0.0.1:%d/file0.bin" % port, "--parallel", parallel], check=True)
finally:
    server.terminate()
    server.wait()
PY
