#!/usr/bin/python3
"""The program's own costs beside a bare SDL2 program, both under one Xvfb.

Runs tanrok and bench/program's bare-sdl side by side and prints, each as a ratio
against its goal: start-up to the first frame on the screen (music off), CPU time
over a stretch of a live game, peak resident memory, one press to the presented
frame, and (from bench_program) one whole paint and one press beside two copies
of an 800 x 600 frame, the press and the copies also each after a sleep as long
as the one between two presses here. Both programs report their presents and
presses through TANROK_TRACE_FD: lines "present NS" and "input NS" in
CLOCK_MONOTONIC nanoseconds, the clock this script reads too. Figures are
printed, never judged as a pass or a failure.

    bench/program/measure.py [--build build] [--live-seconds 60] [--markdown]
"""

import argparse
import json
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

MIB = 1024 * 1024


def now_ns():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC)


def free_display():
    for n in range(90, 200):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise RuntimeError("no free X display number")


def start_xvfb():
    n = free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while not os.path.exists(f"/tmp/.X11-unix/X{n}"):
        if xvfb.poll() is not None or time.monotonic() > deadline:
            raise RuntimeError("Xvfb did not start")
        time.sleep(0.05)
    return xvfb, f":{n}"


def score_file(level=40012, music=40014):
    """A score file as a first start writes it, with the given settings."""
    entry = struct.pack("<i", 9999) + "nobody".encode("utf-16-le") + bytes(8)
    return struct.pack("<H", 0xF025) + entry * 6 + struct.pack("<ii", level, music)


def thread_ns(pid):
    """CPU time of each live thread of pid, in nanoseconds, from the scheduler's counters."""
    times = {}
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return times
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                times[task] = int(f.read().split()[0])
        except OSError:
            pass
    return times


def end_process(proc, ask):
    """Ask a process to end (ask() sends the request), then kill it after 5 s."""
    if proc.poll() is None:
        ask()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class Traced:
    """One program started with a trace pipe; its lines are collected as they come."""

    def __init__(self, argv, env, stderr=subprocess.PIPE):
        read_end, write_end = os.pipe()
        env = dict(env, TANROK_TRACE_FD=str(write_end))
        self.lines = []
        self.cond = threading.Condition()
        self.started_ns = now_ns()
        self.proc = subprocess.Popen(argv, env=env, pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=stderr)
        os.close(write_end)
        self.reader = threading.Thread(target=self._read, args=(read_end,), daemon=True)
        self.reader.start()

    def _read(self, fd):
        with os.fdopen(fd, "r") as pipe:
            for line in pipe:
                parts = line.split()
                if len(parts) == 2 and parts[1].isdigit():
                    with self.cond:
                        self.lines.append((parts[0], int(parts[1])))
                        self.cond.notify_all()

    def wait_for(self, kind, after_index=0, timeout=20.0):
        """The index and time of the first line of that kind at or after after_index."""
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for i in range(after_index, len(self.lines)):
                    if self.lines[i][0] == kind:
                        return i, self.lines[i][1]
                left = deadline - time.monotonic()
                if left <= 0 or self.proc.poll() is not None:
                    err = (self.proc.stderr.read().decode(errors="replace")
                           if self.proc.poll() is not None and self.proc.stderr is not None else "")
                    raise RuntimeError(f"no '{kind}' line from {self.proc.args[0]} {err.strip()}")
                self.cond.wait(min(left, 0.2))

    def count(self):
        with self.cond:
            return len(self.lines)

    def cpu_ns(self):
        """User and system time of the whole process (exited threads included)."""
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = int(fields[11]) + int(fields[12])
        return ticks * 1_000_000_000 // os.sysconf("SC_CLK_TCK")

    def sched_ns(self):
        """CPU time of the live threads, in nanoseconds, from the scheduler's counters."""
        return sum(thread_ns(self.proc.pid).values())

    def peak_rss(self):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024
        return 0

    def window(self, env):
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.proc.pid)],
                             env=env, capture_output=True, text=True, timeout=20).stdout.split()
        if not out:
            raise RuntimeError(f"no window of {self.proc.args[0]}")
        return out[0]

    def stop(self):
        end_process(self.proc, lambda: self.proc.send_signal(signal.SIGTERM))


