#!/usr/bin/env bash
# Builds the installer for Windows and an installer package from the sample
# examples/picture/night-harbour.toml with saverpack, and starts it under
# Wine, on a private X server, in a Wine virtual desktop that draws
# Windows-style frames, with the stand-in Flash Player registered. Leaves a
# screenshot of the ready installer window in build/screenshots/installer.png
# and leaves the installer by its Cancel button (nothing is installed).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
bash scripts/bootstrap.sh
source scripts/session.sh
saver_session_start

# SAVER_BUILD_DIR picks another build folder of the win32 preset.
build=${SAVER_BUILD_DIR:-build/win32}
case $build in /*) ;; *) build=$root/$build ;; esac
cmake --preset win32 -B "$build" >/dev/null
cmake --build "$build" --target saverinst impborl saverpack uidriver standin_player_7

winpath() { local p=$1; echo "Z:${p//\//\\}"; }
run=$root/tests/wine/wine-run

# Started under the name a download would have.
name="Night Harbour Setup.exe"
caption="Install Screen Saver: Night Harbour"
mkdir -p build/sample
"$run" "$build/tools/saverpack/saverpack.exe" build "$(winpath "$root/examples/picture/night-harbour.toml")" \
  -o "$(winpath "$root/build/sample/$name")" --stub "$(winpath "$build/installer/saverinst.exe")" \
  --compressor "$(winpath "$build/bin/impborl.dll")"

# The package asks for Flash Player 7 r19: the stand-in of that version,
# registered for this run only.
player_class='HKCR\CLSID\{D27CDB6E-AE6D-11cf-96B8-444553540000}'
wine reg add "$player_class\\InprocServer32" /ve /d "$(winpath "$build/tools/flash_standin/standin_player_7.ocx")" \
  /f >/dev/null
trap 'wine reg delete "$player_class" /f >/dev/null 2>&1; saver_session_stop' EXIT

export SAVER_DESKTOP=sample,800x600
driver() { timeout 60 "$run" "$build/tools/uidriver/uidriver.exe" "$@"; }
"$run" "build/sample/$name" &
installer=$!
# The first program makes the desktop; the driver joins it only once it is
# there (a second program started earlier would make a desktop of its own).
for _ in $(seq 300); do
  xwininfo -root -tree | grep -qF '"sample - Wine desktop"' && break
  sleep 0.1
done
if ! driver wait "$caption" 30000; then
  echo "run-sample: the installer's window did not appear" >&2
  kill "$installer" 2>/dev/null || true
  exit 1
fi
sleep 1  # let the window paint
tests/wine/screenshot build/screenshots/installer.png sample
echo "installBtn: $(driver text "$caption" installBtn)"
driver click "$caption" Cancel
wait "$installer" || true
echo "screenshot: build/screenshots/installer.png"
