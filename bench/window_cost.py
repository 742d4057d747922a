#!/usr/bin/env python3
"""bench/window_cost.py BUILD_DIR -- what the real windowed editor costs, against budgets a
person would notice, with a minimal SDL software window (bench/min_window.cpp) beside it as a
peer, each under the same virtual X server:

- launch to first picture (budget 250 ms): from starting the program until the screen first
  changes (the server's root window is black, so a window that shows nothing does not count);
- processor time per second while idle, the X server's included (budget 1 % of one core in each
  mode): capture mode beside the minimal window waking at every frame (21.3 times a second, as
  the editor's frame clock does) to look at its events, edit mode (whose overlay blinks) beside
  the minimal window redrawing at every frame; also the minimal window asleep until an event
  comes, and idling as most SDL programs do (its events, then 16 ms of SDL_Delay, over and over);
- for information, peak memory (VmHWM) after a session through the intro, capture mode and edit
  mode, beside the minimal window after it stood idle as long.

The programs run one at a time, interleaved in random order. Each figure is the median of its
repetitions, printed with the fastest and slowest beside it. Keys reach the editor through XTEST
(xdotool), and each mode is checked to have been reached. Exit status 1 when a budget is missed."""

import mmap
import os
import random
import signal
import statistics
import subprocess
import sys
import tempfile
import time

LAUNCH_BUDGET_MS = 250
IDLE_BUDGET = 0.01  # CPU s per s


