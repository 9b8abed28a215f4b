#!/bin/sh
# Builds the program and runs it as a user would, in a scratch Wine prefix
# (<build>/demo): a first start from the Downloads folder, a start of the
# installed copy, then "/uninstall" as the list of installed programs runs it.
# Each message box is answered here and saved as a picture in <build>/demo.
# With no DISPLAY a virtual one is used; with one, the boxes show on it.
#   sh scripts/run.sh                    the default build, in build/
#   sh scripts/run.sh --settings FILE    a preview of the brand FILE sets (a
#                                        settings file, anywhere), built afresh
#                                        in build-preview/
set -eu
invoked_in="$(pwd)"
cd "$(dirname "$0")/.."
root="$(pwd)"
usage() {
  printf 'usage: sh scripts/run.sh [--settings FILE]\n' >&2
  printf '  --settings FILE  builds the brand a settings file sets (cmake -C; docs/publishing.md "Settings") and runs it\n' >&2
  exit 2
}
fail() { printf 'run: %s\n' "$*" >&2; exit 1; }
settings=""
while [ $# -gt 0 ]; do
  case "$1" in
    --settings) [ $# -ge 2 ] && [ -n "$2" ] || usage; settings="$2"; shift 2 ;;
    --help|-h) usage ;;
    *) printf 'run: unknown argument %s\n' "'$1'" >&2; usage ;;
  esac
done
sh scripts/setup-debian.sh
if [ -z "$settings" ]; then
  build="$root/build"
  cmake --preset default -DBUILD_TESTING=ON >/dev/null
  cmake --build --preset default -j "$(nproc)" >/dev/null
else
  case "$settings" in /*) ;; *) settings="$invoked_in/$settings" ;; esac
  # Its icon read from its own folder, as the release reads it.
  . "$root/scripts/settings-file.sh"
  read_settings "$settings" "$root"
  build="$root/build-preview"
  rm -rf "$build"
  set -- -C "$settings"
  [ -z "$icon" ] || set -- "$@" -DAppIcon="$icon"
  cmake --preset default -B "$build" -DBUILD_TESTING=ON "$@" >"$root/build-preview.log" 2>&1 ||
    { sed -n '/^CMake Error/,/^Call Stack/p' "$root/build-preview.log" >&2; fail "the settings did not configure"; }
  rm -f "$root/build-preview.log"
  cmake --build "$build" -j "$(nproc)" --target VelmarinthQuorv boxctl recorder timeout >/dev/null
fi
setting() { sed -n "s/^$1=//p" "$build/generated/app_settings.txt"; }
base="$(setting AppBaseName)"; name="$(setting AppName)"
entry="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$base"

demo="$build/demo"
sh tests/bench/stop "$demo"  # a server of an earlier run would outlive its prefix
rm -rf "$demo"; mkdir -p "$demo/home"
# A home of its own: Wine links the prefix's Desktop to $HOME/Desktop.
export HOME="$demo/home"
BENCH_DISPLAY="${DISPLAY:-}" sh tests/bench/start "$demo" "$build/tests/timeout.exe" "$build/tests/recorder.exe"
trap 'sh "$root/tests/bench/stop" "$demo"' EXIT
trap 'exit 1' INT TERM HUP PIPE
export WINEPREFIX="$demo/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
DISPLAY="$(cat "$demo/display")"; export DISPLAY
drive_c="$WINEPREFIX/drive_c"
win() { wine "$@" </dev/null 2>/dev/null | tr -d '\r'; }
unix() { winepath -u "$1" 2>/dev/null; }
boxctl() { win "$build/tests/boxctl.exe" "$@"; }
shot() { import -window root "$demo/$1.png" && echo "  picture: ${demo#"$root/"}/$1.png"; }

# A browser where the program looks first; it only notes how it was started.
edge="$drive_c/Program Files (x86)/Microsoft/Edge/Application"
mkdir -p "$edge"; cp "$build/tests/recorder.exe" "$edge/msedge.exe"

local_app_data="$(win cmd /c echo %LOCALAPPDATA%)"
downloads="$(win cmd /c echo %USERPROFILE%)\\Downloads"
mkdir -p "$(unix "$downloads")"
cp "$build/$base.exe" "$(unix "$downloads")/$base.exe"

say() { printf '%s\n' "$*"; }  # dash's echo would read the \ of Windows paths
say "== 1. First start of the download: $downloads\\$base.exe"
wine "$downloads\\$base.exe" </dev/null >/dev/null 2>&1 & program=$!
boxctl wait | sed 's/^/  /'
shot 1-installed-message
boxctl ok
wait $program && echo "  exit code 0" || echo "  exit code $?"
sleep 1

install_folder="$local_app_data\\$base"
echo
echo "== What the install left behind"
say "-- files in $install_folder"
(cd "$(unix "$install_folder")" && find . -printf '  %p %s bytes\n' | sort)
for link in "$(win cmd /c echo %USERPROFILE%)\\Desktop\\$name.lnk" \
            "$(win cmd /c echo %APPDATA%)\\Microsoft\\Windows\\Start Menu\\Programs\\$name.lnk"; do
  say "-- shortcut $link"
  lnkinfo "$(unix "$link")" | grep -E 'Local path|Working directory|Description|Icon location|Icon index' | sed 's/^\t*/  /'
done
echo "-- the desktop as Wine's explorer shows it"
# A desktop window of explorer's own, with the desktop folder's shortcuts on
# it; it closes when the program started in it (the timeout stand-in) ends.
# (Wine's file-manager window draws every shortcut with a blank icon.)
wine explorer /desktop="$base",640x400 timeout /t 5 </dev/null >/dev/null 2>&1 & desktop=$!
sleep 3
import -window root -crop 640x400+0+0 "$demo/2-desktop.png" && echo "  picture: ${demo#"$root/"}/2-desktop.png"
wait $desktop || true
echo "-- uninstall entry"
# Exported, as UTF-16: reg's query writes letters beyond ASCII as others.
win reg export "$entry" 'C:\bench\entry.reg' >/dev/null
iconv -f UTF-16 -t UTF-8 "$drive_c/bench/entry.reg" | tr -d '\r' | grep . | sed 's/^/  /'
echo "-- the browser's command line"
grep '^command=' "$drive_c/bench/recorder.log" | sed 's/^command=/  /'

echo
echo "== 2. A start of the installed copy (what both shortcuts do)"
: >"$drive_c/bench/recorder.log"
win "$install_folder\\$base.exe"; sleep 1
echo "  no message; the browser's command line:"
grep '^command=' "$drive_c/bench/recorder.log" | sed 's/^command=/  /'

echo
echo "== 3. Uninstall, as the list of installed programs runs it"
uninstall="$(win reg query "$entry" /v UninstallString | sed -n 's/.*REG_SZ *//p')"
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
for f in "$(unix "$(win cmd /c echo %USERPROFILE%)\\Desktop")/$name.lnk" \
         "$(unix "$(win cmd /c echo %APPDATA%)")/Microsoft/Windows/Start Menu/Programs/$name.lnk"; do
  [ -e "$f" ] && { echo "  $f"; left=1; }
done
wine reg query "$entry" </dev/null >/dev/null 2>&1 &&
  { echo "  the uninstall entry"; left=1; }
[ $left -eq 0 ] && echo "  nothing: install folder, shortcuts and uninstall entry are gone"
