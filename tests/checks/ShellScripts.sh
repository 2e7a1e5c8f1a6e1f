#!/usr/bin/env bash
# ShellScripts.sh SHELLCHECK ROOT: every shell script of the repository at ROOT (scripts/, .ci/run
# and the tests' own scripts; committed or new, not ignored) passes shellcheck, with the settings
# of ROOT/.shellcheckrc.
set -u
shellcheck=$1 root=$2
cd "$root" || exit 1
scripts=()
while read -r file; do
  [ -f "$file" ] || continue
  case $file in
    *.sh) scripts+=("$file") ;;
    *.*) ;;
    *) head -n 1 "$file" | grep -q '^#!.*\(bash\|/sh\)' && scripts+=("$file") ;;
  esac
done < <(git ls-files --cached --others --exclude-standard -- scripts .ci/run tests)
[ ${#scripts[@]} -gt 0 ] || { echo "no shell scripts found under $root" >&2; exit 1; }
"$shellcheck" -f gcc "${scripts[@]}" || exit 1
echo "${#scripts[@]} shell scripts checked"