def cpu_ns(pid):
    """Processor time of every thread of `pid` so far, in nanoseconds."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total


def peak_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError("no VmHWM")


class Screen:
    """A virtual X server whose framebuffer is a file we can look at."""

    def __init__(self, number):
        self.folder = tempfile.mkdtemp(prefix="fernleaf-xvfb-")
        self.display = f":{number}"
        self.server = subprocess.Popen(
            ["Xvfb", self.display, "-screen", "0", "1024x768x24", "-br", "-nolisten", "tcp",
             "-fbdir", self.folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        path = os.path.join(self.folder, "Xvfb_screen0")
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{number}") and os.path.exists(path):
                break
            time.sleep(0.05)
        else:
            raise RuntimeError("Xvfb did not start")
        self.file = open(path, "rb")
        self.map = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)
        os.environ["DISPLAY"] = self.display

    def snapshot(self):
        return self.map[:]

    def close(self):
        self.map.close()
        self.file.close()
        self.server.terminate()
        self.server.wait()
        for name in os.listdir(self.folder):
            os.remove(os.path.join(self.folder, name))
        os.rmdir(self.folder)


def launch(screen, command, cwd):
    """Starts `command`; returns it and the milliseconds until the screen first changed."""
    time.sleep(0.3)  # the previous window is gone from the screen
    before = screen.snapshot()
    start = time.monotonic()
    program = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL,
                               env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    while screen.map[:] == before:
        if program.poll() is not None:
            raise RuntimeError(f"{command[0]} ended before it showed anything")
        if time.monotonic() - start > 10:
            program.kill()
            raise RuntimeError(f"{command[0]} showed nothing in 10 s")
        time.sleep(0.0005)
    return program, (time.monotonic() - start) * 1000


def stop(program):
    if program.poll() is None:
        program.send_signal(signal.SIGTERM)
    try:
        program.wait(timeout=5)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()


def idle_cost(program, server, seconds):
    """Processor seconds per second of `program` and the X server together over `seconds`."""
    a = cpu_ns(program.pid) + cpu_ns(server.pid)
    t0 = time.monotonic()
    time.sleep(seconds)
    b = cpu_ns(program.pid) + cpu_ns(server.pid)
    return (b - a) / 1e9 / (time.monotonic() - t0)


def key(*keys):
    subprocess.run(["xdotool", "key", *keys], check=True)


def still(screen):
    """Whether the screen stands still over 0.8 s (several of the overlay's blinks), looked at
    ten times, so that a blink cannot hide between two looks."""
    a = screen.snapshot()
    for _ in range(10):
        time.sleep(0.08)
        if screen.snapshot() != a:
            return False
    return True


class Runs:
    def __init__(self, build):
        self.build = build
        self.editor = [os.path.join(build, "fernleaf-spriter")]
        self.minimal = os.path.join(build, "bench", "min_window")
        self.run_dir = os.path.join(build, "run")
        self.problems = []

    def editor_session(self, screen, seconds):
        program, _ = launch(screen, self.editor, self.run_dir)
        try:
            window = subprocess.run(["xdotool", "search", "--sync", "--name", "Fernleaf Spriter"],
                                    check=True, capture_output=True, text=True).stdout.split()[0]
            subprocess.run(["xdotool", "windowfocus", window], check=True)
            time.sleep(0.5)
            key("Return")  # leave the intro
            time.sleep(1.5)
            if not still(screen):
                self.problems.append("capture mode's screen did not stand still")
            capture = idle_cost(program, screen.server, seconds)
            key("F10")
            time.sleep(1)
            if still(screen):
                self.problems.append("edit mode's overlay did not blink")
            edit = idle_cost(program, screen.server, seconds)
            peak = peak_mib(program.pid)
            # Held for a few frames: the editor looks at the keys once a frame.
            subprocess.run(["xdotool", "keydown", "alt", "keydown", "x"], check=True)
            time.sleep(0.5)
            subprocess.run(["xdotool", "keyup", "x", "keyup", "alt"], check=True)
            try:
                program.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.problems.append("Alt+X did not end the editor")
            return capture, edit, peak
        finally:
            stop(program)

    def minimal_session(self, screen, mode, seconds):
        program, _ = launch(screen, [self.minimal, mode], self.run_dir)
        try:
            time.sleep(1)
            cost = idle_cost(program, screen.server, seconds)
            return cost, peak_mib(program.pid)
        finally:
            stop(program)

    def launch_only(self, screen, command):
        program, ms = launch(screen, command, self.run_dir)
        stop(program)
        return ms


def spread(values, digits):
    m = statistics.median(values)
    return f"{m:.{digits}f} ({min(values):.{digits}f} - {max(values):.{digits}f})", m


def main():
    build = os.path.abspath(sys.argv[1])
    repetitions = int(os.environ.get("FERNLEAF_BENCH_REPETITIONS", "15"))
    # One launch here varies by tens of milliseconds with what else the machine runs: twice the
    # repetitions (and one) steady the median of a figure that is itself only some 40 ms.
    launches = 2 * repetitions + 1
    samples = max(3, int(os.environ.get("FERNLEAF_IDLE_SAMPLES", "5")))
    seconds = float(os.environ.get("FERNLEAF_IDLE_SECONDS", "5"))
    runs = Runs(build)
    screen = Screen(int(os.environ.get("FERNLEAF_BENCH_DISPLAY", "97")))
    figures = {name: [] for name in
               ("launch ours", "launch minimal", "capture", "idle minimal", "frames minimal", "edit",
                "poll minimal", "redraw minimal", "peak ours", "peak minimal")}
    try:
        jobs = ([("launch", "ours")] * launches + [("launch", "minimal")] * launches +
                [("session", "ours")] * samples + [("session", "idle")] * samples +
                [("session", "redraw")] * samples + [("session", "frames")] * samples +
                [("session", "poll")] * samples)
        random.shuffle(jobs)
        for kind, which in jobs:
            if kind == "launch":
                command = runs.editor if which == "ours" else [runs.minimal, "idle"]
                figures[f"launch {which}"].append(runs.launch_only(screen, command))
            elif which == "ours":
                capture, edit, peak = runs.editor_session(screen, seconds)
                figures["capture"].append(capture)
                figures["edit"].append(edit)
                figures["peak ours"].append(peak)
            else:
                cost, peak = runs.minimal_session(screen, which, seconds)
                figures[f"{which} minimal"].append(cost)
                if which == "idle":
                    figures["peak minimal"].append(peak)
    finally:
        screen.close()

    status = 0
    print("| what | ours: median (min - max) | budget | peers: median (min - max) | met |")
    print("|---|---|---|---|---|")
    for what, ours, peers, unit, digits, budget in (
            ("launch to first picture", "launch ours", [("minimal window", "launch minimal")],
             "ms", 1, LAUNCH_BUDGET_MS),
            ("idle cost, capture mode, X server included", "capture",
             [("window waking every frame", "frames minimal"), ("asleep", "idle minimal"),
              ("polling every 16 ms", "poll minimal")], "CPU s per s", 4, IDLE_BUDGET),
            ("idle cost, edit mode, X server included", "edit",
             [("window redrawing 21.3 times a second", "redraw minimal")], "CPU s per s", 4,
             IDLE_BUDGET),
            ("(info) peak memory", "peak ours", [("minimal window", "peak minimal")], "MiB", 1,
             0)):
        ours_text, ours_median = spread(figures[ours], digits)
        peer_texts = []
        for label, name in peers:
            text, _ = spread(figures[name], digits)
            peer_texts.append(f"{label} {text}")
        if budget <= 0:
            print(f"| {what}, {unit} | {ours_text} | - | {'; '.join(peer_texts)} | - |")
            continue
        met = ours_median <= budget
        if not met:
            status = 1
        print(f"| {what}, {unit} | {ours_text} | {budget:g} | {'; '.join(peer_texts)} | "
              f"{'yes' if met else 'NO'} |")
    for problem in sorted(set(runs.problems)):
        print(f"window_cost.py: {problem}", file=sys.stderr)
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
