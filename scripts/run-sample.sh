#!/usr/bin/env bash
# The whole product on one machine: builds the sample screen saver and an
# installer for it with saverpack from examples/movie/harbour-movie.toml,
# runs the installer under Wine in a virtual desktop on its own X server and
# goes through it as a person would (the ready window, Install, the
# completion screen, the control-panel question), shows what was installed,
# starts the installed saver full screen, uninstalls it through the command
# the uninstall key holds, and checks that the Wine prefix is as before.
#
#   bash scripts/run-sample.sh [--interactive] [--no-screenshots] [--no-build]
#
# --interactive    the clicking is left to you (on a machine with a display):
#                  the script waits for each window to end
# --no-screenshots no build/screenshots/*.png (the test of this script)
# --no-build       the win32 build is there already (the test of this script)
# SAVER_BUILD_DIR picks another build folder of the win32 preset,
# SAVER_SAMPLE_DESKTOP another name for the virtual desktop.
#
# Prints one line per step (ok, or the failure with its code), a summary and
# where the screenshots are; the exit code is 1 when any step failed.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)

interactive=0 screenshots=1 build_it=1
for arg in "$@"; do
  case $arg in
    --interactive) interactive=1 ;;
    --no-screenshots) screenshots=0 ;;
    --no-build) build_it=0 ;;
    *) echo "usage: bash scripts/run-sample.sh [--interactive] [--no-screenshots] [--no-build]" >&2; exit 2 ;;
  esac
done

bash scripts/bootstrap.sh || exit 1
source scripts/session.sh
saver_session_start

