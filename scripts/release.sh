#!/bin/sh
# Builds the release into dist/, from a clean work tree, with the release
# preset (the same bytes as the test build's program), in a build folder made
# afresh for it: no setting cached by an earlier configure reaches it.
#
#   sh scripts/release.sh                       dist/VelmarinthQuorv.exe, SHA256SUMS
#   sh scripts/release.sh --cert CHAIN --key KEY [--timestamp URL]
#   sh scripts/release.sh --pkcs11-module LIB --key-id ID --cert CHAIN
#                         [--pkcs11-engine ENGINE] [--timestamp URL]
#   any of them with  [--version X] [--download-url https://.../VelmarinthQuorv.exe]
#                     [--settings FILE]
#
# --settings FILE: a CMake cache file (cmake -C), anywhere (the publisher's
# own repository), that sets the publisher's settings (AppName, AppBaseName,
# AppPublisher, AppIcon, ...; docs/publishing.md "Settings"); every file name below is
# then AppBaseName's. A relative AppIcon or AppMessages (the publisher's words)
# is read from the settings file's folder (or else, for a file in this tree,
# from the top of the tree, as a configure reads it). dist/ always holds
# <AppBaseName>.settings.cmake, the file as given with the version added (and
# then AppIcon and AppMessages naming the icon and the words file beside it,
# which dist/ holds too, under their own file names): what the release was
# built with, and what a check rebuilds it with.
# --version sets the build's AppVersion (1.0.0 when neither it nor the
# settings file gives one; given both ways, the two must be equal), refused
# as the configure refuses it. --download-url adds the package manager's
# manifest for the file shipped, as it will be downloaded from there, in
# dist/manifests/ (the community repository's layout; scripts/winget-manifest.py).
# Signed, dist/ holds the signed VelmarinthQuorv.exe, the unsigned image as
# VelmarinthQuorv.unsigned.exe, the detached signature in PEM form
# (VelmarinthQuorv.signature.pem) and SHA256SUMS over all three. CHAIN and
# KEY may be PEM or DER, with or without a passphrase, and every path is read
# from the folder the command was run in. The key's passphrase (or the
# token's PIN) comes from the environment variable RELEASE_KEY_PASSPHRASE; it
# reaches openssl and osslsigncode on their standard input, never a command
# line or the environment of another process. Without --timestamp the signing
# time is the commit's, so the same commit signed with the same RSA key gives
# the same bytes; the manifest's ReleaseDate is that commit's day. The commit
# is that of the repository the settings file lies in (the publisher's own),
# or else this tree's.
# A release that fails leaves no dist/: the previous one is removed first.
set -eu
invoked_in="$(pwd)"
passphrase="${RELEASE_KEY_PASSPHRASE:-}"
unset RELEASE_KEY_PASSPHRASE
cd "$(dirname "$0")/.."
root="$(pwd)"

script_name=release
. "$root/scripts/settings-file.sh"

cert="" key="" module="" key_id="" engine="" timestamp="" version="" download_url="" settings=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cert|--key|--pkcs11-module|--key-id|--pkcs11-engine|--timestamp|--version|--download-url|--settings)
      [ $# -ge 2 ] || fail "$1 needs a value"
      case "$1" in
        --cert) cert="$2" ;; --key) key="$2" ;; --pkcs11-module) module="$2" ;;
        --key-id) key_id="$2" ;; --pkcs11-engine) engine="$2" ;; --timestamp) timestamp="$2" ;;
        --version) version="$2" ;; --download-url) download_url="$2" ;; --settings) settings="$2" ;;
      esac
      shift 2 ;;
    *) fail "unknown option '$1' (see the top of scripts/release.sh)" ;;
  esac
