# The Wine test harness: one throw-away 32-bit prefix under the build folder, a persistent
# wineserver and an Xvfb display for the whole run. Source it, then call harness_start/harness_stop.
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

export WINEPREFIX=${WINEPREFIX:-$BUILD_ROOT/wine-prefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}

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
}

# Creates the prefix once and reuses it; Wine's helper processes get no pipe of ours.
wine_prefix_ready() {
  require_wine
  wine_locale
  if [ ! -f "$WINEPREFIX/.harness-ready" ]; then
    say "creating Wine prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    mkdir -p "$(dirname "$WINEPREFIX")"
    wineboot -i </dev/null >/dev/null 2>&1 || fail "wineboot could not create $WINEPREFIX"
    wine_font_replacement
    wine_private_shell_folders
    wineserver -w
    touch "$WINEPREFIX/.harness-ready"
  fi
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

# An X display for the run: the user's own for the demo, else a private Xvfb.
xvfb_start() {
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    XVFB_PID=$!
    local tries=0
    while [ ! -e "/tmp/.X11-unix/X$n" ] && [ $tries -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
    if kill -0 "$XVFB_PID" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      export DISPLAY=":$n"
      return 0
    fi
  done
  fail "could not start Xvfb"
}

xvfb_stop() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}

harness_start() {
  wine_locale
  [ -n "${HARNESS_USE_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ] || xvfb_start
  wine_prefix_ready
  wineserver -p </dev/null >/dev/null 2>&1
  # Start the prefix's helper processes now, so no test's output pipe is inherited by them.
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

harness_stop() {
  wineserver -k >/dev/null 2>&1 || true
  xvfb_stop
}
