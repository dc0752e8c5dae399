#!/usr/bin/env python3
"""Times dos-zdcs runs for bench/dupcheck_stores_bench.sh; the index is SIFT_DUPINDEX's.

  dupcheck_timing.py sequential ZDCS RUNS CODE UPLOAD
      runs "ZDCS UPLOAD UPLOAD" RUNS times after 5 warm-up runs; every run must exit with CODE.
  dupcheck_timing.py concurrent ZDCS WORKERS ROUNDS DIR COPY
      WORKERS checkers at once, each ROUNDS times: DIR/W<worker>_<round>.ZIP (new: exit 0, added)
      then COPY (a known upload: exit 3).

Prints one line of JSON: the runs, the wrong answers, the wall time, and the median and 95th
percentile of one run's time in milliseconds (each run timed from start to exit).
"""
import json
import math
import statistics
import subprocess
import sys
import threading
import time


def run(zdcs, upload):
    start = time.perf_counter()
    code = subprocess.run([zdcs, upload, "UPLOAD"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode
    return code, (time.perf_counter() - start) * 1000


def summary(times, wrong, wall_s):
    ordered = sorted(times)
    return {
        "runs": len(times),
        "wrong": wrong,
        "wall_s": round(wall_s, 3),
        "median_ms": round(statistics.median(ordered), 2),
        "p95_ms": round(ordered[math.ceil(0.95 * len(ordered)) - 1], 2),
    }


def sequential(zdcs, runs, code, upload):
    for _ in range(5):
        run(zdcs, upload)
    times, wrong = [], 0
    start = time.perf_counter()
    for _ in range(runs):
        got, ms = run(zdcs, upload)
        times.append(ms)
        wrong += got != code
    return summary(times, wrong, time.perf_counter() - start)


def concurrent(zdcs, workers, rounds, directory, copy):
    times, wrong = [], []
    lock = threading.Lock()

    def worker(w):
        for r in range(1, rounds + 1):
            for upload, code in ((f"{directory}/W{w}_{r}.ZIP", 0), (copy, 3)):
                got, ms = run(zdcs, upload)
                with lock:
                    times.append(ms)
                    if got != code:
                        wrong.append(f"{upload}: {got}")

    threads = [threading.Thread(target=worker, args=(w,)) for w in range(1, workers + 1)]
    start = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    result = summary(times, len(wrong), time.perf_counter() - start)
    result["checks_per_s"] = round(len(times) / result["wall_s"], 1)
    result["wrong_answers"] = wrong[:5]
    return result


def main(argv):
    if len(argv) == 6 and argv[1] == "sequential":
        result = sequential(argv[2], int(argv[3]), int(argv[4]), argv[5])
    elif len(argv) == 7 and argv[1] == "concurrent":
        result = concurrent(argv[2], int(argv[3]), int(argv[4]), argv[5], argv[6])
    else:
        sys.exit(__doc__)
    print(json.dumps(result))


if __name__ == "__main__":
    main(sys.argv)
