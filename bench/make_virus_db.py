#!/usr/bin/env python3
"""Writes a virus signature database of real size into a directory, for timing the scanner.

No signatures can be downloaded here, so the database is made: hash signatures (MD5 and SHA-256
of random contents, as the bulk of a real database is) and body signatures (random byte strings,
some with wildcards, at any offset), named like real ones. None of them can match a real file
by chance. The suite's own test signature is copied in as well, so that the EICAR test string is
still found and the scan counts as one with a real database.

Usage: bench/make_virus_db.py DIR [--hashes N] [--bodies N] [--seed S]
Defaults (about 8 million signatures, as a full real database) make a clamscan start take well
over 10 seconds on a small machine.
"""
import argparse
import os
import random
import shutil
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir")
    parser.add_argument("--hashes", type=int, default=6_000_000)
    parser.add_argument("--bodies", type=int, default=400_000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--test-signature", default=None,
                        help="the suite's sift-test.ndb to copy in")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.dir, exist_ok=True)

    half = args.hashes // 2
    with open(os.path.join(args.dir, "bench-md5.hdb"), "w") as out:
        for i in range(half):
            out.write("%032x:%d:Bench.Hash.Md5-%d-0\n" %
                      (rng.getrandbits(128), rng.randrange(64, 4 << 20), i))
    with open(os.path.join(args.dir, "bench-sha256.hsb"), "w") as out:
        for i in range(args.hashes - half):
            out.write("%064x:%d:Bench.Hash.Sha256-%d-0\n" %
                      (rng.getrandbits(256), rng.randrange(64, 4 << 20), i))
    targets = [0, 0, 0, 1, 1, 2, 3, 6, 7]  # any, PE, OLE2, HTML, ELF, ASCII text
    with open(os.path.join(args.dir, "bench-body.ndb"), "w") as out:
        for i in range(args.bodies):
            length = rng.randrange(12, 40)
            hexed = "%0*x" % (length * 2, rng.getrandbits(length * 8))
            if rng.random() < 0.2:  # a wildcard run in the middle, as many real ones have
                cut = 2 * rng.randrange(4, length - 4)
                hexed = hexed[:cut] + "{-%d}" % rng.randrange(1, 64) + hexed[cut:]
            offset = "*" if rng.random() < 0.8 else "EOF-%d" % rng.randrange(100, 5000)
            out.write("Bench.Body.Sig-%d-0:%d:%s:%s\n" % (i, rng.choice(targets), offset, hexed))
    if args.test_signature:
        shutil.copy(args.test_signature, os.path.join(args.dir, "sift-test.ndb"))
    total = args.hashes + args.bodies
    print("%s: %d hash and %d body signatures (%d in all)" %
          (args.dir, args.hashes, args.bodies, total))
    return 0


if __name__ == "__main__":
    sys.exit(main())
