#!/usr/bin/python3
"""The page's budgets beside the desktop program, measured on this machine.

Prints, each against its budget: the page's files gzipped (at most 1 MB in all),
the first frame after the page's load event in headless Chromium (at most 300 ms),
and one press to the painted canvas beside the desktop host's press to its
presented frame (at most 1.5 times it). The page is the one 'make web' built; the
desktop program is the build's tanrok under an Xvfb, pressed by xdotool and timed
by its trace lines, as bench/program/measure.py does. Figures are printed, never
judged as a pass or a failure.

    bench/web/budgets.py [--site build-web] [--build build] [--loads 11] [--presses 30]
"""

import argparse
import gzip
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "bench", "program"))
import measure  # noqa: E402  (bench/program/measure.py: Xvfb, the traced program, its presses)


def gzipped_sizes(site):
    sizes = {}
    for folder, _, files in os.walk(site):
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                sizes[os.path.relpath(path, site)] = len(gzip.compress(f.read(), 9))
    return sizes


def desktop_press_us(build, presses):
    tanrok = os.path.join(build, "tanrok")
    if not os.access(tanrok, os.X_OK):
        sys.exit(f"budgets: {tanrok} is not built")
    xvfb, display = measure.start_xvfb()
    data = tempfile.mkdtemp(prefix="tanrok-budgets-")
    env = dict(os.environ, DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    try:
        os.makedirs(os.path.join(data, "Windows"))
        with open(os.path.join(data, "Windows", "Tanrokv1.hsc"), "wb") as f:
            f.write(measure.score_file())
        program = measure.Traced([tanrok, "--data-dir", data, "--scale", "1", "--random", "count"], env)
        try:
            program.wait_for("present")
            latencies = measure.press_latencies(program, env, presses, 80 + 34 * 4 + 17, 26 + 90 + 44 * 2 + 22)
        finally:
            program.stop()
        return statistics.median(latencies) / 1e6, min(latencies) / 1e6, max(latencies) / 1e6
    finally:
        xvfb.terminate()
        xvfb.wait()
        subprocess.run(["rm", "-rf", data], check=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", default="build-web")
    parser.add_argument("--build", default="build")
    parser.add_argument("--loads", type=int, default=11)
    parser.add_argument("--presses", type=int, default=30)
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.site, "tanrok.wasm")):
        sys.exit(f"budgets: no page in {args.site}: build it with 'make web'")

    driver = os.path.join(os.path.abspath(args.build), "tests", "web", "driver")
    subprocess.run(["bash", os.path.join(ROOT, "tests", "web", "install_driver.sh"),
                    os.path.join(ROOT, "tests", "web"), driver], check=True, stdout=subprocess.DEVNULL)
    out = subprocess.run(["node", os.path.join(HERE, "measure.mjs"), os.path.abspath(args.site),
                          "--loads", str(args.loads), "--presses", str(args.presses)],
                         env=dict(os.environ, TANROK_WEB_DRIVER=driver), capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"budgets: the page's measurement failed: {out.stderr.strip()}")
    web = json.loads(out.stdout)
    desktop = desktop_press_us(args.build, args.presses)

    sizes = gzipped_sizes(args.site)
    total = sum(sizes.values())
    print("the page's files, gzipped -9:")
    for name, size in sorted(sizes.items(), key=lambda kv: -kv[1]):
        print(f"  {name:<28} {size:>9,} B")
    print(f"  {'in all':<28} {total:>9,} B   budget 1,000,000 B: {total / 1e6:.2f} of it")
    f = web["firstFrameMs"]
    print(f"first frame after the load event: {f['median']:.1f} ms median of {f['n']} loads "
          f"[{f['min']:.1f} .. {f['max']:.1f}]   budget 300 ms: {f['median'] / 300:.2f} of it")
    p = web["pressMs"]
    ratio = p["median"] / desktop[0]
    print(f"press to the painted canvas:   {p['median']:.2f} ms median of {p['n']} [{p['min']:.2f} .. {p['max']:.2f}]")
    print(f"desktop press to its present:  {desktop[0]:.2f} ms median of {args.presses} "
          f"[{desktop[1]:.2f} .. {desktop[2]:.2f}]")
    print(f"  the page's press is {ratio:.2f} x the desktop's   budget 1.5 x: {ratio / 1.5:.2f} of it")


if __name__ == "__main__":
    main()
