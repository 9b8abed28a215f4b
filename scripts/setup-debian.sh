#!/bin/sh
# Installs, with apt-get, whatever of the build and test tools is missing;
# each one is named with what uses it.
set -eu
packages="
  cmake make git
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  clang lld
  googletest
  wine wine64 xvfb x11-utils fonts-noto-cjk
  imagemagick icoutils
  python3-pefile liblnk-utils python3-yaml python3-pil python3-jsonschema
  osslsigncode openssl
  softhsm2 libengine-pkcs11-openssl
  locales python3"
# cmake, make: the build; git: the release's clean-tree check
# mingw-w64 (gcc, windres, objdump): the default toolchain, and clang's resources
# clang, lld: the clang preset
# googletest: the test programs (built from /usr/src/googletest)
# wine, wine64, xvfb: the bench; x11-utils: xdpyinfo, the bench's check that
#   its display answers; imagemagick: run.sh's pictures (import)
# fonts-noto-cjk: Chinese, Japanese and Korean in the boxes Wine draws (run.sh's
#   and preview_test's pictures, box_pictures_test), found through fontconfig;
#   without it they are empty squares. Greek, Hebrew and Arabic draw with or
#   without it (DejaVu, the only other font here)
# python3-pefile: image_test, image-size.py; liblnk-utils: lnkinfo_test, run.sh
# python3-pil (Pillow): the build's icon, made from AppIcon by res/pack-icon.py;
#   icon_sources_test's reader of the image's icons
# icoutils (icotool), imagemagick: the .ico files icon_sources_test makes as publishers do
# python3-jsonschema: release_test's check of the manifest against its schemas
# python3-yaml: the package manager's manifest (scripts/winget-manifest.py, run by
#   release.sh --download-url) and release_test's reader of it (manifest_check.py)
# osslsigncode, openssl: scripts/release.sh and its test
# softhsm2 (a PKCS#11 token without hardware), libengine-pkcs11-openssl (the
#   engine through which osslsigncode reaches a token): release_test's token row
# locales (localedef and the locale sources): the bench's display languages
#   (tests/CMakeLists.txt's bench_locales, for languages_test)
# python3 (its zlib): packing the messages of a build of several languages
#   (cmake/AppMessages.cmake), also the test tree's
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# shellcheck disable=SC2086
$sudo apt-get install -y --no-install-recommends $missing ||
  { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends $missing; }
