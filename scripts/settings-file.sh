# Sourced by release.sh and run.sh: their failure, a configure's refusal, the
# build's settings, and what a publisher's settings file (a CMake cache file,
# anywhere) sets, as a configure reads it. The caller sets script_name first.
#   fail TEXT...             "<script_name>: TEXT" on standard error, exit 1
#   cmake_error LOG          the CMake Error paragraphs of a configure's LOG,
#                            without CMake's call stack
#   cmake_rule OUTPUT        the rule a script-mode check's OUTPUT refused, on one line
#   setting KEY              KEY's value in $build/generated/app_settings.txt
#   read_settings FILE ROOT  sets settings_version (AppVersion, or empty),
#                            icon and words (the files AppIcon and AppMessages
#                            name, or empty: a relative path is read from FILE's
#                            folder, or else from ROOT, the top of the tree, as a
#                            configure reads it)
fail() { printf '%s: %s\n' "$script_name" "$*" >&2; exit 1; }

cmake_error() {
  sed -n '/^CMake Error/,/^Call Stack/{/^Call Stack/d;p;}' "$1" >&2
}

cmake_rule() {
  printf '%s\n' "$1" | sed -n '/^CMake Error/,/^Call Stack/{/^Call Stack/d;s/^  //p;}' | paste -sd ' ' -
}

setting() { sed -n "s/^$1=//p" "$build/generated/app_settings.txt"; }

# A file a setting names, as written (relative: from the settings file's
# folder, or else from ROOT) -> its path, or fail naming where it looked.
settings_path() {  # setting, as written, settings file, ROOT, what it is
  case "$2" in
    /*) found="$2" ;;
    *) found="$(dirname "$3")/$2"
       [ -e "$found" ] || [ ! -e "$4/$2" ] || found="$4/$2" ;;
  esac
  [ -f "$found" ] && [ -r "$found" ] ||
    fail "cannot read the $5 '$2' the settings file names as $1 (looked for $found)"
  printf '%s' "$found"
}

read_settings() {
  [ -f "$1" ] && [ -r "$1" ] || fail "cannot read the settings file '$1'"
  settings_reader="$(mktemp)"; settings_read="$(mktemp)"
  printf 'file(WRITE "%s" "${AppVersion}\\n${AppIcon}\\n${AppMessages}\\n")\n' "$settings_read" \
    >"$settings_reader"
  if ! cmake -C "$1" -P "$settings_reader" >/dev/null 2>&1; then
    rm -f "$settings_reader" "$settings_read"
    fail "cmake cannot read the settings file '$1'"
  fi
  settings_version="$(sed -n 1p "$settings_read")"
  settings_icon="$(sed -n 2p "$settings_read")"; settings_words="$(sed -n 3p "$settings_read")"
  rm -f "$settings_reader" "$settings_read"
  icon=""; words=""
  [ -z "$settings_icon" ] || icon="$(settings_path AppIcon "$settings_icon" "$1" "$2" icon)" || exit 1
  [ -z "$settings_words" ] || words="$(settings_path AppMessages "$settings_words" "$1" "$2" "words file")" ||
    exit 1
  if [ -n "$icon" ] && [ -n "$words" ] && [ "$(basename "$icon")" = "$(basename "$words")" ]; then
    fail "the icon and the words file are both named '$(basename "$icon")': a release ships both side by side"
  fi
}
