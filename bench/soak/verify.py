#!/usr/bin/python3
# The checks of one soak run (bench/soak/run.sh), against the files the store
# served, computed here independently of the program:
# - every track of the purchase has exactly one file in the folder, and no
#   other audio file is there; no partial file or temporary folder is left;
# - each file decodes to its end without an error (ffmpeg, frame checksums
#   checked) and the SHA-256 of its decoded audio equals that of the source
#   file's (the target is the source's own format, so the program copies and
#   tags the file: the audio must be bit for bit the source's, while the file's
#   own bytes differ by the tags); its album and track tags name the track;
# - the program's record of downloaded files names each file with the SHA-256
#   and size of the file on disk (sha256 of the whole file, taken here);
# - retries and resumes from the program's log, what the proxy injected;
# - resident memory and open descriptors (samples every 10 s): the mean of
#   the last quarter at most 10 % above that of the first quarter (checked
#   for runs of 10 minutes or more);
# - in the window, the GUI thread's lateness (p99, longest) through the run.
# Prints a report; exit status 1 when a check failed.
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import statistics
import subprocess
import sys
import urllib.parse


def audio_hash(path):
    """SHA-256 of the decoded audio (as ffmpeg decodes it), and any error ffmpeg reported."""
    run = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-err_detect", "crccheck", "-i", path, "-map", "0:a",
                          "-f", "hash", "-hash", "sha256", "-"], capture_output=True, text=True)
    match = re.search(r"SHA256=([0-9a-f]{64})", run.stdout)
    error = run.stderr.strip() if run.returncode != 0 or run.stderr.strip() or not match else ""
    return (match.group(1) if match else None), error


def tags(path):
    run = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format_tags=album,track", "-of", "json", path],
                         capture_output=True, text=True)
    try:
        t = json.loads(run.stdout).get("format", {}).get("tags", {})
    except json.JSONDecodeError:
        return {}
    return {k.lower(): v for k, v in t.items()}


def file_sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def source_hashes(catalogue, sources):
    """Decoded-audio SHA-256 of each source, kept in the catalogue by path, size and time."""
    cache_path = os.path.join(catalogue, "audio-sha256.json")
    try:
        cache = json.load(open(cache_path))
    except (OSError, ValueError):
        cache = {}
    def key(p):
        st = os.stat(p)
        return f"{p}|{st.st_size}|{st.st_mtime_ns}"
    todo = [p for p in sources if key(p) not in cache]
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        for p, (h, error) in zip(todo, pool.map(audio_hash, todo)):
            if error or not h:
                raise SystemExit(f"the source {p} does not decode: {error}")
            cache[key(p)] = h
    json.dump(cache, open(cache_path, "w"))
    return {p: cache[key(p)] for p in sources}


