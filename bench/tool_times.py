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
    tools = collections.defaultdict(lambda: collections.Counter())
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
        tools[name]["runs"] += 1
        tools[name]["wall"] += r_end - runner.start
        tools[name]["suite"] += (r_end - runner.start) - union(real)
    own = total - union(children)
    return {"total": total, "own": own, "tools": {k: dict(v) for k, v in tools.items()}}


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    runs = [analyse(path) for path in sys.argv[1:]]
    med = lambda values: statistics.median(values) if values else 0.0
    total = med([r["total"] for r in runs])
    own = med([r["own"] for r in runs])
    names = sorted({n for r in runs for n in r["tools"]},
                   key=lambda n: -med([r["tools"].get(n, {}).get("wall", 0) for r in runs]))
    print("one upload, median of %d traced runs: %.1f ms from sift's start to its end" % (
        len(runs), total * 1000))
    print("  %-16s %5s %9s %6s   %s" % ("tool", "runs", "wall ms", "share",
                                        "of which the real tools, and the runner and adapter"))
    for name in names:
        values = [r["tools"].get(name, {}) for r in runs]
        wall = med([v.get("wall", 0) for v in values])
        count = med([v.get("runs", 0) for v in values])
        reals = sorted({k for v in values for k in v if k.startswith("real:")})
        parts = ["%s %.1f ms" % (k[5:], med([v.get(k, 0) * 1000 for v in values])) for k in reals]
        parts.append("runner+adapter %.1f ms" % med([v.get("suite", 0) * 1000 for v in values]))
        print("  %-16s %5g %9.1f %5.1f%%   %s" % (name, count, wall * 1000,
                                                 100 * wall / total if total else 0,
                                                 ", ".join(parts)))
    print("  %-16s %5s %9.1f %5.1f%%   (no tool running)" % ("sift's own", "", own * 1000,
                                                             100 * own / total if total else 0))
    if os.environ.get("TOOL_TIMES_JSON"):
        with open(os.environ["TOOL_TIMES_JSON"], "w") as out:
            json.dump({"total": total, "own": own, "runs": runs}, out)


if __name__ == "__main__":
    main()
