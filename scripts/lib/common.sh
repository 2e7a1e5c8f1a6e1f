# Shared by the project's scripts: where things are, and how to speak.
# shellcheck disable=SC2034 # the scripts that source this file read its folders
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_ROOT=${BUILD_ROOT:-$ROOT/build}
HOST_BUILD=$BUILD_ROOT/host
WINDOWS_BUILD=$BUILD_ROOT/windows
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

say()  { printf '== %s\n' "$*"; }
fail() { printf 'error: %s\n' "$*" >&2; exit 1; }
