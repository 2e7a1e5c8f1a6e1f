# Installs what the build and the tests need, from Debian's packages, when it is missing.
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# package:file-that-proves-it-is-there
DEPS=(
  cmake:/usr/bin/cmake
  g++:/usr/bin/g++
  make:/usr/bin/make
  zlib1g-dev:/usr/include/zlib.h
  libgtest-dev:/usr/include/gtest/gtest.h
  googletest:/usr/src/googletest/CMakeLists.txt
  libstb-dev:/usr/include/stb/stb_image.h
  g++-mingw-w64-i686-posix:/usr/bin/i686-w64-mingw32-g++-posix
  libz-mingw-w64-dev:/usr/i686-w64-mingw32/include/zlib.h
  wine:/usr/bin/wine
  wine32:i386:/usr/lib/wine/wineserver32
  wine64:/usr/lib/wine/wine64
  xvfb:/usr/bin/Xvfb
  xdotool:/usr/bin/xdotool
  imagemagick:/usr/bin/import
  fonts-wqy-microhei:/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
  clang-14:/usr/bin/clang++-14
  lld-14:/usr/bin/ld.lld-14
  llvm-14:/usr/bin/llvm-windres-14
  libclang-rt-14-dev:/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a
  python3:/usr/bin/python3
  nsis:/usr/bin/makensis
  locales:/usr/sbin/locale-gen
  git:/usr/bin/git
  osslsigncode:/usr/bin/osslsigncode
  openssl:/usr/bin/openssl
  clang-format-14:/usr/bin/clang-format-14
  shellcheck:/usr/bin/shellcheck
)

have_zh_cn_locale() {
  locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'
}

install_deps() {
  local missing=() entry pkg file
  for entry in "${DEPS[@]}"; do
    pkg=${entry%:*}
    file=${entry##*:}
    [ -e "$file" ] || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && have_zh_cn_locale && return 0

  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
      sudo="sudo"
    else
      fail "installing needs root or sudo; as root, run:
  dpkg --add-architecture i386 && apt-get update
  apt-get install --no-install-recommends ${missing[*]:-locales}
  and enable zh_CN.UTF-8 in /etc/locale.gen, then run locale-gen"
    fi
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      $sudo dpkg --add-architecture i386 || fail "dpkg --add-architecture i386 failed"
    fi
    $sudo apt-get update -qq || fail "apt-get update failed"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" \
      || fail "apt-get install ${missing[*]} failed"
  fi
  # The tests run with LANG=zh_CN.UTF-8: with the locale generated, Wine keeps Chinese file names
  # as UTF-8 on the Unix side while its ANSI code page is 936.
  if ! have_zh_cn_locale; then
    say "generating the zh_CN.UTF-8 locale"
    $sudo sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen 2>/dev/null
    grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null \
      || echo 'zh_CN.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null || fail "locale-gen failed"
  fi
}
