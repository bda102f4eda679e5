#!/usr/bin/python3
# The window half of bench/soak/run.sh: the built Zembra_Downloader with its
# window under Xvfb, in the desktop tests' session (tests/desktop/program:
# window manager, accessibility bus, stand-in panel), takes the soak purchase
# from its launch link, "Add to queue", "Start download", and runs until every
# track has finished or failed for good; its resident memory and open
# descriptors are sampled every 10 s and the GUI thread's lateness is logged
# by the program itself (ZEMBRA_MEASURE_LOOP).
#
#   window.py --program BIN --store STORE-SCRIPT --dir DIR --albums N --tracks N
#
# Writes into DIR: samples, purchase.json, program.log, exit-status, wall; the
# profile (and its Music folder) is DIR/profile.

import argparse
import importlib.util
import json
import os
import subprocess
import sys
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
HARNESS = os.path.join(HERE, "..", "..", "tests", "desktop", "program", "desktop_program.py")


def load_harness():
    loader_spec = importlib.util.spec_from_file_location("desktop_program", HARNESS)
    module = importlib.util.module_from_spec(loader_spec)
    loader_spec.loader.exec_module(module)
    return module


dp = load_harness()


class SoakProgram(dp.Program):
    """The harness's Program with the soak's profile: "FLAC", 5 at a time, the loop probe on."""

    def __init__(self, session, row, link):
        self.session = session
        self.row = row
        home = os.path.join(session.work, row)
        self.music = os.path.join(home, "Music")
        os.makedirs(self.music)
        data = os.path.join(home, ".local", "share")
        self.support = os.path.join(data, "Zembra", "Zembra Downloader")
        os.makedirs(self.support)
        settings = {"isFirstLaunch": False, "defaultAudioFormat": "FLAC", "storageLocation": self.music,
                    "language": "en", "country": "US", "simultaneousDownload": 5}
        with open(os.path.join(self.support, "downloader.json"), "w") as f:
            json.dump({"settings": json.dumps(settings)}, f)
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(session.env)
        env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": data,
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": runtime,
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "ZEMBRA_STORE_API": session.store_api,
            "ZEMBRA_UPDATE_URL": "",
            "ZEMBRA_ANALYTICS_TOKEN": "",
            "ZEMBRA_ERROR_DSN": "",
            "ZEMBRA_MEASURE_LOOP": "1",
        })
        if "ZEMBRA_STALL_TIMEOUT_MS" in os.environ:
            env["ZEMBRA_STALL_TIMEOUT_MS"] = os.environ["ZEMBRA_STALL_TIMEOUT_MS"]
        session.xdotool("mousemove", "0", "0")
        self.log_path = os.path.join(session.work, "program.log")
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen([session.args.program, link], env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT, preexec_fn=dp.end_with_parent)
        self.app = None


def sample(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            rss = next(int(l.split()[1]) for l in f if l.startswith("VmRSS:"))
        return rss, len(os.listdir(f"/proc/{pid}/fd"))
    except (OSError, StopIteration):
        return None


def outcome_counts(log_path):
    """Tracks finished and tracks failed for good, from the program's log."""
    finished = failed = 0
    try:
        with open(log_path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if "Download step: Finish, stepStatus: Done" in line:
                    finished += 1
                elif "stepStatus: Failed" in line:
                    failed += 1
    except OSError:
        pass
    return finished, failed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--store", required=True)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--albums", type=int, required=True)
    parser.add_argument("--tracks", type=int, required=True)
    parser.add_argument("--timeout", type=float, default=4 * 3600)
    parser.add_argument("--interval", type=float, default=10)
    args = parser.parse_args()
    args.shots = None
    missing = dp.missing_tools()
    if missing:
        print("the window soak needs " + ", ".join(missing), file=sys.stderr)
        return 77
    total = args.albums * args.tracks
    session = dp.Session(args, args.dir)
    try:
        session.start()
        with urllib.request.urlopen(session.store_api + "/downloader/info?token[]=demo-soak") as answer:
            with open(os.path.join(args.dir, "purchase.json"), "wb") as f:
                f.write(answer.read())
        program = SoakProgram(session, "profile", "zmb:demo-soak")
        with program:
            program.wait_shown("the review", None, "Endurance 1", dp.START_TIMEOUT)
            started = time.monotonic()
            program.downloading()
            print("window: downloading", file=sys.stderr, flush=True)
            log_path = os.path.join(program.support, "logs.txt")
            samples = open(os.path.join(args.dir, "samples"), "w")
            last_report = 0
            while True:
                program.check_running()
                s = sample(program.process.pid)
                if s:
                    samples.write(f"{time.monotonic() - started:.0f} {s[0]} {s[1]}\n")
                    samples.flush()
                finished, failed = outcome_counts(log_path)
                if finished + failed >= total:
                    break
                if time.monotonic() - started > args.timeout:
                    raise dp.Failure(f"{finished} finished and {failed} failed of {total} after {args.timeout} s")
                if time.monotonic() - last_report > 300:
                    last_report = time.monotonic()
                    print(f"window: {finished} finished, {failed} failed of {total} after "
                          f"{time.monotonic() - started:.0f} s", file=sys.stderr, flush=True)
                time.sleep(args.interval)
            wall = time.monotonic() - started
            print(f"window: {finished} finished, {failed} failed of {total} in {wall:.0f} s", file=sys.stderr)
            time.sleep(3)  # the last state saved
            program.key("ctrl+q")
            status = program.wait_exit(60)
            with open(os.path.join(args.dir, "exit-status"), "w") as f:
                f.write(f"{status}\n")
            with open(os.path.join(args.dir, "wall"), "w") as f:
                f.write(f"{wall:.1f}\n")
    except dp.Failure as e:
        print(f"window: {e}", file=sys.stderr)
        return 1
    finally:
        session.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
