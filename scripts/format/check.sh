#!/usr/bin/env bash
# Fails, naming the files, when a C++ file is not as clang-format lays it out. With no
# arguments it checks the files changed since the reformatting commit (the one marked
# "reformat" in .git-blame-ignore-revs), all files when that commit is not in the history.
# Usage: scripts/format/check.sh [file...]
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ $# -gt 0 ]; then
  files=("$@")
else
  base=$(awk '/^# reformat/ { getline; print $1; exit }' .git-blame-ignore-revs 2>/dev/null || true)
  if [ -n "$base" ] && git cat-file -e "$base^{commit}" 2>/dev/null; then
    mapfile -t files < <({ git diff --name-only "$base" -- '*.h' '*.cpp' '*.c'
                           git ls-files --others --exclude-standard -- '*.h' '*.cpp' '*.c'; } | sort -u)
  else
    mapfile -t files < <(git ls-files -- '*.h' '*.cpp' '*.c')
  fi
fi
bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "format: not clang-formatted (run clang-format -i on them):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "format: ${#files[@]} files checked, all formatted"
