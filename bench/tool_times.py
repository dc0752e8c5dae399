#!/usr/bin/env python3
"""Where the wall time of one program run went: to each outside program it started, and to
itself, from a trace made with `strace -f -ttt -e trace=process -o TRACE PROGRAM ...`.

A child is counted from the moment it was started (the fork) to the moment it ended; the
program's own time is the time in which none of its children ran. Each child of the program
(sift's runner, serl) is named after the tool it ran (the adapter that serl started), and the
adapter's time is split into the real tools it started (unzip, clamdscan, ...) and the rest:
the runner's and the adapter's own work.

Usage: bench/tool_times.py TRACE [TRACE...]   prints the median over the traces
"""
import collections
import json
import os
import re
import statistics
import sys

LINE = re.compile(r"^(\d+)\s+(\d+\.\d+)\s+(.*)$")
SPAWNS = ("clone(", "clone3(", "fork(", "vfork(")


class Proc:
    def __init__(self, pid, parent, start):
        self.pid = pid
        self.parent = parent
        self.start = start
        self.end = None
        self.program = None  # the basename of what it last executed
        self.children = []


def read_trace(path):
    """The processes of a trace, by pid, and the root (the first process seen)."""
    procs = {}
    root = None
    pending = {}  # pid -> the spawn call it is in, unfinished
    pending_exec = {}  # pid -> the program of its execve, until the call returns
    with open(path, encoding="latin-1") as trace:
        for raw in trace:
            found = LINE.match(raw)
            if not found:
                continue
            pid, when, rest = int(found.group(1)), float(found.group(2)), found.group(3)
            if pid not in procs:
                procs[pid] = Proc(pid, None, when)
                root = root or procs[pid]
            proc = procs[pid]
            spawned = None
            if rest.startswith(SPAWNS):
                if "<unfinished ...>" in rest:
                    pending[pid] = when
                    continue
                spawned = re.search(r"= (\d+)$", rest)
                start = when
            elif rest.startswith("<... ") and pid in pending and re.match(
                    r"<\.\.\. (clone3?|v?fork) resumed", rest):
                spawned = re.search(r"= (\d+)$", rest)
                start = pending.pop(pid)
            if spawned:
                child = int(spawned.group(1))
                if child in procs:  # the child's first line came before the parent's return
                    procs[child].parent = pid
                    procs[child].start = min(procs[child].start, start)
                else:
                    procs[child] = Proc(child, pid, start)
                proc.children.append(procs[child])
                continue
            if rest.startswith("execve("):
                name = re.match(r'execve\("([^"]*)"', rest)
                pending_exec[pid] = os.path.basename(name.group(1)) if name else "?"
                if "<unfinished ...>" in rest:
                    continue
            if (rest.startswith("execve(") or rest.startswith("<... execve resumed")) and \
                    pid in pending_exec:
                name = pending_exec.pop(pid)
                if re.search(r"\) += 0$", rest):
                    proc.program = name
            elif rest.startswith("+++ exited") or rest.startswith("+++ killed"):
                proc.end = when
    for proc in procs.values():
        if proc.parent is not None and proc not in procs[proc.parent].children:
            procs[proc.parent].children.append(proc)
    return procs, root


def union(intervals):
    total, last_end = 0.0, None
    for start, end in sorted(intervals):
        if last_end is None or start > last_end:
            total += end - start
            last_end = end
        elif end > last_end:
            total += end - last_end
            last_end = end
    return total


def analyse(path):
    procs, root = read_trace(path)
    end = root.end or max(p.end or p.start for p in procs.values())
    total = end - root.start
    tools = collections.defaultdict(collections.Counter)
    children = []
    for runner in root.children:
        r_end = runner.end or end
        children.append((runner.start, r_end))
        # The tool is the program the runner started (serl's child), or the child itself when
        # it runs no further program.
        adapter = runner.children[0] if runner.children else runner
        name = adapter.program or runner.program or "?"
        real = []
        for below in adapter.children if adapter is not runner else []:
            real.append((below.start, below.end or r_end))
            tools[name]["real:" + (below.program or "?")] += (below.end or r_end) - below.start
            tools[name]["count:" + (below.program or "?")] += 1
        tools[name]["runs"] += 1
        tools[name]["wall"] += r_end - runner.start
        tools[name]["suite"] += (r_end - runner.start) - union(real)
    own = total - union(children)
    return {"total": total, "own": own, "tools": {k: dict(v) for k, v in tools.items()}}


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    runs = sorted((analyse(path) for path in sys.argv[1:]), key=lambda r: r["total"])
    total = statistics.median(r["total"] for r in runs)
    own = statistics.median(r["own"] for r in runs)
    middle = runs[(len(runs) - 1) // 2]
    print("%d traced runs, from sift's start to its end: median %.1f ms (%.1f to %.1f ms); "
          "sift's own time: median %.1f ms" % (len(runs), total * 1000, runs[0]["total"] * 1000,
                                               runs[-1]["total"] * 1000, own * 1000))
    print("the run in the middle, %.1f ms:" % (middle["total"] * 1000))
    print("  %-16s %4s %9s %6s   %s" % ("tool", "runs", "wall ms", "share",
                                       "of which the real tools, and the runner and adapter"))
    for name, times in sorted(middle["tools"].items(), key=lambda kv: -kv[1]["wall"]):
        parts = ["%s %s%.1f ms" % (k[5:], "%dx " % times["count:" + k[5:]]
                                   if times["count:" + k[5:]] > 1 else "", v * 1000)
                 for k, v in sorted(times.items()) if k.startswith("real:")]
        parts.append("runner+adapter %.1f ms" % (times["suite"] * 1000))
        print("  %-16s %4d %9.1f %5.1f%%   %s" % (name, times["runs"], times["wall"] * 1000,
                                                100 * times["wall"] / middle["total"],
                                                ", ".join(parts)))
    print("  %-16s %4s %9.1f %5.1f%%   (no tool running)" % (
        "sift's own", "", middle["own"] * 1000, 100 * middle["own"] / middle["total"]))
    if os.environ.get("TOOL_TIMES_JSON"):
        with open(os.environ["TOOL_TIMES_JSON"], "w") as out:
            json.dump({"total": total, "own": own, "runs": runs}, out)


if __name__ == "__main__":
    main()
