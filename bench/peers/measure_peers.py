#!/usr/bin/python3
"""Tanrok beside the genre's other programs, all under one Xvfb.

Runs tanrok (--scale 1, an 800 x 600 window), the bare SDL2 program of
bench/program, KShisen and xshisen one at a time, in turns (the order rotates
each round), and measures each by the same method:

  * start to a visible window: from the fork and exec to the X server's first
    report of drawing in a window of the program (a DAMAGE object on the root
    window, watched by damage-watch, built from damage_watch.c); and to the
    opening frame drawn in full, the last report before 50 ms without one;
  * peak resident memory: VmHWM from /proc/PID/status after the live stretch;
  * CPU over a live stretch (60 s) of a game with its clock running, in
    nanoseconds from /proc/PID/task/*/schedstat, for the program and for the
    X server over the same interval (a program that draws through the server
    spends its time there too);
  * for tanrok and the bare program: one press to the presented frame, from
    their TANROK_TRACE_FD lines (bench/program/measure.py's method).

KShisen starts its clock with the game it deals at start-up; xshisen shows a
board but starts a game (and its clock) with Game > Start, which this script
chooses with two clicks. Tanrok starts with its music off (a score file that
says so), as measure.py does.

It prints one table of medians with the ratios against the goals: CPU (the
program's and the server's) at most that of the lighter peer, a press at most
1.3 x the bare program's, start to a visible window at most 0.8 x the faster
peer's, peak resident memory at most the bare program's + 6 MiB. Figures are
printed, never judged as a pass or a failure of anything.

Needs root once to install what is missing from Debian (kshisen, xshisen,
Xvfb, xdotool, dbus-daemon, the X11 and DAMAGE headers). Runs with no display
(it starts its own Xvfb and a private session bus) and no sound card.

    bench/peers/measure_peers.py [--build build] [--runs 3] [--starts 7]
                                 [--live-seconds 60] [--markdown] [--shots DIR]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "program"))
import measure  # noqa: E402  (Xvfb, the trace pipe, the press, the score file)

MIB = 1024 * 1024
QUIET_NS = 50_000_000  # the opening frame ends at the last report before this long without one

# What the script needs from Debian, and a file that tells whether each is there.
PACKAGES = {
    "kshisen": "/usr/games/kshisen",
    "xshisen": "/usr/games/xshisen",
    "xvfb": "/usr/bin/Xvfb",
    "xdotool": "/usr/bin/xdotool",
    "dbus-daemon": "/usr/bin/dbus-daemon",
    "dbus-session-bus-common": "/usr/share/dbus-1/session.conf",
    "libx11-dev": "/usr/include/X11/Xlib.h",
    "libxdamage-dev": "/usr/include/X11/extensions/Xdamage.h",
    "gcc": "/usr/bin/cc",
    "imagemagick": "/usr/bin/import",
}


def ensure_packages(want_shots):
    missing = [pkg for pkg, path in PACKAGES.items()
               if not os.path.exists(path) and (pkg != "imagemagick" or want_shots)]
    if not missing:
        return
    if os.geteuid() != 0:
        sys.exit("measure_peers: missing Debian packages; as root run: apt-get install " + " ".join(missing))
    print("measure_peers: installing " + " ".join(missing), file=sys.stderr)
    subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", *missing],
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"), check=True,
                   stdout=sys.stderr)


def damage_watch_exe(build):
    """damage-watch, built next to the other benchmarks when missing or older than its source."""
    exe = os.path.join(build, "bench", "peers", "damage-watch")
    source = os.path.join(HERE, "damage_watch.c")
    if not os.path.exists(exe) or os.path.getmtime(exe) < os.path.getmtime(source):
        os.makedirs(os.path.dirname(exe), exist_ok=True)
        subprocess.run(["cc", "-O2", "-Wall", "-o", exe, source, "-lXdamage", "-lX11"], check=True)
    return exe


class Watcher:
    """damage-watch running on the display; its lines kept as (kind, [numbers], ns)."""

    def __init__(self, exe, env):
        self.events = []
        self.cond = threading.Condition()
        self.proc = subprocess.Popen([exe], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.wait_for(lambda e: e[0] == "ready", 0, 10)

    def _read(self):
        for line in self.proc.stdout:
            parts = line.split()
            if len(parts) >= 2 and all(p.lstrip("-").isdigit() for p in parts[1:]):
                with self.cond:
                    self.events.append((parts[0], [int(p) for p in parts[1:-1]], int(parts[-1])))
                    self.cond.notify_all()

    def count(self):
        with self.cond:
            return len(self.events)

    def wait_for(self, match, start, timeout):
        """The index of the first event at or after start that matches."""
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for i in range(start, len(self.events)):
                    if match(self.events[i]):
                        return i
                left = deadline - time.monotonic()
                if left <= 0 or self.proc.poll() is not None:
                    raise RuntimeError("damage-watch saw nothing of the program")
                self.cond.wait(min(left, 0.1))

    def opening(self, started_ns, mark, timeout=20.0):
        """(first drawing, opening frame's last drawing, top-level window, its size) of a
        program started at started_ns, from the events at or after mark."""
        i_map = self.wait_for(lambda e: e[0] == "map" and e[2] >= started_ns, mark, timeout)
        window = self.events[i_map][1][0]
        i_first = self.wait_for(lambda e: e[0] == "damage" and e[2] >= started_ns, i_map, timeout)
        first = last = self.events[i_first][2]
        deadline = time.monotonic() + timeout
        while measure.now_ns() - last < QUIET_NS and time.monotonic() < deadline:
            time.sleep((QUIET_NS - (measure.now_ns() - last)) / 1e9 + 0.001)
            with self.cond:
                last = max(e[2] for e in self.events[i_first:] if e[0] == "damage")
        with self.cond:
            size = None
            for kind, numbers, t in self.events[mark:i_map]:
                if kind in ("create", "configure") and numbers[0] == window:
                    size = (numbers[3], numbers[4])
        return first, last, window, size

    def stop(self):
        measure.end_process(self.proc, self.proc.stdin.close)


def spent(before, after):
    """CPU time between two thread_ns readings (a thread born in between counts from zero)."""
    return sum(ns - before.get(task, 0) for task, ns in after.items())


def click(env, window, x, y):
    subprocess.run(["xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1"],
                   env=env, check=True, timeout=10)


def start_xshisen_game(env, window):
    # Game (the menu bar's first title), then its first item, Start.
    click(env, window, 23, 16)
    time.sleep(0.4)
    click(env, window, 26, 39)


class Program:
    def __init__(self, name, argv, start_game=None, press_at=None):
        self.name = name
        self.argv = argv  # a function: the argument vector for one start
        self.start_game = start_game
        self.press_at = press_at  # where a press requests a repaint (traced programs only)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=3, help="live stretches of each program (median taken)")
    parser.add_argument("--starts", type=int, default=7, help="further start-ups of each program (median taken)")
    parser.add_argument("--live-seconds", type=float, default=60.0)
    parser.add_argument("--presses", type=int, default=30, help="presses after each live stretch (tanrok, bare)")
    parser.add_argument("--markdown", action="store_true", help="print the table as Markdown for docs/")
    parser.add_argument("--shots", metavar="DIR", help="a screenshot of each program after each live stretch")
    args = parser.parse_args()

    ensure_packages(bool(args.shots))
    tanrok = os.path.join(args.build, "tanrok")
    bare = os.path.join(args.build, "bench", "program", "bare-sdl")
    for exe in (tanrok, bare):
        if not os.access(exe, os.X_OK):
            sys.exit(f"measure_peers: {exe} is not built")
    watch_exe = damage_watch_exe(args.build)
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)

    scratch = tempfile.mkdtemp(prefix="tanrok-peers-")
    home = os.path.join(scratch, "home")
    runtime = os.path.join(scratch, "run")
    data = os.path.join(scratch, "data")
    for d in (home, runtime, os.path.join(data, "Windows")):
        os.makedirs(d, mode=0o700)
    hsc = os.path.join(data, "Windows", "Tanrokv1.hsc")

    def tanrok_argv():
        with open(hsc, "wb") as f:
            f.write(measure.score_file())
        return [tanrok, "--data-dir", data, "--scale", "1"]

    # The tanrok press selects and deselects one tile in turn (row 3, column 5), as
    # measure.py's does; the bare program repaints on any left press.
    programs = [
        Program("tanrok", tanrok_argv, press_at=(80 + 34 * 4 + 17, 26 + 90 + 44 * 2 + 22)),
        Program("bare", lambda: [bare], press_at=(400, 300)),
        Program("KShisen", lambda: [PACKAGES["kshisen"]]),
        Program("xshisen", lambda: [PACKAGES["xshisen"]], start_game=start_xshisen_game),
    ]
    names = [p.name for p in programs]
    visible = {n: [] for n in names}
    drawn = {n: [] for n in names}
    sizes = {}
    rss = {n: [] for n in names}
    cpu = {n: [] for n in names}
    server = {n: [] for n in names}
    presses = {n: [] for n in names}

    # Other work on the machine moves the start-ups and the presses: say how much there was.
    print(f"measure_peers: load average {os.getloadavg()[0]:.2f} at the start", file=sys.stderr)
    xvfb, display = measure.start_xvfb()
    bus = None
    try:
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                f"--address=unix:path={os.path.join(runtime, 'bus')}", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        env = dict(os.environ, DISPLAY=display, HOME=home, XDG_RUNTIME_DIR=runtime,
                   DBUS_SESSION_BUS_ADDRESS=address)
        for var in ("WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                    "XDG_SESSION_TYPE", "SESSION_MANAGER"):
            env.pop(var, None)

        def launch(program, live, round_index):
            watcher = Watcher(watch_exe, env)
            mark = watcher.count()
            p = measure.Traced(program.argv(), env, stderr=subprocess.DEVNULL)
            try:
                try:
                    first, last, window, size = watcher.opening(p.started_ns, mark)
                finally:
                    watcher.stop()  # its reports cost the server time: gone before the live stretch
                if round_index >= 0:
                    visible[program.name].append(first - p.started_ns)
                    drawn[program.name].append(last - p.started_ns)
                    sizes[program.name] = size
                if not live:
                    return
                if program.start_game:
                    program.start_game(env, window)
                time.sleep(1.0)
                p0, x0, t0 = measure.thread_ns(p.proc.pid), measure.thread_ns(xvfb.pid), measure.now_ns()
                time.sleep(args.live_seconds)
                p1, x1, t1 = measure.thread_ns(p.proc.pid), measure.thread_ns(xvfb.pid), measure.now_ns()
                scale = args.live_seconds * 1e9 / (t1 - t0)  # to exactly the stretch asked for
                cpu[program.name].append(spent(p0, p1) * scale)
                server[program.name].append(spent(x0, x1) * scale)
                rss[program.name].append(p.peak_rss())
                if args.shots:
                    subprocess.run(["import", "-window", "root",
                                    os.path.join(args.shots, f"{program.name}-{round_index}.png")],
                                   env=env, check=False, timeout=30)
                if program.press_at:
                    presses[program.name].extend(
                        measure.press_latencies(p, env, args.presses, *program.press_at))
            finally:
                p.stop()
                time.sleep(0.3)  # the server repaints what the window covered

        # One start of each to warm the caches (loader, fontconfig, KShisen's config), then
        # the start-ups alone, then the live stretches, each round in a rotated order.
        for program in programs:
            launch(program, False, -1)
        for r in range(args.starts):
            for program in programs[r % 4:] + programs[:r % 4]:
                launch(program, False, r)
        for r in range(args.runs):
            for program in programs[r % 4:] + programs[:r % 4]:
                launch(program, True, r)
    finally:
        if bus is not None:
            bus.terminate()
            bus.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    print(f"measure_peers: load average {os.getloadavg()[0]:.2f} at the end", file=sys.stderr)
    med = {key: {n: statistics.median(v) if v else None for n, v in table.items()}
           for key, table in (("visible", visible), ("drawn", drawn), ("rss", rss), ("cpu", cpu),
                              ("server", server), ("press", presses))}
    med["total"] = {n: med["cpu"][n] + med["server"][n] if med["cpu"][n] is not None else None for n in names}
    peers = ("KShisen", "xshisen")

    def ms(ns):
        return "—" if ns is None else f"{ns / 1e6:.1f} ms"

    def mib(b):
        return "—" if b is None else f"{b / MIB:.1f} MiB"

    def size(s):
        return "—" if s is None else f"{s[0]} × {s[1]}"

    lighter = min(med["total"][p] for p in peers)
    faster = min(med["visible"][p] for p in peers)
    rows = [
        ("window", [size(sizes.get(n)) for n in names], "", None),
        ("start to a visible window (first drawing)", [ms(med["visible"][n]) for n in names],
         "≤ 0.8 × faster peer", med["visible"]["tanrok"] / faster / 0.8),
        ("start to the opening frame drawn in full", [ms(med["drawn"][n]) for n in names], "", None),
        ("peak resident memory", [mib(med["rss"][n]) for n in names],
         "≤ bare + 6 MiB", med["rss"]["tanrok"] / (med["rss"]["bare"] + 6 * MIB)),
        (f"CPU over {args.live_seconds:.0f} s of a running clock: program", [ms(med["cpu"][n]) for n in names],
         "", None),
        ("  the X server meanwhile", [ms(med["server"][n]) for n in names], "", None),
        ("  program and X server", [ms(med["total"][n]) for n in names], "≤ lighter peer",
         med["total"]["tanrok"] / lighter),
        ("press to presented frame", [ms(med["press"][n]) if med["press"][n] else "—" for n in names],
         "≤ 1.3 × bare", med["press"]["tanrok"] / med["press"]["bare"] / 1.3),
    ]
    note = (f"(medians: start-ups {args.starts + args.runs} of each, live stretches {args.runs} of each, "
            f"presses {args.presses * args.runs} of each; a ratio is tanrok's figure over the goal's, "
            f"at most 1.00 where the goal is met)")
    if args.markdown:
        print("| measure | " + " | ".join(names) + " | goal | tanrok / goal |")
        print("|---|" + "---|" * len(names) + "---|---|")
        for label, cells, goal, ratio in rows:
            r = "" if ratio is None else f"{ratio:.2f}"
            print(f"| {label.strip()} | " + " | ".join(cells) + f" | {goal} | {r} |")
    else:
        print(f"{'measure':<46}" + "".join(f"{n:>14}" for n in names) + f"  {'goal':<22}tanrok / goal")
        for label, cells, goal, ratio in rows:
            r = "" if ratio is None else f"{ratio:.2f}"
            print(f"{label:<46}" + "".join(f"{c:>14}" for c in cells) + f"  {goal:<22}{r}")
    print(note)


if __name__ == "__main__":
    main()
