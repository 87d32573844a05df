#!/usr/bin/env bash
# The format check passes on a formatted file and fails on a misformatted line.
set -euo pipefail
check="$(dirname "$0")/../format/check.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$(dirname "$0")/../../.clang-format" "$dir/"
printf 'int Add(int a, int b) { return a + b; }\n' >"$dir/good.cpp"
printf 'int Add(int a,int b){return a+b;}\n' >"$dir/bad.cpp"
"$check" "$dir/good.cpp"
if "$check" "$dir/bad.cpp"; then
  echo "the check passed a misformatted file"; exit 1
fi
