#!/usr/bin/env bash
# A busy board under load: N nodes (default 8) test a stream of real uploads each (default 250)
# at once on one shared board, with a share of the runs (default 5%) killed with SIGKILL in sift
# or one of its tools; then every upload, description, message base, the duplicate index and
# what is left are checked, and the throughput printed. Exit 1 when anything was lost or left.
# Usage: bench/soak.sh BUILD_DIR [--nodes N] [--uploads N] [--kill-percent P] [--seed S]
#                      [--keep DIR] [--clamd]
# BUILD_DIR holds bin/ with sift, the adapters, pixspec, dos-zdcs and msgscan. Needs python3,
# zip, unzip, arj, lha and clamscan (clamd and clamdscan with --clamd). See bench/soak.py.
set -euo pipefail
exec python3 "$(dirname "$0")/soak.py" "$@"
