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
  xvfb:/usr/bin/Xvfb
  xdotool:/usr/bin/xdotool
  imagemagick:/usr/bin/import
  fonts-wqy-microhei:/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
  clang-14:/usr/bin/clang++-14
  libclang-rt-14-dev:/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a
  python3:/usr/bin/python3
  nsis:/usr/bin/makensis
)

install_deps() {
  local missing=() entry pkg file
  for entry in "${DEPS[@]}"; do
    pkg=${entry%:*}
    file=${entry##*:}
    [ -e "$file" ] || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo="sudo"
    elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
      sudo="sudo"
    else
      fail "these Debian packages are missing and installing them needs root or sudo:
  dpkg --add-architecture i386 && apt-get update
  apt-get install --no-install-recommends ${missing[*]}"
    fi
  fi
  say "installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386 || fail "dpkg --add-architecture i386 failed"
  fi
  $sudo apt-get update -qq || fail "apt-get update failed"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" \
    || fail "apt-get install ${missing[*]} failed"
}
