# Configures and builds the four trees: Windows (cross, GCC), host (sanitizers), fuzz (clang) and
# Windows again with clang, the second compiler. Any warning fails the build, in every tree.
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The test and demo builds talk to a configuration server on this machine.
TEST_CONFIG_PORT=${TEST_CONFIG_PORT:-18639}
TEST_CONFIG_HOST=127.0.0.1:$TEST_CONFIG_PORT
FUZZ_BUILD=$BUILD_ROOT/fuzz
CLANG_BUILD=$BUILD_ROOT/clang
# The pieces each test run under Wine is declared in (scripts/test runs them in shards at once).
WINE_SHARDS=${WINE_SHARDS:-1}

# configure_tree NAME FOLDER CMAKE-ARGUMENT...: configures (its output in BUILD_ROOT/configure-NAME.log)
# and builds one tree.
configure_tree() {
  local name=$1 tree=$2
  shift 2
  cmake -S "$ROOT" -B "$tree" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >"$BUILD_ROOT/configure-$name.log" 2>&1 \
    || { cat "$BUILD_ROOT/configure-$name.log"; fail "configuring the $name build failed"; }
  cmake --build "$tree" -j "$JOBS" || fail "the $name build failed"
}

# configure_and_build [FOLDER...]: the trees in those folders (of the four above), else all four.
configure_and_build() {
  local tree trees=("$@")
  [ ${#trees[@]} -gt 0 ] || trees=("$WINDOWS_BUILD" "$HOST_BUILD" "$FUZZ_BUILD" "$CLANG_BUILD")
  for tree in "${trees[@]}"; do
    case $tree in
      "$WINDOWS_BUILD")
        say "building for Windows (i686-w64-mingw32) in $tree"
        configure_tree windows "$tree" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" \
          -DCMAKE_CROSSCOMPILING_EMULATOR="$ROOT/scripts/wine-run" \
          -DConfigServerHost="$TEST_CONFIG_HOST" -DTEST_CONFIG_PORT="$TEST_CONFIG_PORT" -DWINE_SHARDS="$WINE_SHARDS"
        ;;
      "$HOST_BUILD")
        say "building for the host in $tree"
        configure_tree host "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DUNINST_WINDOWS_BUILD_DIR="$WINDOWS_BUILD" -DTEST_CONFIG_PORT="$TEST_CONFIG_PORT" -DWINE_SHARDS="$WINE_SHARDS"
        ;;
      "$FUZZ_BUILD")
        say "building the fuzz targets (clang, libFuzzer) in $tree"
        CC=clang-14 CXX=clang++-14 configure_tree fuzz "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENABLE_FUZZING=ON
        ;;
      "$CLANG_BUILD")
        # The program and its Windows tests with a second compiler, at the GCC build's warning level.
        say "building for Windows with clang (i686-w64-mingw32) in $tree"
        configure_tree clang "$tree" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/clang-mingw-i686.cmake" \
          -DCMAKE_CROSSCOMPILING_EMULATOR="$ROOT/scripts/wine-run" \
          -DConfigServerHost="$TEST_CONFIG_HOST" -DTEST_CONFIG_PORT="$TEST_CONFIG_PORT" -DWINE_SHARDS="$WINE_SHARDS"
        ;;
      *) fail "no build tree $tree" ;;
    esac
  done
}