def two_copies_and_paint(build):
    """bench_program's figures in nanoseconds: two frame copies, a whole paint and a
    press, and the copies and the press after a sleep and after a pass over memory."""
    exe = os.path.join(build, "bench", "program", "bench_program")
    # The machine's memory speed drifts over a run (other guests on a shared host
    # move a frame copy's time by twice): five repetitions of each, interleaved
    # at random, and the median of each.
    out = subprocess.run([exe, "--benchmark_format=json", "--benchmark_min_time=0.5",
                          "--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                          "--benchmark_report_aggregates_only=true"],
                         capture_output=True, text=True, check=True).stdout
    figures = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        figures[b["run_name"].split("/")[0]] = b["real_time"] * scale
    return figures


def press_latencies(program, env, presses, x, y):
    wid = program.window(env)
    latencies = []
    def press():
        # A click the server delivers before the window takes input is lost: try again.
        for _ in range(5):
            start = program.count()
            subprocess.run(["xdotool", "mousemove", "--window", wid, str(x), str(y), "click", "1"],
                           env=env, check=True, timeout=10)
            try:
                i, pressed = program.wait_for("input", start, timeout=1)
            except RuntimeError:
                continue
            _, presented = program.wait_for("present", i + 1, timeout=5)
            return presented - pressed
        raise RuntimeError(f"{program.proc.args[0]} takes no press")

    press()  # the first press after the window appears warms the path up; not counted
    for _ in range(presses):
        time.sleep(0.12)
        latencies.append(press())
    return latencies


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--live-seconds", type=float, default=60.0)
    parser.add_argument("--starts", type=int, default=7, help="start-ups of each program (median taken)")
    parser.add_argument("--presses", type=int, default=30)
    parser.add_argument("--markdown", action="store_true", help="print the table as Markdown for the README")
    args = parser.parse_args()

    tanrok = os.path.join(args.build, "tanrok")
    bare = os.path.join(args.build, "bench", "program", "bare-sdl")
    for exe in (tanrok, bare):
        if not os.access(exe, os.X_OK):
            sys.exit(f"measure: {exe} is not built")

    floors = two_copies_and_paint(args.build)
    copies = floors.get("BM_TwoFrameCopies")

    xvfb, display = start_xvfb()
    data = tempfile.mkdtemp(prefix="tanrok-measure-")
    env = dict(os.environ, DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    try:
        os.makedirs(os.path.join(data, "Windows"))
        hsc = os.path.join(data, "Windows", "Tanrokv1.hsc")

        def tanrok_argv():
            with open(hsc, "wb") as f:
                f.write(score_file())
            return [tanrok, "--data-dir", data, "--scale", "1"]

        # Start-up: fork and exec to the first present, alternating, after one warm-up
        # of each (fontconfig's and the loader's caches).
        starts = {"tanrok": [], "bare": []}
        for i in range(args.starts + 1):
            for name, argv in (("bare", lambda: [bare]), ("tanrok", tanrok_argv)):
                p = Traced(argv(), env)
                try:
                    _, first = p.wait_for("present")
                finally:
                    p.stop()
                if i > 0:
                    starts[name].append(first - p.started_ns)

        # A live game and the bare program idling, side by side for the same stretch.
        live_t = Traced(tanrok_argv(), env)
        live_b = Traced([bare], env)
        try:
            live_t.wait_for("present")
            live_b.wait_for("present")
            time.sleep(1.0)
            c0 = {"tanrok": live_t.cpu_ns(), "bare": live_b.cpu_ns()}
            s0 = {"tanrok": live_t.sched_ns(), "bare": live_b.sched_ns()}
            n0 = live_t.count()
            t0 = now_ns()
            time.sleep(args.live_seconds)
            wall = now_ns() - t0
            cpu = {"tanrok": live_t.cpu_ns() - c0["tanrok"], "bare": live_b.cpu_ns() - c0["bare"]}
            sched = {"tanrok": live_t.sched_ns() - s0["tanrok"], "bare": live_b.sched_ns() - s0["bare"]}
            frames = live_t.count() - n0
            rss = {"tanrok": live_t.peak_rss(), "bare": live_b.peak_rss()}
            # Presses, one program on the screen at a time (without a window manager
            # the windows overlap). The tanrok press selects and deselects one tile
            # in turn (row 3, column 5), so every press requests a repaint.
            live_b.stop()
            press_t = press_latencies(live_t, env, args.presses, 80 + 34 * 4 + 17, 26 + 90 + 44 * 2 + 22)
            live_t.stop()
            alone_b = Traced([bare], env)
            try:
                alone_b.wait_for("present")
                press_b = press_latencies(alone_b, env, args.presses, 400, 300)
            finally:
                alone_b.stop()
        finally:
            live_t.stop()
            live_b.stop()
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(data, ignore_errors=True)

    def ms(ns):
        return f"{ns / 1e6:.2f} ms"

    def us(ns):
        return f"{ns / 1e3:.0f} µs"

    st_t, st_b = statistics.median(starts["tanrok"]), statistics.median(starts["bare"])
    cpu_t = max(sched["tanrok"], 1)
    cpu_b = max(sched["bare"], 1)
    share = cpu_t / wall * 100
    pr_t, pr_b = statistics.median(press_t), statistics.median(press_b)
    rows = [
        ("start-up to first frame (music off)", ms(st_t), "bare " + ms(st_b), st_t / st_b, "≤ 1.25"),
        # A bare program that idles below the clock's resolution gives no ratio.
        (f"CPU over {args.live_seconds:.0f} s of a live game ({frames} frames)",
         f"{cpu_t / 1e6:.1f} ms", f"bare idle {cpu_b / 1e6:.1f} ms",
         cpu_t / cpu_b if cpu_b >= 1_000_000 else float("inf"), "≤ 1.5"),
        ("  the same as a share of one core", f"{share:.3f} %", "", share, "< 1 %"),
        ("peak resident memory", f"{rss['tanrok'] / MIB:.1f} MiB", f"bare {rss['bare'] / MIB:.1f} MiB",
         (rss["tanrok"] - rss["bare"]) / MIB, "≤ 8 MiB more"),
        ("press to presented frame", us(pr_t), f"2 copies {us(copies)}" if copies else "", pr_t / copies if copies else float("nan"), "≤ 3"),
        ("  bare program's press to presented frame", us(pr_b), f"2 copies {us(copies)}" if copies else "",
         pr_b / copies if copies else float("nan"), "(floor)"),
    ]
    if "BM_WholePaint" in floors and copies:
        rows.append(("one whole paint (headless)", us(floors["BM_WholePaint"]), f"2 copies {us(copies)}",
                     floors["BM_WholePaint"] / copies, "≤ 3"))
    if "BM_PressToFrame" in floors and copies:
        rows.append(("one press to the composed frame (headless)", us(floors["BM_PressToFrame"]),
                     f"2 copies {us(copies)}", floors["BM_PressToFrame"] / copies, "≤ 3"))

    # The headless press and the floor again, each after a sleep as long as the one
    # between two presses above: the state a press meets in the real program.
    slept = floors.get("BM_TwoFrameCopiesAfterSleep")
    if "BM_PressToFrameAfterSleep" in floors and slept:
        rows.append(("one press to the composed frame after a 120 ms sleep (headless)",
                     us(floors["BM_PressToFrameAfterSleep"]), f"2 copies after one {us(slept)}",
                     floors["BM_PressToFrameAfterSleep"] / slept, "(≤ 3)"))
        rows.append(("  press to presented frame beside the copies after a sleep", us(pr_t),
                     f"2 copies after one {us(slept)}", pr_t / slept, "(≤ 3)"))
        rows.append(("  bare program's press beside the copies after a sleep", us(pr_b),
                     f"2 copies after one {us(slept)}", pr_b / slept, "(floor)"))
    evicted = floors.get("BM_TwoFrameCopiesAfterEviction")
    if "BM_PressToFrameAfterEviction" in floors and evicted:
        rows.append(("one press to the composed frame after a 128 MiB pass (headless)",
                     us(floors["BM_PressToFrameAfterEviction"]), f"2 copies after one {us(evicted)}",
                     floors["BM_PressToFrameAfterEviction"] / evicted, "(≤ 3)"))

    if args.markdown:
        print("| measure | tanrok | beside | ratio | goal |")
        print("|---|---|---|---|---|")
        for r in rows:
            print(f"| {r[0].strip()} | {r[1]} | {r[2]} | {r[3]:.2f} | {r[4]} |")
    else:
        for r in rows:
            print(f"{r[0]:<52} {r[1]:>12}  {r[2]:<22} ratio {r[3]:8.2f}  goal {r[4]}")
    print(f"(start-ups: {args.starts} each, median; presses: {args.presses} each, median; "
          f"CPU: {wall / 1e9:.1f} s wall, ticks {cpu['tanrok'] / 1e6:.0f} / {cpu['bare'] / 1e6:.0f} ms)")


if __name__ == "__main__":
    main()
