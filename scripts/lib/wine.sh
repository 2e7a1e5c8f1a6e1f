# The Wine test harness: two throw-away prefixes under the build folder, a 32-bit one (32-bit
# Windows) and a 64-bit one (64-bit Windows, where the 32-bit program runs under WoW64), each with
# a persistent wineserver, and an Xvfb display for the whole run. Source it, then call
# harness_start/harness_stop. WINE_PREFIX_KIND (win32, the default, or win64) names the prefix
# that WINEPREFIX points at, for this shell and every process it starts.
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

WINE_PREFIX_WIN32=${WINE_PREFIX_WIN32:-${WINEPREFIX:-$BUILD_ROOT/wine-prefix}}
WINE_PREFIX_WIN64=${WINE_PREFIX_WIN64:-$BUILD_ROOT/wine-prefix64}
export WINE_PREFIX_WIN32 WINE_PREFIX_WIN64
export WINEDEBUG=${WINEDEBUG:--all}

# wine_select_prefix KIND: WINEPREFIX and WINEARCH of the prefix of that kind (win32 or win64).
# WINEARCH matters only when the prefix is created; the end-to-end harness reads it as the kind.
wine_select_prefix() {
  case $1 in
    win32) export WINEPREFIX=$WINE_PREFIX_WIN32 WINEARCH=win32 ;;
    win64) export WINEPREFIX=$WINE_PREFIX_WIN64 WINEARCH=win64 ;;
    *) fail "no Wine prefix of the kind '$1' (win32 or win64)" ;;
  esac
  export WINE_PREFIX_KIND=$1
}
wine_select_prefix "${WINE_PREFIX_KIND:-win32}"

# Chinese (Simplified) locale for everything that runs in the prefix, so that the ANSI code page
# is 936 as on the product's users' systems. Builds keep the caller's locale.
wine_locale() {
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

CJK_FONT_FACE="WenQuanYi Micro Hei"

require_wine() {
  command -v wine >/dev/null 2>&1 || fail "wine is not installed: the Windows tests cannot run (scripts/test installs it)"
  command -v wineserver >/dev/null 2>&1 || fail "wineserver is not installed"
  # Debian's wine64 puts its loader here; without it a win64 prefix cannot be made.
  [ "$WINEARCH" != win64 ] || [ -x /usr/lib/wine/wine64 ] \
    || fail "wine64 is not installed: the 64-bit prefix cannot be made (scripts/test installs it)"
}

# Creates the prefix once and reuses it; Wine's helper processes get no pipe of ours.
wine_prefix_ready() {
  require_wine
  wine_locale
  if [ ! -f "$WINEPREFIX/.harness-ready" ]; then
    say "creating Wine prefix $WINEPREFIX"
    # A first boot has failed once for a reason that its silenced output did not keep: one more
    # try in a clean folder, and Wine's own words and the free space if that fails too.
    wine_prefix_boot || wine_prefix_boot || {
      tail -n 30 "$WINEPREFIX.boot.log" >&2
      df -h "$(dirname "$WINEPREFIX")" >&2
      fail "wineboot could not create $WINEPREFIX (its output: $WINEPREFIX.boot.log)"
    }
    wine_font_replacement
    wine_private_shell_folders
    wineserver -w
    touch "$WINEPREFIX/.harness-ready"
  fi
}

# wine_prefix_boot: a new prefix in an empty folder; wineboot's output goes to PREFIX.boot.log.
wine_prefix_boot() {
  wineserver -k >/dev/null 2>&1
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i </dev/null >"$WINEPREFIX.boot.log" 2>&1 && wineserver -w
}

# Wine links the user's desktop, documents and media folders to the Unix home folder. Tests and
# demos put shortcuts on that desktop and remove them: give the prefix folders of its own.
wine_private_shell_folders() {
  local folder
  for folder in "$WINEPREFIX/drive_c/users/${USER:-$(id -un)}"/*; do
    if [ -L "$folder" ]; then
      rm -f "$folder" && mkdir -p "$folder"
    fi
  done
}

# The skin asks for the face "微软雅黑"; map it to the installed CJK font. regedit reads UTF-16.
wine_font_replacement() {
  local reg="$WINEPREFIX/font-replacement.reg"
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"微软雅黑"="%s"\r\n' \
    "$CJK_FONT_FACE" | { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$reg"
  wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" </dev/null >/dev/null 2>&1 \
    || fail "could not set the font replacement in $WINEPREFIX"
}

# An X display for the run: the user's own for the demo, else a private Xvfb on the first display
# from 200 on that is free. Xvfb takes the display's lock file itself, atomically, and ends when a
# live server holds it: the display is ours once the lock names our Xvfb and its socket is there.
# Runs that start displays at once, also from network namespaces of their own, so never share one.
# (Xvfb's -displayfd takes no lock: in a namespace of its own it finds every display free.)
xvfb_start() {
  local n tries
  for n in $(seq 200 399); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    XVFB_PID=$!
    tries=0
    while kill -0 "$XVFB_PID" 2>/dev/null && [ $tries -lt 300 ]; do
      if [ "$(tr -dc 0-9 2>/dev/null <"/tmp/.X$n-lock")" = "$XVFB_PID" ] && [ -S "/tmp/.X11-unix/X$n" ] \
        && DISPLAY=":$n" xdotool getmouselocation >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
      tries=$((tries + 1))
    done
    xvfb_stop
  done
  fail "could not start Xvfb"
}

xvfb_stop() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}

# harness_start [KIND...]: the display, and the prefixes of these kinds (default: the selected
# one) ready with their wineservers running. The selected prefix stays the selected one.
HARNESS_KINDS=()
harness_start() {
  local selected=$WINE_PREFIX_KIND kind status=0
  wine_locale
  if [ -z "${HARNESS_USE_DISPLAY:-}" ] || [ -z "${DISPLAY:-}" ]; then xvfb_start; fi
  for kind in "${@:-$selected}"; do
    wine_select_prefix "$kind"
    wine_prefix_ready
    HARNESS_KINDS+=("$kind")
    # Fails when this prefix's wineserver already runs; it is then used as it is.
    wineserver -p </dev/null >/dev/null 2>&1 || status=1
    # Start the prefix's helper processes now, so no test's output pipe is inherited by them.
    wine cmd /c exit </dev/null >/dev/null 2>&1
  done
  wine_select_prefix "$selected"
  return $status
}

harness_stop() {
  local selected=$WINE_PREFIX_KIND kind
  for kind in "${HARNESS_KINDS[@]}"; do
    wine_select_prefix "$kind"
    wineserver -k >/dev/null 2>&1 || true
  done
  HARNESS_KINDS=()
  wine_select_prefix "$selected"
  xvfb_stop
}
