#!/usr/bin/env bash
# The install benchmark: our installer and an NSIS (zlib) installer built
# from one 11.3 MB payload, each installed quietly under Wine several times,
# alternating, pinned to one core with a warm Wine server; also the builders,
# the sizes, the start to our ready window, a plain copy of the payload as
# the floor and the peak working set. Prints min and median of every figure.
# A benchmark, not a test. Installs what it needs (NSIS too).
#   bash scripts/bench-install.sh [RUNS] [CPU]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=${1:-9}
cpu=${2:-1}
root=$PWD

bash scripts/bootstrap.sh
if ! command -v makensis >/dev/null; then
  sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
  sudo_ apt-get update -qq
  DEBIAN_FRONTEND=noninteractive sudo_ apt-get install -y -qq --no-install-recommends nsis
fi

# The stub, its compressor, the timing tool and the stand-in player (win32),
# then an optimised saverpack that carries that stub.
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j2 --target saverinst impborl installbench standin_player_7
cmake --preset host-release >/dev/null
cmake --build --preset host-release -j2 --target saverpack saverpack_tool_files

# A prefix of the benchmark's own, with the stand-in player registered so
# that the installer finds a player at once; its server started here,
# pinned like the runs, and kept warm until the end.
export SAVER_WINEPREFIX=$root/build/bench/wineprefix
source scripts/session.sh
saver_wine_prefix_ready
taskset -c "$cpu" wineserver -p >/dev/null 2>&1 || true
saver_session_start
trap 'wineserver -k >/dev/null 2>&1 || true; saver_session_stop' EXIT
# The first program starts the prefix's services, away from the output
# pipes of the runs, which they would otherwise hold open.
player="$root/build/win32/tools/flash_standin/standin_player_7.ocx"
wine regsvr32 /s "Z:${player//\//\\}" </dev/null >/dev/null 2>&1
# One program held open for the whole run: Wine ends its desktop process
# whenever no program runs and starts it again (some 150 ms) for the next
# one that opens a window, which would fall on every installer run.
wine "$root/build/win32/tools/installbench/installbench.exe" hold </dev/null >/dev/null 2>&1 &

python3 scripts/bench_install.py --build build/bench --win32 build/win32 \
  --saverpack build/host-release/tools/saverpack/saverpack --examples examples --runs "$runs" --cpu "$cpu"
