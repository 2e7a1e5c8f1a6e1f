# The Wine side of a test run in parallel shards. Each test run under Wine is declared in
# WINE_SHARDS pieces (cmake/Testing.cmake); shard K runs the pieces labelled "shard-K" of every tree,
# one at a time, in a Wine environment of its own: copies of the two prefixes (made once per kind
# and copied, not booted again), its own Xvfb display and wineservers, and its own loopback.
#
# The loopback is a private network namespace per shard (unshare): the test build asks
# a fixed port, 127.0.0.1:TEST_CONFIG_PORT, for its configuration, and every shard serves it there
# at once. Giving each shard other ports would need a build per shard; a namespace isolates the
# shards from each other and from other runs on the machine with one build. Wine 8 makes a
# program's sockets inside the wineserver, so the wineservers start inside the namespace too
# (scripts/lib/test-shard). Xvfb and the wineservers talk over sockets in the file system, which
# work across namespaces; the shards' own files (prefixes, logs) live in SHARDS_ROOT.
# shellcheck source=build.sh
. "$(dirname "${BASH_SOURCE[0]}")/build.sh"
# shellcheck source=wine.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine.sh"

SHARDS_ROOT=$BUILD_ROOT/shards
# What a shard may need at its peak, with room to spare: fifteen shards with the end-to-end suite
# running in them were seen to take 3 GiB together (proportional set sizes), the tests without Wine
# beside them included.
SHARD_MEMORY_KIB=$((512 * 1024))

# shard_count: the shards this machine runs at once, one per core as long as memory allows;
# TEST_SHARDS overrides it.
shard_count() {
  if [ -n "${TEST_SHARDS:-}" ]; then
    echo "$TEST_SHARDS"
    return
  fi
  local cores memory by_memory
  cores=$(nproc 2>/dev/null || echo 2)
  memory=$(sed -n 's/^MemTotal: *\([0-9]*\) kB/\1/p' /proc/meminfo)
  by_memory=$((${memory:-0} / SHARD_MEMORY_KIB))
  [ "$by_memory" -lt "$cores" ] && cores=$by_memory
  [ "$cores" -lt 1 ] && cores=1
  echo "$cores"
}

# The trees whose tests run under Wine, with the ctest arguments each takes in a shard. The
# clang-built window tests (the toolkit's and the panes') run from the GCC build only.
SHARD_TREES=("$WINDOWS_BUILD" "$CLANG_BUILD" "$HOST_BUILD")
shard_tree_args() {
  [ "$1" = "$CLANG_BUILD" ] && printf '%s\n' -E '^(toolkit_win32_tests|windows_panes_tests)'
}

# shards_prepare: the two prefixes ready to be copied, their wineservers stopped.
shards_prepare() {
  local kind
  for kind in win32 win64; do
    wine_select_prefix "$kind"
    wine_prefix_ready
    wineserver -k >/dev/null 2>&1
    wineserver -w
  done
  wine_select_prefix win32
  rm -rf "$SHARDS_ROOT"
  mkdir -p "$SHARDS_ROOT"
}

# shard_copy_prefix FROM TO: a prefix of its own for a shard. The system's folders (nine tenths of a
# prefix: the system's libraries, the same bytes in every prefix, which nothing writes in place)
# are hard links to the prepared prefix's files, in folders of the copy's own, so that a file made,
# renamed or deleted there stays in the copy; everything else is copied, as its files change in
# place while tests run (the registry, the user's folders).
SHARD_LINKED_FOLDERS=(drive_c/windows/system32 drive_c/windows/syswow64 drive_c/windows/winsxs)
shard_copy_prefix() {
  local from=$1 to=$2 folder excludes=()
  for folder in "${SHARD_LINKED_FOLDERS[@]}"; do excludes+=("--exclude=./$folder"); done
  mkdir -p "$to" && tar -C "$from" "${excludes[@]}" -cf - . | tar -C "$to" -xf - || return 1
  for folder in "${SHARD_LINKED_FOLDERS[@]}"; do
    if [ -d "$from/$folder" ]; then cp -al "$from/$folder" "$to/$folder" || return 1; fi
  done
}

# Root makes the namespace itself; another user through a user namespace of its own, in which it
# is root and keeps its files.
SHARD_UNSHARE=(--net)
[ "$(id -u)" -eq 0 ] || SHARD_UNSHARE=(--map-root-user --net)

# Every process of a shard carries the shard's mark in its environment, Wine's processes and the
# servers that leave the shard's session too: what a shard leaves is found by it, and nothing else
# (a network namespace's number is taken again by a new one once the old is gone).
SHARD_RUN_MARK=$$-$(date +%s%N)

SHARD_PIDS=()
# shards_start COUNT: the shards, each a session of its own in a network namespace of its own.
shards_start() {
  local count=$1 shard
  SHARDS_STARTED=$SECONDS
  for ((shard = 0; shard < count; shard++)); do
    mkdir -p "$SHARDS_ROOT/$shard"
    TEST_SHARD_MARK=$SHARD_RUN_MARK-$shard setsid unshare "${SHARD_UNSHARE[@]}" "$ROOT/scripts/lib/test-shard" \
      "$shard" "$SHARDS_ROOT/$shard" "${SHARD_TREES[@]}" </dev/null >"$SHARDS_ROOT/$shard/shard.log" 2>&1 &
    SHARD_PIDS+=("$!")
  done
}

# shards_wait: waits for every shard and says when each ends.
shards_wait() {
  local pending=("${SHARD_PIDS[@]}") still shard pid
  while [ ${#pending[@]} -gt 0 ]; do
    still=()
    for pid in "${pending[@]}"; do
      if kill -0 "$pid" 2>/dev/null; then
        still+=("$pid")
      else
        wait "$pid"
        for shard in "${!SHARD_PIDS[@]}"; do
          [ "${SHARD_PIDS[$shard]}" = "$pid" ] && say "shard $shard of ${#SHARD_PIDS[@]} done after $((SECONDS - SHARDS_STARTED)) s"
        done
      fi
    done
    pending=("${still[@]}")
    [ ${#pending[@]} -gt 0 ] && sleep 1
  done
}

# shard_marked_pids: the processes that carry this run's mark.
shard_marked_pids() {
  local proc entry
  for proc in /proc/[0-9]*; do
    while IFS= read -r -d '' entry; do
      if [ "${entry#TEST_SHARD_MARK="$SHARD_RUN_MARK"-}" != "$entry" ]; then
        echo "${proc#/proc/}"
        break
      fi
    done 2>/dev/null <"$proc/environ"
  done
}

# shards_stop: ends what the shards left, also after an interruption: every marked process is
# asked to end, the shards' wineservers end theirs, and what still runs then is killed.
shards_stop() {
  local pids shard prefix
  [ ${#SHARD_PIDS[@]} -gt 0 ] || return 0
  mapfile -t pids < <(shard_marked_pids)
  if [ ${#pids[@]} -gt 0 ]; then
    kill -TERM "${pids[@]}" 2>/dev/null
    for _ in $(seq 50); do
      kill -0 "${pids[@]}" 2>/dev/null || break
      sleep 0.1
    done
  fi
  for shard in "${!SHARD_PIDS[@]}"; do
    for prefix in "$SHARDS_ROOT/$shard/wine-prefix" "$SHARDS_ROOT/$shard/wine-prefix64"; do
      [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
    done
  done
  mapfile -t pids < <(shard_marked_pids)
  [ ${#pids[@]} -gt 0 ] && kill -KILL "${pids[@]}" 2>/dev/null
  SHARD_PIDS=()
}