done
# Paths as typed, from the folder the command was run in; a library's bare
# name (no slash) is left to the loader's search.
from_invocation() {
  case "$1" in /*|"") printf '%s' "$1" ;; *) printf '%s/%s' "$invoked_in" "$1" ;; esac
}
cert="$(from_invocation "$cert")"; key="$(from_invocation "$key")"; settings="$(from_invocation "$settings")"
case "$module" in */*) module="$(from_invocation "$module")" ;; esac
case "$engine" in */*) engine="$(from_invocation "$engine")" ;; esac
signing=""
if [ -n "$module$key_id" ]; then
  [ -n "$module" ] && [ -n "$key_id" ] && [ -n "$cert" ] ||
    fail "a key on a token needs --pkcs11-module, --key-id and --cert"
  [ -z "$key" ] || fail "give either --key or a token's --key-id, not both"
  signing=token
elif [ -n "$cert$key" ]; then
  [ -n "$cert" ] && [ -n "$key" ] || fail "signing needs both --cert and --key"
  signing=file
fi
[ -z "$timestamp$engine" ] || [ -n "$signing" ] || fail "--timestamp and --pkcs11-engine are for signing"
# No earlier release stands in dist/ once this one has begun.
rm -rf dist
# What the settings file sets: AppVersion, AppIcon and AppMessages.
settings_version="" icon="" words=""
[ -z "$settings" ] || read_settings "$settings" "$root"
if [ -n "$settings_version" ]; then
  [ -z "$version" ] || [ "$version" = "$settings_version" ] ||
    fail "--version $version and the settings file's AppVersion $settings_version differ; give one"
  version="$settings_version"
fi
[ -n "$version" ] || version="1.0.0"
# The version by the configure's own rules, with its message.
version_check="$(cmake -DAppVersion="$version" -P cmake/AppSettings.cmake 2>&1)" ||
  fail "--version: $(cmake_rule "$version_check")"
case "$download_url" in
  ""|https://?*) ;;
  *) fail "--download-url must be an https address: '$download_url'" ;;
esac

# A release is built from a commit: nothing may differ from it.
changed="$(git status --porcelain --untracked-files=all)" || fail "this is not a git work tree"
if [ -n "$changed" ]; then
  printf 'release: the work tree differs from its commit; commit or remove these first:\n%s\n' \
    "$changed" >&2
  exit 1
fi
commit="$(git rev-parse HEAD)"
# The signing time and the release date: the commit of the publisher's own
# repository where the settings file lies in one, else this tree's.
dated="$root"
if [ -n "$settings" ] &&
   brand_repository="$(git -C "$(dirname "$settings")" rev-parse --show-toplevel 2>/dev/null)" &&
   git -C "$brand_repository" rev-parse -q --verify HEAD >/dev/null; then
  dated="$brand_repository"
fi
dated_commit="$(git -C "$dated" rev-parse HEAD)"
commit_time="$(git -C "$dated" log -1 --format=%ct HEAD)"
release_date="$(TZ=UTC0 git -C "$dated" log -1 --format=%cd --date=format-local:%Y-%m-%d HEAD)"

# The certificate: readable, PEM or DER, with the code-signing usage, and
# the key that belongs to it.
certificate_form() {  # file -> PEM or DER, or nothing
  for form in PEM DER; do
    openssl x509 -inform "$form" -in "$1" -noout 2>/dev/null && { echo "$form"; return; }
  done
}
if [ -n "$signing" ]; then
  [ -f "$cert" ] && [ -r "$cert" ] || fail "cannot read the certificate '$cert'"
  cert_form="$(certificate_form "$cert")"
  [ -n "$cert_form" ] || fail "'$cert' is no certificate (neither PEM nor DER)"
  openssl x509 -inform "$cert_form" -in "$cert" -noout -ext extendedKeyUsage 2>/dev/null |
    grep -q "Code Signing" ||
    fail "the certificate '$cert' is not for code signing (its extended key usage lacks Code Signing)"
  if [ "$signing" = file ]; then
    [ -f "$key" ] && [ -r "$key" ] || fail "cannot read the key '$key'"
    key_public=""
    for form in PEM DER; do
      key_public="$(printf '%s\n' "$passphrase" |
                      openssl pkey -inform "$form" -in "$key" -passin stdin -pubout 2>/dev/null)" &&
        break
    done
    [ -n "$key_public" ] ||
      fail "cannot read the key '$key' (PEM or DER; a passphrase goes in RELEASE_KEY_PASSPHRASE)"
    cert_public="$(openssl x509 -inform "$cert_form" -in "$cert" -noout -pubkey)"
    [ "$key_public" = "$cert_public" ] || fail "the key '$key' does not belong to the certificate '$cert'"
  fi
fi

# Everything goes to a folder beside dist/ and becomes dist/ only when whole;
# the build to a folder made for this release alone.
stage="$root/dist.partial"
build="$root/dist.build"
rm -rf "$stage" "$build"
trap 'rm -rf "$stage" "$build"' EXIT
trap 'exit 1' INT TERM HUP PIPE
mkdir "$stage" "$build"

# The settings the release is built with, and ships: the publisher's file
# as given, then the version (unless the file gives it), the icon and the
# words file beside it.
release_settings="$stage/release.settings.cmake"
[ -z "$icon" ] || cp "$icon" "$stage/"
[ -z "$words" ] || cp "$words" "$stage/"
{
  if [ "$dated_commit" = "$commit" ]; then
    printf '# The settings of a release of commit %s:\n' "$commit"
  else
    printf '# The settings of a release of commit %s (the settings: commit %s of their own):\n' \
      "$commit" "$dated_commit"
  fi
  printf '#   cmake --preset release -C <this file> && cmake --build --preset release\n'
  [ -z "$settings" ] || cat "$settings"
  [ -n "$settings_version" ] || printf 'set(AppVersion "%s" CACHE STRING "")\n' "$version"
  # Shipped beside the settings, which name it from their own folder, as a
  # check of the download finds it; the release is built from there too.
  [ -z "$icon" ] ||
    printf 'set(AppIcon "${CMAKE_CURRENT_LIST_DIR}/%s" CACHE FILEPATH "" FORCE)\n' "$(basename "$icon")"
  [ -z "$words" ] ||
    printf 'set(AppMessages "${CMAKE_CURRENT_LIST_DIR}/%s" CACHE FILEPATH "" FORCE)\n' "$(basename "$words")"
} >"$release_settings"
configure_log="$build/configure.log"
cmake --preset release -B "$build" -C "$release_settings" >"$configure_log" 2>&1 || {
  cmake_error "$configure_log"
  fail "the release preset did not configure with these settings"
}
base_name="$(setting AppBaseName)"
display_name="$(setting AppName)"
if [ -n "$download_url" ]; then
  id_check="$(cmake -DAppPackageId="$(setting AppPackageId)" -P cmake/AppSettings.cmake 2>&1)" ||
    fail "the package identifier: $(cmake_rule "$id_check") (set AppPackageId)"
fi
cmake --build "$build" --target VelmarinthQuorv >/dev/null || fail "the build failed"
image="$build/$base_name.exe"

cd "$stage"
mv "$release_settings" "$base_name.settings.cmake"
if [ -z "$signing" ]; then
  cp "$image" "$base_name.exe"
else
  cp "$image" "$base_name.unsigned.exe"
  set -- sign -h sha256 -n "$display_name" -certs "$cert"
  if [ "$signing" = file ]; then
    set -- "$@" -key "$key"
  else
    [ -z "$engine" ] || set -- "$@" -pkcs11engine "$engine"
    set -- "$@" -pkcs11module "$module" -key "$key_id"
  fi
  if [ -n "$timestamp" ]; then set -- "$@" -ts "$timestamp"; else set -- "$@" -time "$commit_time"; fi
  set -- "$@" -in "$base_name.unsigned.exe" -out "$base_name.exe"
  # The passphrase reaches osslsigncode on its standard input; a key without
  # one reads nothing (osslsigncode fails on an empty passphrase).
  if [ -n "$passphrase" ]; then
    printf '%s' "$passphrase" | osslsigncode "$@" -readpass - >sign.log 2>&1
  else
    osslsigncode "$@" </dev/null >sign.log 2>&1
  fi || { cat sign.log >&2; fail "osslsigncode could not sign"; }
  osslsigncode extract-signature -pem -in "$base_name.exe" -out "$base_name.signature.pem" \
    >sign.log 2>&1 || { cat sign.log >&2; fail "osslsigncode could not extract the signature"; }
  # What a downloader will check: without its signature the file is the image.
  osslsigncode remove-signature -in "$base_name.exe" -out check.exe >sign.log 2>&1 &&
    cmp -s check.exe "$base_name.unsigned.exe" ||
    fail "the signed file without its signature is not the unsigned image"
  rm -f check.exe sign.log
fi
if [ -n "$download_url" ]; then
  /usr/bin/python3 "$root/scripts/winget-manifest.py" . "$build/generated/app_settings.txt" "$download_url" \
    "$base_name.exe" "$release_date" ||
    fail "the manifest could not be written"
fi
# shellcheck disable=SC2046
sha256sum -- $(find . -type f | sed 's|^\./||' | LC_ALL=C sort) >SHA256SUMS
cd "$root"
rm -rf dist "$build"
mv "$stage" dist
trap - EXIT
echo "dist/ for commit $commit, version $version$( [ -n "$signing" ] && echo ", signed"):"
for file in $(find dist -type f | LC_ALL=C sort); do printf '  %s %s bytes\n' "${file#dist/}" "$(stat -c %s "$file")"; done
