#!/usr/bin/env python3
"""Samples the threads of a process tree over a window, for idle-profile.sh.

    thread-sample.py BEFORE AFTER PID...

Writes BEFORE at once: a line "tid process:thread nanoseconds wake-ups" for
every thread of the pids (CPU time from /proc/PID/task/TID/schedstat,
wake-ups as voluntary context switches). Then reads them again every half
second until it gets SIGTERM, and writes AFTER: the last reading of every
thread seen. A thread that started or ended inside the window (the
collector's helper threads live about ten seconds after each collection,
JIT workers come and go) is counted with what it ran there: a reading at
the two ends alone would miss it. Web processes are numbered in the order
they started (the main window's first, then a pane's), as their names are
all the same.
"""
import os
import signal
import sys
import time

PERIOD_SECONDS = 0.5


class Stop(Exception):
    pass


def stop(*_):
    raise Stop


def read_threads(pids):
    rows = {}
    web = 0
    for pid in sorted(pids):
        try:
            with open(f"/proc/{pid}/comm") as comm:
                process = comm.read().strip()
            tasks = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        if process == "WebKitWebProces":
            web += 1
            process = f"WebKitWebProcess#{web}"
        for tid in tasks:
            task = f"/proc/{pid}/task/{tid}"
            try:
                with open(f"{task}/comm") as comm:
                    name = comm.read().strip()
                with open(f"{task}/schedstat") as schedstat:
                    run = int(schedstat.read().split()[0])
                slices = 0
                with open(f"{task}/status") as status:
                    for line in status:
                        if line.startswith("voluntary_ctxt_switches:"):
                            slices = int(line.split()[1])
            except (OSError, ValueError, IndexError):
                continue
            # Other threads may carry the process's name (those that never
            # set their own): the main thread is told apart by its id.
            if tid == str(pid):
                name += "(main)"
            rows[tid] = (f"{process}:{name}".replace(" ", "_"), run, slices)
    return rows


def write(path, rows):
    # Written whole, then renamed: the caller waits for the file to appear.
    with open(path + ".part", "w") as out:
        for tid, (label, run, slices) in rows.items():
            out.write(f"{tid} {label} {run} {slices}\n")
    os.replace(path + ".part", path)


def main():
    before, after = sys.argv[1], sys.argv[2]
    pids = [int(pid) for pid in sys.argv[3:]]
    signal.signal(signal.SIGTERM, stop)
    seen = {}
    try:
        seen.update(read_threads(pids))
        write(before, seen)
        while True:
            time.sleep(PERIOD_SECONDS)
            seen.update(read_threads(pids))
    except Stop:
        pass
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    seen.update(read_threads(pids))
    write(after, seen)


if __name__ == "__main__":
    main()
