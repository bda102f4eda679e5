#!/usr/bin/python3
"""Download benchmark: the real DownloadManager (bench_download) against
`curl --parallel`, both fetching the same files from nginx on 127.0.0.1 in the
same run. Prints the medians and the ratios as a Markdown table.

  bench/download/run.py [--build build] [--runs 3] [--limits 1,2,5] [--files 8] [--size-mib 256]

Side-by-side comparisons of two variants of ours, alternating in the same run:

  bench/download/run.py --compare progress [--runs 7] [--limits 5]
      progress published through the album list model with a listener
      reading the roles (ZD_BENCH_PROGRESS=1) against no progress;
  bench/download/run.py --compare network [--runs 5] [--limits 5]
      one network client per manager against one per attempt, for the large
      files and for many small ones (--small-files, --small-kib), over HTTP
      and HTTPS.

nginx comes from Debian (installed with apt-get when missing) and runs with a
configuration of its own on a free port; nothing else of the machine is used.
"""
import argparse
import os
import shutil
import socket
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def ensure_nginx():
    for candidate in ("/usr/sbin/nginx", shutil.which("nginx")):
        if candidate and os.path.exists(candidate):
            return candidate
    print("bench: installing nginx from Debian", file=sys.stderr)
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    # Keep the package from starting its own server on port 80.
    policy = "/usr/sbin/policy-rc.d"
    made_policy = False
    if not os.path.exists(policy) and os.geteuid() == 0:
        with open(policy, "w") as f:
            f.write("#!/bin/sh\nexit 101\n")
        os.chmod(policy, 0o755)
        made_policy = True
    try:
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "nginx"], check=True, env=env)
    finally:
        if made_policy:
            os.remove(policy)
    return "/usr/sbin/nginx"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_data(folder, count, size):
    os.makedirs(folder, exist_ok=True)
    os.chmod(folder, 0o755)
    names = []
    for i in range(count):
        name = "file%d.bin" % i
        path = os.path.join(folder, name)
        if not os.path.exists(path) or os.path.getsize(path) != size:
            with open(path, "wb") as f:
                left = size
                while left:
                    n = min(left, 8 << 20)
                    f.write(os.urandom(n))
                    left -= n
        os.chmod(path, 0o644)
        names.append(name)
    return names


def make_certificate(folder):
    """A self-signed certificate for 127.0.0.1; returns (certificate, key) paths."""
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1"], check=True, stderr=subprocess.DEVNULL)
    return cert, key


def start_nginx(nginx, work, data, port, tls=None):
    """Serves `data` on 127.0.0.1:port; with tls=(certificate, key) over HTTPS with HTTP/2 offered."""
    prefix = os.path.join(work, "nginx-tls" if tls else "nginx")
    os.makedirs(prefix, exist_ok=True)
    conf = os.path.join(prefix, "nginx.conf")
    temps = "\n".join("  %s_temp_path %s/%s;" % (k, prefix, k)
                      for k in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
    with open(conf, "w") as f:
        f.write("""worker_processes 1;
pid %(prefix)s/nginx.pid;
error_log %(prefix)s/error.log;
events { worker_connections 64; }
http {
  access_log off;
  default_type application/octet-stream;
  sendfile on;
  tcp_nopush on;
%(temps)s
  server { listen 127.0.0.1:%(port)d%(ssl)s; root %(data)s; }
}
""" % dict(prefix=prefix, temps=temps, port=port, data=data,
           ssl=" ssl http2; ssl_certificate %s; ssl_certificate_key %s" % tls if tls else ""))
    proc = subprocess.Popen([nginx, "-p", prefix, "-c", conf, "-g", "daemon off;"])
    for _ in range(100):
        if proc.poll() is not None:
            raise SystemExit("bench: nginx ended at start (see %s/error.log)" % prefix)
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.1).close()
            return proc
        except OSError:
            time.sleep(0.05)
    proc.terminate()
    raise SystemExit("bench: nginx did not start")


class SlowShare:
    """The FUSE passthrough of the tests over a folder of its own, every write call slowed."""

    def __init__(self, program, work, delay_ms):
        if not os.path.exists(program):
            raise SystemExit("bench: %s is missing (build the tests)" % program)
        self.source = os.path.join(work, "source")
        self.mount_point = os.path.join(work, "mount")
        shutil.rmtree(self.source, ignore_errors=True)
        os.makedirs(self.source)
        os.makedirs(self.mount_point, exist_ok=True)
        self.proc = subprocess.Popen([program, self.source, self.mount_point, "-f", "-o",
                                      "write_delay_ms=%d" % delay_ms], stderr=subprocess.DEVNULL)
        for _ in range(100):
            with open("/proc/mounts") as f:
                if any(line.split()[1] == self.mount_point for line in f):
                    return
            time.sleep(0.05)
        self.proc.terminate()
        raise SystemExit("bench: the slow share did not mount")

    def unmount(self):
        subprocess.run(["fusermount3", "-u", self.mount_point], check=False)
        self.proc.wait(timeout=10)
        shutil.rmtree(self.source, ignore_errors=True)


