#!/usr/bin/env bash
# SourceLayout.sh CLANG-FORMAT ROOT: every C++ file of the repository at ROOT (committed or new,
# not ignored) is laid out as its .clang-format says; names each file that is not.
set -u
format=$1 root=$2
cd "$root" || exit 1
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.cc' '*.hpp')
[ ${#files[@]} -gt 0 ] || { echo "no C++ files found under $root" >&2; exit 1; }
status=0
for file in "${files[@]}"; do
  [ -f "$file" ] || continue  # deleted in the working tree
  if ! "$format" --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "not in the tree's layout: $file (clang-format-14 -i $file)"
    status=1
  fi
done
echo "${#files[@]} C++ files checked"
exit $status
