#!/usr/bin/env bash
# The README's screenshots of the installer window in its two layouts, made
# from the sample packages: examples/picture (a picture with a licence to
# accept) and examples/jpeg (a picture without). Each installer is built
# with saverpack, started under Wine in a virtual desktop (which draws
# Windows-style frames) with the stand-in player registered, shot once its
# window is ready, and left by its Cancel button. Writes
# screenshots/installer-licence.png and screenshots/installer-plain.png.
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
cmake --build "$build" --target saverinst impborl saverpack sample_saver uidriver standin_player_8

run=$root/tests/wine/wine-run
# The driver sees the installer's windows only from inside its desktop.
driver() { SAVER_DESKTOP=shots,640x480 timeout 60 "$run" "$build/tools/uidriver/uidriver.exe" "$@"; }
work=$root/build/screenshots
mkdir -p "$work" "$root/screenshots"
winpath() { local p=$1; echo "Z:${p//\//\\}"; }

# Player 8 r22 satisfies both packages: the start-up reads its version from
# the registered file and goes on at once.
player_key='HKCR\CLSID\{D27CDB6E-AE6D-11cf-96B8-444553540000}\InprocServer32'
wine reg add "$player_key" /ve /d "$(winpath "$build/tools/flash_standin/standin_player_8.ocx")" /f >/dev/null
trap 'wine reg delete "HKCR\CLSID\{D27CDB6E-AE6D-11cf-96B8-444553540000}" /f >/dev/null 2>&1; saver_session_stop' EXIT

# shot MANIFEST SAVER-NAME OUTPUT.png
shot() {
  local manifest=$1 saver=$2 out=$3
  local exe=$work/$saver\ Setup.exe caption="Install Screen Saver: $saver"
  "$run" "$build/tools/saverpack/saverpack.exe" build "$(winpath "$root/$manifest")" -o "$(winpath "$exe")" \
    --stub "$(winpath "$build/installer/saverinst.exe")" --compressor "$(winpath "$build/bin/impborl.dll")" \
    --search "$(winpath "$build/examples/saver")" >/dev/null
  SAVER_DESKTOP=shots,640x480 "$run" "$exe" &
  local installer=$!
  for _ in $(seq 300); do
    xwininfo -root -tree | grep -qF '"shots - Wine desktop"' && break
    sleep 0.1
  done
  if ! driver wait "$caption" 30000; then
    echo "screenshots: the window of $saver did not appear" >&2
    kill "$installer" 2>/dev/null || true
    return 1
  fi
  sleep 1  # let it paint
  read -r left top width height < <(driver geometry "$caption" | tr -d '\r')
  tests/wine/screenshot "$work/desktop.png" shots
  convert "$work/desktop.png" -crop "${width}x${height}+${left}+${top}" +repage "$root/$out"
  driver click "$caption" Cancel
  wait "$installer" || true
  echo "screenshot: $out"
}

shot examples/picture/night-harbour.toml "Night Harbour" screenshots/installer-licence.png
shot examples/jpeg/harbour-photo.toml "Harbour Photo" screenshots/installer-plain.png
