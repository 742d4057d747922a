#!/usr/bin/env python3
"""bench/window_cost.py BUILD_DIR -- what the real windowed editor costs against a minimal SDL
software window (bench/min_window.cpp), each under the same virtual X server:

- launch to first picture: from starting the program until the screen first changes (the
  server's root window is black, so a window that shows nothing does not count);
- peak memory (VmHWM) after a session through the intro, capture mode and edit mode, against the
  minimal window after it stood idle as long;
- processor time per second while idle, the X server's included: capture mode against the
  minimal window waking at every frame (21.3 times a second, as the editor's frame clock does)
  to look at its events, edit mode (whose overlay blinks) against the minimal window redrawing
  at every frame. For information: the minimal window asleep until an event comes, and idling
  as most SDL programs do (taking its events, then 16 ms of SDL_Delay, over and over).

The programs run one at a time, interleaved in random order. Each figure is the median of its
repetitions, printed with the fastest and slowest beside it. Keys reach the editor through XTEST
(xdotool), and each mode is checked to have been reached. Exit status 1 when a goal is missed."""

import mmap
import os
import random
import signal
import statistics
import subprocess
import sys
import tempfile
import time

LAUNCH_GOAL = 1.3
MEMORY_GOAL = 1.5
CAPTURE_GOAL = 1.2
EDIT_GOAL = 0.5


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
    print("| what | ours: median (min - max) | minimal window: median (min - max) | ratio | goal "
          "| met |")
    print("|---|---|---|---|---|---|")
    for what, ours, reference, unit, digits, goal in (
            ("launch to first picture", "launch ours", "launch minimal", "ms", 1, LAUNCH_GOAL),
            ("peak memory", "peak ours", "peak minimal", "MiB", 1, MEMORY_GOAL),
            ("idle cost, capture mode vs window waking every frame, X server included", "capture",
             "frames minimal", "CPU s per s", 4, CAPTURE_GOAL),
            ("(info) idle cost, capture mode vs window asleep, X server included", "capture",
             "idle minimal", "CPU s per s", 4, 0),
            ("(info) idle cost, capture mode vs window polling its events every 16 ms, X server "
             "included", "capture", "poll minimal", "CPU s per s", 4, 0),
            ("idle cost, edit mode vs window redrawing 21.3 times a second, X server included",
             "edit", "redraw minimal", "CPU s per s", 4, EDIT_GOAL)):
        ours_text, ours_median = spread(figures[ours], digits)
        ref_text, ref_median = spread(figures[reference], digits)
        ratio = ours_median / ref_median if ref_median > 0 else float("inf")
        counts = f"{len(figures[ours])} and {len(figures[reference])} runs"
        if goal <= 0:
            print(f"| {what}, {unit}, {counts} | {ours_text} | {ref_text} | {ratio:.2f} | - | - |")
            continue
        met = ratio <= goal
        if not met:
            status = 1
        print(f"| {what}, {unit}, {counts} | {ours_text} | {ref_text} | "
              f"{ratio:.2f} | <= {goal:.2f} | {'yes' if met else 'NO'} |")
    for problem in sorted(set(runs.problems)):
        print(f"window_cost.py: {problem}", file=sys.stderr)
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
