#!/bin/sh
# Builds the program and runs it as a user would, in a scratch Wine prefix
# (build/demo): a first start from the Downloads folder, a start of the
# installed copy, then "/uninstall" as the list of installed programs runs it.
# Each message box is answered here and saved as a picture in build/demo.
# With no DISPLAY a virtual one is used; with one, the boxes show on it.
set -eu
cd "$(dirname "$0")/.."
root="$(pwd)"
sh scripts/setup-debian.sh
cmake --preset default -DBUILD_TESTING=ON >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null

demo="$root/build/demo"
sh tests/bench/stop "$demo"  # a server of an earlier run would outlive its prefix
rm -rf "$demo"; mkdir -p "$demo/home"
# A home of its own: Wine links the prefix's Desktop to $HOME/Desktop.
export HOME="$demo/home"
BENCH_DISPLAY="${DISPLAY:-}" sh tests/bench/start "$demo" build/tests/timeout.exe build/tests/recorder.exe
trap 'sh "$root/tests/bench/stop" "$demo"' EXIT
trap 'exit 1' INT TERM HUP PIPE
export WINEPREFIX="$demo/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
DISPLAY="$(cat "$demo/display")"; export DISPLAY
drive_c="$WINEPREFIX/drive_c"
win() { wine "$@" </dev/null 2>/dev/null | tr -d '\r'; }
unix() { winepath -u "$1" 2>/dev/null; }
boxctl() { win "$root/build/tests/boxctl.exe" "$@"; }
shot() { import -window root "$demo/$1.png" && echo "  picture: build/demo/$1.png"; }

# A browser where the program looks first; it only notes how it was started.
edge="$drive_c/Program Files (x86)/Microsoft/Edge/Application"
mkdir -p "$edge"; cp build/tests/recorder.exe "$edge/msedge.exe"

local_app_data="$(win cmd /c echo %LOCALAPPDATA%)"
downloads="$(win cmd /c echo %USERPROFILE%)\\Downloads"
mkdir -p "$(unix "$downloads")"
cp build/VelmarinthQuorv.exe "$(unix "$downloads")/VelmarinthQuorv.exe"

say() { printf '%s\n' "$*"; }  # dash's echo would read the \ of Windows paths
say "== 1. First start of the download: $downloads\\VelmarinthQuorv.exe"
wine "$downloads\\VelmarinthQuorv.exe" </dev/null >/dev/null 2>&1 & program=$!
boxctl wait | sed 's/^/  /'
shot 1-installed-message
boxctl ok
wait $program && echo "  exit code 0" || echo "  exit code $?"
sleep 1

install_folder="$local_app_data\\VelmarinthQuorv"
echo
echo "== What the install left behind"
say "-- files in $install_folder"
(cd "$(unix "$install_folder")" && find . -printf '  %p %s bytes\n' | sort)
for link in "$(win cmd /c echo %USERPROFILE%)\\Desktop\\Velmarinth Quorv.lnk" \
            "$(win cmd /c echo %APPDATA%)\\Microsoft\\Windows\\Start Menu\\Programs\\Velmarinth Quorv.lnk"; do
  say "-- shortcut $link"
  lnkinfo "$(unix "$link")" | grep -E 'Local path|Working directory|Description|Icon location|Icon index' | sed 's/^\t*/  /'
done
echo "-- the desktop as Wine's explorer shows it"
# A desktop window of explorer's own, with the desktop folder's shortcuts on
# it; it closes when the program started in it (the timeout stand-in) ends.
# (Wine's file-manager window draws every shortcut with a blank icon.)
wine explorer /desktop=VelmarinthQuorv,640x400 timeout /t 5 </dev/null >/dev/null 2>&1 & desktop=$!
sleep 3
import -window root -crop 640x400+0+0 "$demo/2-desktop.png" && echo "  picture: build/demo/2-desktop.png"
wait $desktop || true
echo "-- uninstall entry"
win reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VelmarinthQuorv' | sed 's/^/  /'
echo "-- the browser's command line"
grep '^command=' "$drive_c/bench/recorder.log" | sed 's/^command=/  /'

echo
echo "== 2. A start of the installed copy (what both shortcuts do)"
: >"$drive_c/bench/recorder.log"
win "$install_folder\\VelmarinthQuorv.exe"; sleep 1
echo "  no message; the browser's command line:"
grep '^command=' "$drive_c/bench/recorder.log" | sed 's/^command=/  /'

echo
echo "== 3. Uninstall, as the list of installed programs runs it"
uninstall="$(win reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VelmarinthQuorv' /v UninstallString | sed -n 's/.*REG_SZ *//p')"
say "  $uninstall"
printf '@echo off\r\n%s\r\n' "$uninstall" >"$drive_c/bench/uninstall.cmd"
wine cmd /c 'C:\bench\uninstall.cmd' </dev/null >/dev/null 2>&1 & program=$!
boxctl wait | sed 's/^/  /'
shot 3-uninstalled-message
boxctl ok
wait $program || true
sleep 3
echo "-- left behind:"
left=0
[ -e "$(unix "$install_folder")" ] && { say "  $install_folder"; left=1; }
for f in "$(unix "$(win cmd /c echo %USERPROFILE%)\\Desktop")/Velmarinth Quorv.lnk" \
         "$(unix "$(win cmd /c echo %APPDATA%)")/Microsoft/Windows/Start Menu/Programs/Velmarinth Quorv.lnk"; do
  [ -e "$f" ] && { echo "  $f"; left=1; }
done
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VelmarinthQuorv' </dev/null >/dev/null 2>&1 &&
  { echo "  the uninstall entry"; left=1; }
[ $left -eq 0 ] && echo "  nothing: install folder, shortcuts and uninstall entry are gone"