def measure(command, env=None):
    """Runs a command; returns (wall seconds, CPU seconds, peak RSS KiB, stdout)."""
    start = time.monotonic()
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, env=env)
    out = proc.stdout.read().decode()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise SystemExit("bench: %s failed (%d)" % (command[0], proc.returncode))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, out


def check_outputs(folder, names, size):
    for name in names:
        got = os.path.getsize(os.path.join(folder, name))
        if got != size:
            raise SystemExit("bench: %s has %d bytes, expected %d" % (name, got, size))


def run_ours(program, base, out, limit, names, extra_env=None):
    """One run of bench_download into an emptied folder; returns its figures."""
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    env = dict(os.environ, **(extra_env or {}))
    _, _, _, text = measure([program, base, out, str(limit)] + names, env)
    fields = dict(kv.split("=") for kv in text.split())
    return dict(wall=float(fields["wall_s"]), cpu=float(fields["cpu_s"]),
                rss=(int(fields["peak_rss_kib"]) - int(fields["idle_rss_kib"])) / 1024.0,
                updates=int(fields.get("updates", 0)))


def compare(args, nginx, program, names, size, data, out):
    """Two variants of ours, alternating who goes first, in the same run."""
    if args.compare == "progress":
        variants = (("without progress", {}), ("with progress", {"ZD_BENCH_PROGRESS": "1"}))
        sets = [("%d x %d MiB" % (len(names), size >> 20), names, size)]
        schemes = ["http"]
    else:
        variants = (("one client per attempt", {"ZD_BENCH_NETWORK": "attempt"}),
                    ("one client per manager", {"ZD_BENCH_NETWORK": "shared"}))
        small_size = args.small_kib << 10
        small = make_data(os.path.join(args.work, "small"), args.small_files, small_size)
        sets = [("%d x %d MiB" % (len(names), size >> 20), names, size),
                ("%d x %d KiB" % (len(small), args.small_kib), small, small_size)]
        schemes = ["http", "https"]
    cert = make_certificate(args.work)
    rows = []
    for scheme in schemes:
        for label, files, file_size in sets:
            folder = data if files is names else os.path.join(args.work, "small")
            port = free_port()
            server = start_nginx(nginx, args.work, folder, port, cert if scheme == "https" else None)
            base = "%s://127.0.0.1:%d/" % (scheme, port)
            gib = len(files) * file_size / float(1 << 30)
            try:
                for limit in [int(x) for x in args.limits.split(",")]:
                    results = {name: [] for name, _ in variants}
                    for run in range(args.runs):
                        order = variants if run % 2 == 0 else tuple(reversed(variants))
                        for name, env in order:
                            env = dict(env, ZD_BENCH_CA_FILE=cert[0])
                            r = run_ours(program, base, out, limit, files, env)
                            check_outputs(out, files, file_size)
                            results[name].append(r)
                            print("%s %s limit %d run %d %s: %.2f s wall, %.2f s CPU, %d updates" % (
                                scheme, label, limit, run + 1, name, r["wall"], r["cpu"], r["updates"]),
                                file=sys.stderr)
                    peer, ours = (results[name] for name, _ in variants)
                    med = lambda rs, k: statistics.median(r[k] for r in rs)
                    per_run = [o["cpu"] / p["cpu"] for o, p in zip(ours, peer)]
                    rows.append((scheme, label, limit, med(peer, "wall"), med(ours, "wall"), med(peer, "cpu") / gib,
                                 med(ours, "cpu") / gib, med(ours, "cpu") / med(peer, "cpu"),
                                 statistics.median(per_run), med(ours, "updates")))
            finally:
                shutil.rmtree(out, ignore_errors=True)
                server.terminate()
                server.wait()
    a, b = (name for name, _ in variants)
    print("| scheme | files | limit | %s wall s | %s wall s | %s CPU s/GiB | %s CPU s/GiB | CPU ratio of medians "
          "| median of per-run CPU ratios | model updates |" % (a, b, a, b))
    print("|---|---|---|---|---|---|---|---|---|---|")
    for row in rows:
        print("| %s | %s | %d | %.2f | %.2f | %.2f | %.2f | %.3f | %.3f | %d |" % row)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--work", default="/tmp/zd-bench-download")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--limits", default="1,2,5")
    parser.add_argument("--files", type=int, default=8)
    parser.add_argument("--size-mib", type=int, default=256)
    parser.add_argument("--compare", choices=("progress", "network"))
    parser.add_argument("--small-files", type=int, default=200)
    parser.add_argument("--small-kib", type=int, default=512)
    args = parser.parse_args()

    nginx = ensure_nginx()
    subprocess.run(["cmake", "--build", args.build, "--target", "bench_download"], check=True,
                   stdout=subprocess.DEVNULL)
    program = os.path.join(args.build, "bench", "download", "bench_download")
    os.makedirs(args.work, exist_ok=True)
    os.chmod(args.work, 0o755)
    size = args.size_mib << 20
    data = os.path.join(args.work, "data")
    names = make_data(data, args.files, size)
    out = os.path.join(args.work, "out")
    if args.compare:
        compare(args, nginx, program, names, size, data, out)
        return
    port = free_port()
    server = start_nginx(nginx, args.work, data, port)
    base = "http://127.0.0.1:%d/" % port
    total_gib = args.files * size / float(1 << 30)
    rows = []
    try:
        for limit in [int(x) for x in args.limits.split(",")]:
            ours, theirs = [], []
            for run in range(args.runs):
                # Alternate who goes first, so neither always meets a warmer cache.
                order = ("ours", "curl") if run % 2 == 0 else ("curl", "ours")
                for who in order:
                    shutil.rmtree(out, ignore_errors=True)
                    os.makedirs(out)
                    if who == "ours":
                        _, _, _, text = measure([program, base, out, str(limit)] + names)
                        fields = dict(kv.split("=") for kv in text.split())
                        # The program's own figures: from the first job to the last file, without start-up.
                        wall, cpu = float(fields["wall_s"]), float(fields["cpu_s"])
                        ours.append((wall, cpu, int(fields["peak_rss_kib"]) - int(fields["idle_rss_kib"])))
                    else:
                        command = ["curl", "-sS", "--no-progress-meter", "--fail", "--parallel", "--parallel-max", str(limit)]
                        for name in names:
                            command += ["-o", os.path.join(out, name), base + name]
                        wall, cpu, rss, _ = measure(command)
                        theirs.append((wall, cpu, rss))
                    check_outputs(out, names, size)
                    print("limit %d run %d %s: %.2f s wall, %.2f s CPU" % (limit, run + 1, who, wall, cpu),
                          file=sys.stderr)
            med = lambda rows_, i: statistics.median(r[i] for r in rows_)
            rows.append((limit, total_gib / med(ours, 0), total_gib / med(theirs, 0), med(ours, 1) / total_gib,
                         med(theirs, 1) / total_gib, med(ours, 2) / 1024.0, med(theirs, 2) / 1024.0))
    finally:
        shutil.rmtree(out, ignore_errors=True)
        server.terminate()
        server.wait()

    # Memory with a disk far slower than the network, two files at limit 2,
    # over plain HTTP and over HTTPS where the server offers HTTP/2: once
    # onto the slow share of the tests (every write call takes 20 ms: the
    # transfer thread waits on each), once with the GUI thread blocked 20 ms
    # out of every 21 (it only hears progress, which must not pile up).
    slow = []
    cert = make_certificate(args.work)
    share_program = os.path.join(args.build, "tests/support/zd-slow-share-fs")
    for scheme in ("http", "https"):
        port = free_port()
        server = start_nginx(nginx, args.work, data, port, cert if scheme == "https" else None)
        try:
            for case in ("share, 20 ms per write", "GUI thread blocked"):
                shutil.rmtree(out, ignore_errors=True)
                os.makedirs(out)
                env = dict(os.environ, ZD_BENCH_CA_FILE=cert[0])
                target, share = out, None
                if case.startswith("share"):
                    share = SlowShare(share_program, os.path.join(args.work, "share"), 20)
                    target = share.mount_point
                else:
                    env["ZD_BENCH_BLOCK_MS"] = "20"
                try:
                    _, _, _, text = measure([program, "%s://127.0.0.1:%d/" % (scheme, port), target, "2"] + names[:2],
                                            env)
                    check_outputs(target, names[:2], size)
                finally:
                    if share:
                        share.unmount()
                fields = dict(kv.split("=") for kv in text.split())
                slow.append(("%s, %s" % (scheme, case), float(fields["wall_s"]),
                             (int(fields["peak_rss_kib"]) - int(fields["idle_rss_kib"])) / 1024.0))
        finally:
            shutil.rmtree(out, ignore_errors=True)
            server.terminate()
            server.wait()

    print("| limit | ours GiB/s | curl GiB/s | throughput ratio | ours CPU s/GiB | curl CPU s/GiB | CPU ratio "
          "| ours peak RSS above idle MiB | curl peak RSS MiB |")
    print("|---|---|---|---|---|---|---|---|---|")
    for limit, tp, tc, co, cc, ro, rc in rows:
        print("| %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.1f | %.1f |" % (
            limit, tp, tc, tp / tc, co, cc, co / cc if cc else float("inf"), ro, rc))
    print()
    print("| slow disk, 2 files, limit 2 | wall s | ours peak RSS above idle MiB |")
    print("|---|---|---|")
    for scheme, wall, rss in slow:
        print("| %s | %.1f | %.1f |" % (scheme, wall, rss))


if __name__ == "__main__":
    main()
