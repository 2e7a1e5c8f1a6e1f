# Configures and builds the four trees: Windows (cross, GCC), host (sanitizers), fuzz (clang) and
# Windows again with clang, the second compiler.
# shellcheck source=common.sh
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The test and demo builds talk to a configuration server on this machine.
TEST_CONFIG_PORT=${TEST_CONFIG_PORT:-18639}
TEST_CONFIG_HOST=127.0.0.1:$TEST_CONFIG_PORT
FUZZ_BUILD=$BUILD_ROOT/fuzz
CLANG_BUILD=$BUILD_ROOT/clang

configure_and_build() {
  say "building for Windows (i686-w64-mingw32) in $WINDOWS_BUILD"
  cmake -S "$ROOT" -B "$WINDOWS_BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$ROOT/scripts/wine-run" \
    -DConfigServerHost="$TEST_CONFIG_HOST" -DTEST_CONFIG_PORT="$TEST_CONFIG_PORT" >"$BUILD_ROOT/configure-windows.log" 2>&1 \
    || { cat "$BUILD_ROOT/configure-windows.log"; fail "configuring the Windows build failed"; }
  cmake --build "$WINDOWS_BUILD" -j "$JOBS" || fail "the Windows build failed"

  say "building for the host in $HOST_BUILD"
  cmake -S "$ROOT" -B "$HOST_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DUNINST_WINDOWS_BUILD_DIR="$WINDOWS_BUILD" -DTEST_CONFIG_PORT="$TEST_CONFIG_PORT" \
    >"$BUILD_ROOT/configure-host.log" 2>&1 \
    || { cat "$BUILD_ROOT/configure-host.log"; fail "configuring the host build failed"; }
  cmake --build "$HOST_BUILD" -j "$JOBS" || fail "the host build failed"

  say "building the fuzz targets (clang, libFuzzer) in $FUZZ_BUILD"
  CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$FUZZ_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DENABLE_FUZZING=ON >"$BUILD_ROOT/configure-fuzz.log" 2>&1 \
    || { cat "$BUILD_ROOT/configure-fuzz.log"; fail "configuring the fuzz build failed"; }
  cmake --build "$FUZZ_BUILD" -j "$JOBS" || fail "the fuzz build failed"

  # The program and its Windows tests with a second compiler, at the GCC build's warning level;
  # any warning fails the build.
  say "building for Windows with clang (i686-w64-mingw32) in $CLANG_BUILD"
  cmake -S "$ROOT" -B "$CLANG_BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/clang-mingw-i686.cmake" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$ROOT/scripts/wine-run" \
    -DConfigServerHost="$TEST_CONFIG_HOST" -DTEST_CONFIG_PORT="$TEST_CONFIG_PORT" >"$BUILD_ROOT/configure-clang.log" 2>&1 \
    || { cat "$BUILD_ROOT/configure-clang.log"; fail "configuring the clang build failed"; }
  cmake --build "$CLANG_BUILD" -j "$JOBS" || fail "the clang build failed"
}
