#!/usr/bin/python3
# The built Zembra_Downloader as people run it: its own application object and
# Linux plugins, in an X server with a window manager (openbox) and a private
# session bus with the accessibility bus on it. Keys and clicks go through
# XTest (xdotool), the clipboard through xclip; what the window shows is read
# back through AT-SPI, and the files and the stored settings from the disk.
# The purchases come from the demo store on 127.0.0.1, which sends its files
# slowly so that a download is still running while a row looks at it.
#
#   desktop_program.py --program BIN --store BIN [--shots DIR] [ROW...]
#
# Every row starts the program once, in a profile of its own. Exit status: 0
# every row passed, 1 a row failed, 77 a tool is missing (the test is skipped).
#
# Run by /usr/bin/python3: pyatspi and the D-Bus bindings are Debian's.

import argparse
import importlib.util
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

SKIP = 77
WATCHER = "org.kde.StatusNotifierWatcher"
A11Y_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# The slow files: about a minute for a track of the long demo album.
STORE_RATE_KIB = 32
# Upper bounds only: every wait ends as soon as its condition holds.
START_TIMEOUT = 60
STEP_TIMEOUT = 20


class Failure(Exception):
    pass


def end_with_parent():
    """In a child before it runs: ended when this script ends, even killed."""
    import ctypes
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def wait_for(what, condition, timeout=STEP_TIMEOUT, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def read_line(stream, what, timeout):
    """One line of a child's output, within the time."""
    deadline = time.monotonic() + timeout
    line = b""
    fd = stream.fileno()
    while not line.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        byte = os.read(fd, 1)
        if not byte:
            raise Failure(f"{what}: the process ended")
        line += byte
    return line.decode("utf-8", "replace").rstrip("\n")


# --- the panel: a StatusNotifierWatcher with a host, on the private bus ------

INTROSPECTION = f"""<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="{WATCHER}">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get">
      <arg name="interface" type="s" direction="in"/><arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="GetAll">
      <arg name="interface" type="s" direction="in"/><arg name="values" type="a{{sv}}" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg name="data" type="s" direction="out"/></method>
  </interface>
</node>
"""


def run_watcher():
    import dbus
    import dbus.service
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()

    class Watcher(dbus.service.Object):
        def __init__(self):
            super().__init__(bus, "/StatusNotifierWatcher")
            self.items = []

        @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
        def RegisterStatusNotifierItem(self, service, sender=None):
            # An item may give its object path alone: its bus name is the sender's.
            name = sender if service.startswith("/") else service
            self.items.append(name)
            self.StatusNotifierItemRegistered(name)

        @dbus.service.method(WATCHER, in_signature="s")
        def RegisterStatusNotifierHost(self, service):
            pass

        @dbus.service.signal(WATCHER, signature="s")
        def StatusNotifierItemRegistered(self, service):
            pass

        @dbus.service.signal(WATCHER, signature="s")
        def StatusNotifierItemUnregistered(self, service):
            pass

        @dbus.service.signal(WATCHER, signature="")
        def StatusNotifierHostRegistered(self):
            pass

        # Qt reads the properties through its introspection: dbus-python's own
        # leaves them out.
        @dbus.service.method(dbus.INTROSPECTABLE_IFACE, out_signature="s")
        def Introspect(self):
            return INTROSPECTION

        @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
        def Get(self, interface, name):
            return self.GetAll(interface)[name]

        @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
        def GetAll(self, interface):
            return {
                "IsStatusNotifierHostRegistered": dbus.Boolean(True),
                "ProtocolVersion": dbus.Int32(0),
                "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            }

    watcher = Watcher()
    name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del watcher, name


# --- the desktop session ------------------------------------------------------


class Session:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.children = []
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "HOME": os.path.join(work, "session-home"),
            "XDG_RUNTIME_DIR": self.private_folder("session-runtime"),
        }
        os.makedirs(self.env["HOME"], exist_ok=True)

    def private_folder(self, name):
        path = os.path.join(self.work, name)
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def spawn(self, argv, **kwargs):
        # Each child leads a process group of its own, so that what it starts
        # (the accessibility bus, xclip) ends with it.
        kwargs.setdefault("env", self.env)
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        child = subprocess.Popen(argv, start_new_session=True, preexec_fn=end_with_parent, **kwargs)
        self.children.append(child)
        return child

    def start(self):
        # The X server says its display number once it accepts connections. It
        # must not reset when its last client leaves (the accessibility bus
        # launcher connects for a moment): a reset refuses connections.
        reader, writer = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(writer), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"],
                   pass_fds=(writer,), stderr=subprocess.DEVNULL)
        os.close(writer)
        with os.fdopen(reader, "rb") as out:
            self.env["DISPLAY"] = ":" + read_line(out, "the X server", START_TIMEOUT).strip()

        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus.stdout, "the session bus", START_TIMEOUT)
        # The accessibility bus and its registry, which the program and pyatspi meet on.
        self.spawn([A11Y_LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})

        openbox = self.spawn(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def managing():
            if openbox.poll() is not None:
                raise Failure(f"openbox ended with status {openbox.returncode}")
            return b"window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                                  capture_output=True).stdout

        wait_for("the window manager", managing, START_TIMEOUT)

        watcher = self.spawn([sys.executable, os.path.abspath(__file__), "--watcher"], stdout=subprocess.PIPE)
        if read_line(watcher.stdout, "the panel", START_TIMEOUT) != "ready":
            raise Failure("the panel did not start")

        # The demo store makes its catalogue on its first start (ffmpeg), in
        # the cache folder of the test's own home.
        store = self.spawn([self.args.store, "--rate", str(STORE_RATE_KIB)], env=dict(os.environ),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.store_api = None
        while not self.store_api:
            line = read_line(store.stdout, "the demo store", 240)
            if line.startswith("ZEMBRA_STORE_API="):
                self.store_api = line.split("=", 1)[1]

        global pyatspi
        import pyatspi

    def stop(self):
        for child in reversed(self.children):
            try:
                os.killpg(child.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for child in reversed(self.children):
            try:
                child.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(child.pid, signal.SIGKILL)
                child.wait()

    def screenshot(self, name):
        if not self.args.shots:
            return
        os.makedirs(self.args.shots, exist_ok=True)
        subprocess.run(["import", "-window", "root", os.path.join(self.args.shots, name + ".png")], env=self.env,
                       capture_output=True, timeout=30)

    def xdotool(self, *argv):
        return subprocess.run(["xdotool", *argv], env=self.env, capture_output=True, text=True, timeout=30)

    def set_clipboard(self, text):
        # xclip serves the selection until another program takes it; it ends with the session.
        clip = self.spawn(["xclip", "-selection", "clipboard", "-quiet"], stdin=subprocess.PIPE,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        clip.stdin.write(text.encode())
        clip.stdin.close()
        wait_for("the clipboard", lambda: subprocess.run(
            ["xclip", "-selection", "clipboard", "-o"], env=self.env, capture_output=True, timeout=10).stdout
            == text.encode())

    def status_items(self, pid=None):
        """The items the panel shows (of that process), by bus name."""
        import dbus
        bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"])
        try:
            watcher = bus.get_object(WATCHER, "/StatusNotifierWatcher")
            items = watcher.Get(WATCHER, "RegisteredStatusNotifierItems", dbus_interface=dbus.PROPERTIES_IFACE)
            alive = set(bus.list_names())
            found = []
            for item in map(str, items):
                if item not in alive:
                    continue
                owner = bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                          "GetConnectionUnixProcessID", "s", (item,))
                if pid is None or owner == pid:
                    found.append(item)
            return found
        finally:
            bus.close()

    def status_item_call(self, item, method, *args):
        import dbus
        bus = dbus.bus.BusConnection(self.env["DBUS_SESSION_BUS_ADDRESS"])
        try:
            obj = bus.get_object(item, "/StatusNotifierItem")
            if method == "Get":
                return obj.Get("org.kde.StatusNotifierItem", *args, dbus_interface=dbus.PROPERTIES_IFACE)
            return getattr(obj, method)(*args, dbus_interface="org.kde.StatusNotifierItem")
        finally:
            bus.close()


# --- one start of the program -------------------------------------------------


class Program:
    def __init__(self, session, row, link=None):
        self.session = session
        self.row = row
        home = os.path.join(session.work, row)
        self.music = os.path.join(home, "Music")
        os.makedirs(self.music)
        data = os.path.join(home, ".local", "share")
        self.support = os.path.join(data, "Zembra", "Zembra Downloader")
        os.makedirs(self.support)
        # A profile past its first launch: the format is chosen, the folder is
        # the row's own, the texts are English.
        settings = {"isFirstLaunch": False, "defaultAudioFormat": "FLAC CD", "storageLocation": self.music,
                    "language": "en", "country": "US", "simultaneousDownload": 2}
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
        })
        # The pointer rests in a corner, not where the last row left it.
        session.xdotool("mousemove", "0", "0")
        self.log = open(os.path.join(home, "program.log"), "wb")
        self.process = subprocess.Popen([session.args.program] + ([link] if link else []), env=env,
                                        stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
                                        preexec_fn=end_with_parent)
        self.app = None

    # The program's accessible application, once it is on the accessibility bus.
    def accessible(self):
        def find():
            self.check_running()
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    if app is not None and app.get_process_id() == self.process.pid:
                        return app
                except Exception:
                    continue
            return None

        if self.app is None:
            self.app = wait_for("the program on the accessibility bus", find, START_TIMEOUT, 0.2)
        return self.app

    def check_running(self):
        if self.process.poll() is not None:
            raise Failure(f"the program ended with status {self.process.returncode}")

    def nodes(self, role=None, name=None):
        """The shown accessible objects of the window, with that role and name."""
        found = []
        pending = [self.accessible()]
        while pending:
            node = pending.pop()
            try:
                states = node.getState()
                if node.getRole() != pyatspi.ROLE_APPLICATION and not states.contains(pyatspi.STATE_SHOWING):
                    continue
                if (role is None or node.getRole() == role) and (name is None or node.name == name):
                    found.append(node)
                pending.extend(node.getChildAtIndex(i) for i in range(node.childCount))
            except Exception:
                # The window changed while it was read: the object is gone.
                continue
        return [n for n in found if n is not None]

    def shows(self, role=None, name=None):
        self.check_running()
        return self.nodes(role, name)

    def wait_shown(self, what, role=None, name=None, timeout=STEP_TIMEOUT):
        return wait_for(what, lambda: self.shows(role, name), timeout, 0.1)[0]

    def wait_active(self):
        def active():
            self.check_running()
            out = self.session.xdotool("getactivewindow", "getwindowpid")
            return out.returncode == 0 and out.stdout.strip() == str(self.process.pid)

        wait_for("the window to be active", active, START_TIMEOUT, 0.1)

    def window_visible(self):
        return self.session.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid)).returncode == 0

    def key(self, keys):
        self.wait_active()
        out = self.session.xdotool("key", "--clearmodifiers", keys)
        if out.returncode != 0:
            raise Failure(f"xdotool key {keys}: {out.stderr}")

    def click(self, node):
        # Where it rests: a screen that opens grows into place.
        last = [None]

        def resting():
            e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            now = (e.x, e.y, e.width, e.height)
            settled = now == last[0] and e.width > 0
            last[0] = now
            return settled

        wait_for("the control to rest", resting, STEP_TIMEOUT, 0.1)
        x, y, width, height = last[0]
        x, y = x + width // 2, y + height // 2
        out = self.session.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")
        if out.returncode != 0:
            raise Failure(f"xdotool click at {x},{y}: {out.stderr}")

    def click_button(self, name, timeout=STEP_TIMEOUT):
        button = wait_for(f'the button "{name}"', lambda: [
            b for b in self.shows(pyatspi.ROLE_PUSH_BUTTON, name) if b.getState().contains(pyatspi.STATE_ENABLED)
        ], timeout, 0.1)[0]
        self.click(button)

    def partial_bytes(self):
        total = 0
        for folder, _, files in os.walk(self.music):
            for name in files:
                try:
                    if name.endswith(".partial"):
                        total += os.path.getsize(os.path.join(folder, name))
                except OSError:
                    pass  # finished and renamed meanwhile
        return total

    def downloading(self):
        """Waits until the album downloads and its partial files grow."""
        self.click_button("Add to queue")
        # The queue's button is there under the review's veil all along.
        wait_for("the review to close", lambda: not self.shows(None, REVIEW_TITLE))
        self.click_button("Start download")
        self.wait_shown('"Pause download"', pyatspi.ROLE_PUSH_BUTTON, "Pause download")
        self.wait_growing("the download to run")

    def wait_growing(self, what):
        before = self.partial_bytes()
        wait_for(what, lambda: self.check_running() or self.partial_bytes() > before)

    def stored(self):
        with open(os.path.join(self.support, "downloader.json")) as f:
            return json.load(f)

    def wait_exit(self, timeout=STEP_TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program still runs {timeout} s later")

    def __enter__(self):
        return self

    def __exit__(self, kind, error, trace):
        # What the screen showed when the row failed, before the program goes.
        if kind is not None:
            self.session.screenshot("failed-" + self.row)
        self.stop()
        return False

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


# --- the rows -------------------------------------------------------------------

REVIEW_TITLE = "Add content to download"
DEMO_ALBUM = "Petites pièces"  # zmb:demo-cd, four tracks
DEMO_LONG = "Nocturnes en bleu"  # zmb:demo-hires, five tracks of 1.7 MB: minutes at the store's pace
DEMO_SINGLE = "Un seul titre"  # zmb:demo-single


def row_quit_idle(session):
    """Ctrl+Q with nothing to download: the program ends at once, status 0."""
    with Program(session, "quit_idle") as program:
        program.wait_shown("the download queue", None, "Download Queue", START_TIMEOUT)
        program.key("ctrl+q")
        status = program.wait_exit()
        if status != 0:
            raise Failure(f"exit status {status}")


def row_quit_while_downloading(session):
    """Ctrl+Q while downloading asks first: "Keep downloading" goes on, "Quit"
    ends with status 0 and leaves the album and its partial files for the next start."""
    with Program(session, "quit_while_downloading", "zmb:demo-hires") as program:
        program.wait_shown("the review", None, DEMO_LONG, START_TIMEOUT)
        program.downloading()

        program.key("ctrl+q")
        program.wait_shown("the quit question", pyatspi.ROLE_DIALOG, "Quit while downloading?")
        session.screenshot("quit_question")
        program.click_button("Keep downloading")
        wait_for("the question to close", lambda: not program.shows(pyatspi.ROLE_DIALOG, "Quit while downloading?"))
        program.wait_growing("the download to go on after keep downloading")
        if not program.window_visible():
            raise Failure("the window is gone after keep downloading")

        program.key("ctrl+q")
        program.wait_shown("the quit question again", pyatspi.ROLE_DIALOG, "Quit while downloading?")
        program.click_button("Quit")
        status = program.wait_exit()
        if status != 0:
            raise Failure(f"exit status {status} after Quit")
        if program.partial_bytes() == 0:
            raise Failure("the partial files are gone: the next start cannot resume them")
        if "demo0000001" not in program.stored().get("history", ""):
            raise Failure("the album is not in the stored download list")


def row_paste_link(session):
    """Ctrl+V of a zmb: link copied elsewhere opens the review with that purchase."""
    with Program(session, "paste_link") as program:
        program.wait_shown("the download queue", None, "Download Queue", START_TIMEOUT)
        session.set_clipboard("zmb:demo-single")
        program.key("ctrl+v")
        program.wait_shown("the pasted purchase in the review", None, DEMO_SINGLE)
        program.wait_shown("the review's title", None, REVIEW_TITLE)
        program.wait_shown('"Add to queue"', pyatspi.ROLE_PUSH_BUTTON, "Add to queue")
        session.screenshot("pasted_link")


def row_close_while_downloading(session):
    """Closing the window while downloading hides it behind a status icon; the
    downloads go on, and the icon brings the window back."""
    with Program(session, "close_while_downloading", "zmb:demo-hires") as program:
        program.wait_shown("the review", None, DEMO_LONG, START_TIMEOUT)
        program.downloading()
        program.click_button("Close")
        wait_for("the window to be hidden", lambda: program.check_running() or not program.window_visible())

        item = wait_for("the status icon in the panel", lambda: session.status_items(program.process.pid))[0]
        # (icon name, icon pixmaps, title, text)
        tooltip = program.session.status_item_call(item, "Get", "ToolTip")
        if "Downloaded:" not in str(tooltip[2]) + str(tooltip[3]):
            raise Failure(f"the status icon's tooltip shows no progress: {tooltip[2]!r} {tooltip[3]!r}")
        program.wait_growing("the download to go on in the background")
        session.screenshot("closed_while_downloading")

        program.session.status_item_call(item, "Activate", 0, 0)
        wait_for("the window to come back", program.window_visible)
        wait_for("the status icon to leave", lambda: item not in session.status_items())


def row_escape_in_review(session):
    """Escape in the review drops nothing: the purchase still waits there, and
    a link pasted next joins it."""
    with Program(session, "escape_in_review", "zmb:demo-cd") as program:
        program.wait_shown("the review", None, DEMO_ALBUM, START_TIMEOUT)
        program.key("Escape")
        # The paste is handled after the Escape: once its album shows, the
        # Escape has had its effect.
        session.set_clipboard("zmb:demo-single")
        program.key("ctrl+v")
        program.wait_shown("the pasted purchase in the review", None, DEMO_SINGLE)
        if not program.shows(None, DEMO_ALBUM):
            raise Failure("the first purchase left the review on Escape")
        program.wait_shown('"Add to queue"', pyatspi.ROLE_PUSH_BUTTON, "Add to queue")
        session.screenshot("escape_in_review")


ROWS = {
    "quit_idle": row_quit_idle,
    "quit_while_downloading": row_quit_while_downloading,
    "paste_link": row_paste_link,
    "close_while_downloading": row_close_while_downloading,
    "escape_in_review": row_escape_in_review,
}


def missing_tools():
    missing = [f"{tool} ({package})" for tool, package in [
        ("Xvfb", "xvfb"), ("openbox", "openbox"), ("xdotool", "xdotool"), ("xclip", "xclip"), ("xprop", "x11-utils"),
        ("dbus-daemon", "dbus-daemon"), ("import", "imagemagick")] if not shutil.which(tool)]
    if not os.access(A11Y_LAUNCHER, os.X_OK):
        missing.append(f"{A11Y_LAUNCHER} (at-spi2-core)")
    # Looked for, not imported: pyatspi meets its bus when it is imported.
    for module, package in [("pyatspi", "python3-pyatspi"), ("dbus", "python3-dbus")]:
        if importlib.util.find_spec(module) is None:
            missing.append(f"{module} (python3 module, {package})")
    return missing


def main():
    if sys.argv[1:] == ["--watcher"]:
        run_watcher()
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--store", required=True)
    parser.add_argument("--shots")
    parser.add_argument("rows", nargs="*", metavar="ROW", help="rows to run (all by default): " + ", ".join(ROWS))
    args = parser.parse_args()
    unknown = [r for r in args.rows if r not in ROWS]
    if unknown:
        parser.error("unknown rows: " + ", ".join(unknown))

    missing = missing_tools()
    if missing:
        print("SKIP: the desktop tests need " + ", ".join(missing) + " (scripts/setup installs them)")
        return SKIP

    work = tempfile.mkdtemp(prefix="zd-desktop-")
    session = Session(args, work)
    failed = []
    try:
        started = time.monotonic()
        session.start()
        print(f"session ready in {time.monotonic() - started:.1f} s", flush=True)
        for name in args.rows or list(ROWS):
            started = time.monotonic()
            try:
                ROWS[name](session)
                print(f"PASS {name} ({time.monotonic() - started:.1f} s)", flush=True)
            except Exception as e:
                failed.append(name)
                detail = str(e) if isinstance(e, Failure) else traceback.format_exc()
                print(f"FAIL {name} ({time.monotonic() - started:.1f} s): {detail}", flush=True)
                log = os.path.join(work, name, "program.log")
                if os.path.exists(log):
                    with open(log, "rb") as f:
                        print("  program output:\n" + f.read()[-4000:].decode("utf-8", "replace"), flush=True)
    finally:
        session.stop()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
