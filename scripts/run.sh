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
#   --lang TAG     the run on a display in that language (de, ja, pt-BR,
#                  de-AT: a tag of res/languages, or one with its region)
#   --version V    the build's AppVersion (the entry's DisplayVersion)
# Every file it writes lies in the build folder (ignored by git): a run that
# fails leaves the tree as clean as it found it.
set -eu
invoked_in="$(pwd)"
cd "$(dirname "$0")/.."
root="$(pwd)"
script_name=run
. "$root/scripts/settings-file.sh"
usage() {
  printf 'usage: sh scripts/run.sh [--settings FILE] [--lang TAG] [--version V]\n' >&2
  printf '  --settings FILE  builds the brand a settings file sets (cmake -C; docs/publishing.md "Settings") and runs it\n' >&2
  printf '  --lang TAG       shows the run in that display language (de, ja, pt-BR, de-AT; docs/publishing.md "Languages")\n' >&2
  printf '  --version V      builds it as version V (AppVersion)\n' >&2
  exit 2
}
settings="" lang="" version=""
while [ $# -gt 0 ]; do
  case "$1" in
    --settings) [ $# -ge 2 ] && [ -n "$2" ] || usage; settings="$2"; shift 2 ;;
    --lang) [ $# -ge 2 ] && [ -n "$2" ] || usage; lang="$2"; shift 2 ;;
    --version) [ $# -ge 2 ] && [ -n "$2" ] || usage; version="$2"; shift 2 ;;
    --help|-h) usage ;;
    *) printf 'run: unknown argument %s\n' "'$1'" >&2; usage ;;
  esac
done
# The display language as glibc names its locale: a tag with its region as
# it stands (de-AT: de_AT), a shipped language's by its file's locale line.
locale=""
if [ -n "$lang" ]; then
  case "$lang" in
    *[!A-Za-z0-9-]*|-*|*-) fail "--lang must be a language tag (de, ja, pt-BR, de-AT), not '$lang'" ;;
  esac
  if [ -f "res/languages/$lang.txt" ]; then
    locale="$(sed -n 's/^locale = \([a-z]*\)-\([A-Z]*\)$/\1_\2/p' "res/languages/$lang.txt")"
  else
    case "$lang" in
      [a-z][a-z]-[A-Z][A-Z]|[a-z][a-z][a-z]-[A-Z][A-Z]) locale="$(printf '%s' "$lang" | tr - _)" ;;
      *) fail "--lang '$lang' is no language of res/languages; give one, or a language with its region (de-AT)" ;;
    esac
  fi
  [ -f "/usr/share/i18n/locales/$locale" ] || fail "--lang '$lang': glibc has no locale $locale"
fi
sh scripts/setup-debian.sh
if [ -z "$settings$version" ]; then
  build="$root/build"
  cmake --preset default -DBUILD_TESTING=ON >/dev/null
  cmake --build --preset default -j "$(nproc)" >/dev/null
else
  # A brand, or another version: built afresh, nothing cached reaches it.
  set --
  [ -z "$version" ] || set -- -DAppVersion="$version"
  if [ -n "$settings" ]; then
    case "$settings" in /*) ;; *) settings="$invoked_in/$settings" ;; esac
    # Its icon and words read from its own folder, as the release reads them.
    read_settings "$settings" "$root"
    set -- "$@" -C "$settings"
    [ -z "$icon" ] || set -- "$@" -DAppIcon="$icon"
    [ -z "$words" ] || set -- "$@" -DAppMessages="$words"
  fi
  build="$root/build-preview"
  rm -rf "$build"; mkdir -p "$build"
  cmake --preset default -B "$build" -DBUILD_TESTING=ON "$@" >"$build/configure.log" 2>&1 ||
    { cmake_error "$build/configure.log"; fail "the settings did not configure (the whole output: ${build#"$root/"}/configure.log)"; }
  cmake --build "$build" -j "$(nproc)" --target VelmarinthQuorv boxctl recorder timeout >/dev/null
fi
base="$(setting AppBaseName)"; name="$(setting AppName)"
entry="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$base"

demo="$build/demo"
sh tests/bench/stop "$demo"  # a server of an earlier run would outlive its prefix
rm -rf "$demo"; mkdir -p "$demo/home"
if [ -n "$locale" ]; then
  # Wine takes the display language from the locale it is given, and needs
  # glibc's locale for it: made here, in the demo's folder, as the tests' bench
  # makes its own.
  mkdir -p "$demo/locales"
  localedef -i "$locale" -f UTF-8 "$demo/locales/$locale.UTF-8" >"$demo/localedef.log" 2>&1 ||
    { cat "$demo/localedef.log" >&2; fail "--lang '$lang': the locale $locale could not be made"; }
  export LOCPATH="$demo/locales" LANG="$locale.UTF-8" LC_ALL="$locale.UTF-8"
  echo "== The display language: $lang (locale $locale.UTF-8)"
fi
BENCH_DISPLAY="${DISPLAY:-}" sh tests/bench/start "$demo" "$build/tests/timeout.exe" "$build/tests/recorder.exe"
trap 'sh "$root/tests/bench/stop" "$demo"' EXIT
trap 'exit 1' INT TERM HUP PIPE
. "$root/tests/bench/wine-env"
bench_environment "$demo"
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