def quarter_growth(values):
    n = len(values)
    if n < 8:
        return None
    q = n // 4
    first, last = statistics.mean(values[:q]), statistics.mean(values[-q:])
    return first, last, (last - first) / first * 100 if first else 0.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--catalogue", required=True)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--label", required=True)
    parser.add_argument("--music", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--stored", required=True)
    parser.add_argument("--program-output")
    parser.add_argument("--exit-status", default="?")
    parser.add_argument("--wall", default="?")
    parser.add_argument("--interval", default="10")
    args = parser.parse_args()
    problems = []
    lines = [f"== soak, {args.label}: exit status {args.exit_status}, {args.wall} s from start to the last track"]

    purchase = json.load(open(os.path.join(args.dir, "purchase.json")))[0]
    albums = {a["id"]: a["title"] for a in purchase["metadata"]["albums"]}
    track_info = {str(t["id"]): t for t in purchase["metadata"]["tracks"]}
    expected = {}  # source path -> (album title, track number, track id)
    for audio in purchase["audios"]:
        track_id = str(audio.get("track_id", audio.get("id")))
        t = track_info[track_id]
        source = os.path.join(args.catalogue, urllib.parse.urlparse(audio["url"]).path.lstrip("/"))
        album_id = t["album"]["id"] if isinstance(t.get("album"), dict) else t.get("album_id")
        expected[source] = (albums.get(album_id, album_id), int(t.get("track_position") or 0), track_id)
    source_size = sum(os.path.getsize(p) for p in expected)
    by_hash = {}
    for path, h in source_hashes(args.catalogue, list(expected)).items():
        by_hash.setdefault(h, []).append(path)
    if any(len(v) > 1 for v in by_hash.values()):
        problems.append("two sources decode to the same audio: the check cannot tell them apart")
    lines.append(f"purchase: {len(albums)} albums, {len(expected)} tracks, {source_size / 1e9:.2f} GB of sources")

    # What is on disk.
    # An album that ends in error keeps its downloads in its temporary
    # "original" folder for a retry: counted apart, not as copies.
    audio_files, leftovers, kept = [], [], []
    for root, dirs, files in os.walk(args.music):
        for name in files:
            path = os.path.join(root, name)
            if name.endswith(".partial") or ".partial" in name:
                leftovers.append(path)
            elif name.lower().endswith((".flac", ".m4a", ".mp3", ".wav", ".aif", ".aiff")):
                (kept if os.path.basename(root) == "original" else audio_files).append(path)
        leftovers += [os.path.join(root, d) for d in dirs if d == "original"]
    for p in leftovers:
        problems.append(f"left behind: {p}")

    def check(path):
        h, error = audio_hash(path)
        return path, h, error, tags(path), file_sha256(path), os.path.getsize(path)

    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        results = list(pool.map(check, audio_files))
    found = {}
    out_size = 0
    sha_by_path = {}
    for path, h, error, t, sha, size in results:
        out_size += size
        sha_by_path[os.path.realpath(path)] = (sha, size)
        if error or not h:
            problems.append(f"does not decode to its end: {path}: {error}")
            continue
        sources = by_hash.get(h)
        if not sources:
            problems.append(f"audio matches no source: {path}")
            continue
        found.setdefault(sources[0], []).append(path)
        album, number, _ = expected[sources[0]]
        if t.get("album") != album or int((t.get("track") or "0").split("/")[0]) != number:
            problems.append(f"tags {t} do not name {album!r} track {number}: {path}")
    missing = [p for p in expected if p not in found]
    doubled = {p: f for p, f in found.items() if len(f) > 1}
    for p in missing:
        problems.append(f"missing: {expected[p][0]} track {expected[p][1]} ({p})")
    for p, f in doubled.items():
        problems.append(f"doubled: {expected[p][0]} track {expected[p][1]}: {f}")
    verified = sum(1 for f in found.values() if len(f) == 1)
    lines.append(f"files: {len(audio_files)} audio files, {out_size / 1e9:.2f} GB; {verified} of {len(expected)} tracks "
                 f"present once with the source's audio (decoded SHA-256), {len(missing)} missing, {len(doubled)} doubled, "
                 f"{len(leftovers)} left-overs, {len(kept)} downloads kept for a retry of an album in error")

    # The program's record of downloaded files against the files.
    try:
        stored = json.load(open(args.stored))
        record = json.loads(stored.get("downloaded", "{}")) if isinstance(stored.get("downloaded"), str) \
            else stored.get("downloaded", {})
        entries = record.get("files", [])
    except (OSError, ValueError) as e:
        entries = []
        problems.append(f"the stored file cannot be read: {e}")
    settled = 0
    for e in entries:
        candidates = [os.path.realpath(os.path.join(args.music, e["path"]))]
        candidates += [p for p in sha_by_path if p.endswith("/" + e["path"])]
        hit = next((c for c in candidates if c in sha_by_path), None)
        if hit is None:
            problems.append(f"recorded but not on disk: {e['path']}")
        elif sha_by_path[hit] != (e["sha256"], e["size"]):
            problems.append(f"the record's checksum or size differs from the file: {e['path']}")
        else:
            settled += 1
    if len(entries) != len(audio_files):
        problems.append(f"the record names {len(entries)} files, the folder holds {len(audio_files)}")
    lines.append(f"record of downloaded files: {settled} of {len(entries)} entries match the file's SHA-256 and size")

    # The stored download list.
    try:
        history = json.loads(json.load(open(args.stored))["history"])
        states = {}
        for text in json.loads(history["albums"]):
            a = json.loads(text)
            states[a["currentState"]] = states.get(a["currentState"], 0) + 1
        lines.append("albums in the stored list: " + ", ".join(f"{n} {s.split('.')[-1]}" for s, n in states.items()))
    except (OSError, ValueError, KeyError) as e:
        lines.append(f"albums in the stored list: not read ({e})")

    # The log.
    log = open(args.log, encoding="utf-8", errors="replace").read() if os.path.exists(args.log) else ""
    for rotated in (args.log + ".1", args.log + ".2", args.log + ".3"):
        if os.path.exists(rotated):
            log = open(rotated, encoding="utf-8", errors="replace").read() + log
    retries = log.count("Download step: Downloading, stepStatus: Retry")
    failed = log.count("Download step: Downloading, stepStatus: Failed")
    http_errors = log.count("HttpError")
    waits = len(re.findall(r"The server answered \d+ and asks to wait", log))
    finishes = log.count("Download step: Finish, stepStatus: Done")
    # A transfer that starts afresh logs its address; one that resumes from its partial file does not.
    fresh = len(re.findall(r"FINER DownloadTask - http\S*/files/", log))
    attempts = len(expected) + retries
    lines.append(f"log: {finishes} tracks finished, {retries} automatic retries, {attempts - fresh} of them resumed "
                 f"from the partial file (no fresh start logged), {failed} tracks failed for good, {http_errors} "
                 f"transfer errors logged, {waits} waits asked by the store (429/503 with Retry-After)")

    # The proxy.
    try:
        faults = json.load(open(os.path.join(args.dir, "faults.json")))
        lines.append(f"proxy: {int(faults['requests'])} requests, {int(faults['rangeRequests'])} with Range (resumes), "
                     f"{faults['bytes'] / 1e9:.2f} GB forwarded; injected: " + ", ".join(
                         f"{k} {int(v)}" for k, v in faults.items() if k not in ("requests", "rangeRequests", "bytes", "events")))
    except (OSError, ValueError, KeyError):
        problems.append("the proxy's counts are missing")

    # Memory and descriptors.
    try:
        rows = [list(map(int, l.split())) for l in open(os.path.join(args.dir, "samples")) if l.strip()]
    except OSError:
        rows = []
    if rows:
        rss = [r[1] for r in rows]
        fds = [r[2] for r in rows]
        for name, values, unit, scale in (("resident memory", rss, "MB", 1 / 1024), ("open descriptors", fds, "", 1)):
            g = quarter_growth(values)
            if g is None:
                lines.append(f"{name}: {len(values)} samples, too few for quarters; max {max(values) * scale:.0f} {unit}")
                continue
            first, last, growth = g
            lines.append(f"{name}: {len(values)} samples every {args.interval} s; first quarter mean {first * scale:.1f} {unit}, "
                         f"last quarter mean {last * scale:.1f} {unit} ({growth:+.1f} %), max {max(values) * scale:.1f} {unit}")
            # Over a run of minutes the quarters hold start-up, not a trend: reported only.
            span = rows[-1][0] - rows[0][0]
            if growth > 10 and span >= 600:
                problems.append(f"{name} grew {growth:.1f} % from the first to the last quarter")
    else:
        problems.append("no memory samples")

    # The GUI thread's lateness (window).
    if args.program_output and os.path.exists(args.program_output):
        probe = re.findall(r"Event-loop lateness: (\d+) ticks, p99 (\d+) ms, longest (\d+) ms",
                           open(args.program_output, errors="replace").read())
        if probe:
            ticks, p99, longest = probe[-1]
            lines.append(f"GUI thread: a 10 ms timer over {ticks} ticks: lateness p99 {p99} ms, longest {longest} ms")
        gap = re.findall(r"Longest event-loop gap: (\d+) ms", open(args.program_output, errors="replace").read())
        if gap:
            lines.append(f"event loop: longest gap between 10 ms ticks {gap[-1]} ms")

    if str(args.exit_status) not in ("0", "?"):
        problems.append(f"the program ended with status {args.exit_status}")
    for p in problems[:60]:
        lines.append("PROBLEM: " + p)
    if len(problems) > 60:
        lines.append(f"... and {len(problems) - 60} more problems")
    lines.append("RESULT: " + ("PASS" if not problems else f"FAIL ({len(problems)} problems)"))
    print("\n".join(lines))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
