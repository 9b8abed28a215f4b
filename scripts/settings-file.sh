# Sourced by release.sh and run.sh: what a publisher's settings file (a CMake
# cache file, anywhere) sets, as a configure reads it.
#   read_settings FILE ROOT  sets settings_version (AppVersion, or empty),
#                            settings_icon (AppIcon as written, or empty) and
#                            icon (that file: a relative AppIcon is read from
#                            FILE's folder, or else from ROOT, the top of the
#                            tree, as a configure reads it)
# Each failure is given to fail(), the caller's.
read_settings() {
  [ -f "$1" ] && [ -r "$1" ] || fail "cannot read the settings file '$1'"
  settings_reader="$(mktemp)"; settings_read="$(mktemp)"
  printf 'file(WRITE "%s" "${AppVersion}\\n${AppIcon}\\n")\n' "$settings_read" >"$settings_reader"
  if ! cmake -C "$1" -P "$settings_reader" >/dev/null 2>&1; then
    rm -f "$settings_reader" "$settings_read"
    fail "cmake cannot read the settings file '$1'"
  fi
  settings_version="$(sed -n 1p "$settings_read")"; settings_icon="$(sed -n 2p "$settings_read")"
  rm -f "$settings_reader" "$settings_read"
  icon=""
  [ -n "$settings_icon" ] || return 0
  case "$settings_icon" in
    /*) icon="$settings_icon" ;;
    *) icon="$(dirname "$1")/$settings_icon"
       [ -e "$icon" ] || icon="$2/$settings_icon" ;;
  esac
  [ -f "$icon" ] && [ -r "$icon" ] ||
    fail "cannot read the icon '$settings_icon' the settings file names (read from its folder, $(dirname "$1"))"
}