build=${SAVER_BUILD_DIR:-build/win32}
case $build in /*) ;; *) build=$root/$build ;; esac
manifest=$root/examples/movie/harbour-movie.toml
saver="Harbour Movie"              # the manifest's name
caption="Install Screen Saver: $saver"
installer=$root/build/sample/"$saver Setup.exe"
shots=$root/build/screenshots
desktop=${SAVER_SAMPLE_DESKTOP:-sample}
run=$root/tests/wine/wine-run
uninstall_key="Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$saver"
player_key='HKCR\CLSID\{D27CDB6E-AE6D-11cf-96B8-444553540000}\InprocServer32'
long_wait=$(( interactive ? 3600000 : 30000 ))

steps=() failed=0
# step NAME CODE: records the outcome of a step and prints it.
step() {
  local name=$1 code=$2 line
  if [ "$code" -eq 0 ]; then line="ok      $name"; else line="FAILED  $name (code $code)"; failed=1; fi
  steps+=("$line")
  echo "run-sample: $line"
}
# The driver works in the installer's desktop: windows of another desktop
# are not to be seen.
driver() { SAVER_DESKTOP="$desktop,800x600" timeout $(( long_wait / 1000 + 30 )) "$run" "$build/tools/uidriver/uidriver.exe" "$@"; }
shot() {
  [ "$screenshots" -eq 1 ] || return 0
  sleep 1  # let the windows paint
  "$root/tests/wine/screenshot" "$shots/$1" "$desktop"
}
# Waits for the virtual desktop that the first program started in it made:
# a program started earlier than that would make a desktop of its own.
wait_for_desktop() {
  for _ in $(seq 300); do
    xwininfo -root -tree | grep -qF "\"$desktop - Wine desktop\"" && return 0
    sleep 0.1
  done
  return 1
}
in_desktop() { SAVER_DESKTOP="$desktop,800x600" "$run" "$@"; }
# wait_for PID: the exit code of a program started in the background, or 124
# (and the program ended) when it has not ended in time.
wait_for() {
  local pid=$1 tenths=$(( long_wait / 100 + 300 ))
  while kill -0 "$pid" 2>/dev/null && [ "$tenths" -gt 0 ]; do sleep 0.1; tenths=$(( tenths - 1 )); done
  if kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; return 124; fi
  wait "$pid"
}
reg_value() {  # ROOT\KEY VALUE: the string, or nothing
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p"
}
system32=$WINEPREFIX/drive_c/windows/system32
# What the installer and the saver touch, as a text to compare.
prefix_state() {
  ls -1 "$system32" | sort
  grep -i '^SCRNSAVE.EXE' "$WINEPREFIX/drive_c/windows/system.ini" || true
  for r in HKLM HKCU; do wine reg query "$r\\$uninstall_key" 2>/dev/null | tr -d '\r' || true; done
  wine reg query "$player_key" 2>/dev/null | tr -d '\r' || true
}

# --- 1. Build: the stub, the compressor, the sample module, the tools ------
if [ "$build_it" -eq 1 ]; then
  cmake --preset win32 -B "$build" >/dev/null &&
    cmake --build "$build" --target saverinst impborl saverpack sample_saver uidriver standin_player_7
  step "build the installer stub, impborl.dll, the sample saver and saverpack" $?
fi

# --- 2. The installer, built by saverpack from the sample manifest ---------
mkdir -p "$root/build/sample"
rm -f "$installer"
"$run" "$build/tools/saverpack/saverpack.exe" build "$manifest" -o "$installer" \
  --stub "$build/installer/saverinst.exe" --compressor "$build/bin/impborl.dll" \
  --search "$build/examples/saver"
step "saverpack build examples/movie/harbour-movie.toml -> build/sample/$saver Setup.exe" $?

# A sample left installed by an interrupted run goes first: the installer
# would otherwise ask whether to replace it.
if [ -e "$system32/$saver.scr" ]; then
  driver run "C:\\windows\\system32\\$saver.scr /u /q" >/dev/null
  step "an earlier sample removed (its /u /q)" $?
  wineboot -r >/dev/null 2>&1
fi

before=$(prefix_state)

# --- 3. The Flash Player: the stand-in control, as a machine that has one ---
registered_player=0
unregister_player() {
  wine regsvr32 /u /s "$build/tools/flash_standin/standin_player_7.ocx" >/dev/null 2>&1
}
# Also when the run is interrupted: the player was registered for this run only.
trap '[ "$registered_player" -eq 1 ] && unregister_player; saver_session_stop' EXIT
if ! wine reg query "$player_key" >/dev/null 2>&1; then
  wine regsvr32 /s "$build/tools/flash_standin/standin_player_7.ocx" >/dev/null 2>&1
  code=$?
  registered_player=$(( code == 0 ))
  step "register the stand-in Flash Player 7 control" $code
fi

# --- 4. The installation, as a person goes through it ----------------------
in_desktop "$installer" &
installer_pid=$!
wait_for_desktop
driver wait "$caption" "$long_wait" >/dev/null
step "the installer window appears ($caption)" $?
if [ "$interactive" -eq 1 ]; then
  echo "run-sample: click Install, then answer the question about the control panel"
  wait_for "$installer_pid"
  step "the installation (by hand)" $?
else
  ready=1
  for _ in $(seq 200); do
    [ "$(driver enabled "$caption" installBtn 2>/dev/null | tr -d '\r')" = 1 ] && { ready=0; break; }
    sleep 0.1
  done
  step "the ready window (Install enabled)" $ready
  shot ready.png
  driver click "$caption" Install >/dev/null
  step "Install clicked" $?
  complete="Screen Saver Installation and Setup Complete."
  status=1
  for _ in $(seq 300); do
    [ "$(driver text "$caption" labCopying 2>/dev/null | tr -d '\r')" = "$complete" ] && { status=0; break; }
    sleep 0.1
  done
  step "completion screen: \"$complete\"" $status
  driver dialog "$long_wait" >/dev/null
  step "the control-panel question is asked" $?
  shot complete.png
  driver answer No >/dev/null
  step "the question answered No" $?
  wait_for "$installer_pid"
  step "the installer ends (exit code)" $?
fi
# The read-me the installer opened, in the viewer the shell chose.
driver close "readme.txt - Notepad" >/dev/null 2>&1 || true

# --- 5. What was installed --------------------------------------------------
module="C:\\windows\\system32\\$saver.scr"
echo "run-sample: installed:"
ls -l "$system32/$saver.scr" 2>/dev/null | sed 's/^/  /'
ls -1 "$system32/$saver dir" 2>/dev/null | sed "s/^/  $saver dir\\\\/"
echo "  system.ini: $(grep -i '^SCRNSAVE.EXE' "$WINEPREFIX/drive_c/windows/system.ini" | tr -d '\r')"
command=""
for r in HKLM HKCU; do
  value=$(reg_value "$r\\$uninstall_key" UninstallString)
  if [ -n "$value" ] && [ -z "$command" ]; then
    command=$value
    echo "  $r\\$uninstall_key"
    echo "    DisplayName     $(reg_value "$r\\$uninstall_key" DisplayName)"
    echo "    UninstallString $value"
  fi
done
[ -f "$system32/$saver.scr" ] && [ -f "$system32/$saver dir/saver.dat" ] && [ -n "$command" ]
step "module, folder, system.ini entry and uninstall key are there" $?

# --- 6. The installed saver, full screen -----------------------------------
in_desktop "$module" /s &
saver_pid=$!
driver wait "$saver" "$long_wait" >/dev/null
step "the installed saver runs full screen (/s)" $?
if [ "$interactive" -eq 1 ]; then
  echo "run-sample: move the mouse or press a key to end the saver"
else
  shot saver.png
  driver press "$saver" >/dev/null
fi
wait_for "$saver_pid"
step "the saver ends" $?

# --- 7. Uninstalled through the command the uninstall key holds ------------
if [ -n "$command" ]; then
  driver run "$command" "$long_wait" &
  uninstall_pid=$!
  if [ "$interactive" -eq 1 ]; then
    echo "run-sample: answer the saver's question about removing it"
  else
    driver answer Yes >/dev/null
    step "the uninstall question answered Yes" $?
  fi
  wait_for "$uninstall_pid"
  step "uninstall: $command" $?
else
  step "uninstall: no command in the uninstall key" 1
fi

# --- 8. The prefix as before ------------------------------------------------
if [ "$registered_player" -eq 1 ]; then
  unregister_player
  step "unregister the stand-in Flash Player control" $?
  registered_player=0
fi
# A running module cannot delete its own file: it goes at the next start of
# Windows, which a restart of the prefix does.
if [ -e "$system32/$saver.scr" ]; then
  wineboot -r >/dev/null 2>&1
  for _ in $(seq 100); do [ -e "$system32/$saver.scr" ] || break; sleep 0.1; done
fi
after=$(prefix_state)
if [ "$before" = "$after" ]; then
  step "the Wine prefix is as before (system folder, system.ini, uninstall key, player)" 0
else
  diff <(echo "$before") <(echo "$after") | sed 's/^/  /'
  step "the Wine prefix is as before (system folder, system.ini, uninstall key, player)" 1
fi

echo
echo "run-sample: summary"
printf '  %s\n' "${steps[@]}"
if [ "$screenshots" -eq 1 ] && [ "$interactive" -eq 0 ]; then
  echo "run-sample: screenshots: $shots/ready.png $shots/complete.png $shots/saver.png"
fi
exit $failed
