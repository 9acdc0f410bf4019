#!/usr/bin/env bash
# Lays out every C++ file of the tree by .clang-format.
#   scripts/format.sh           rewrites the files that are off the rule
#   scripts/format.sh --check   changes nothing, names each file off the rule and
#                               exits 1 when there is one
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 64 ;;
esac
scripts/install-packages.sh "${FORMAT_PACKAGES[@]}"

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! $check; then
  clang-format -i "${files[@]}"
  exit 0
fi
off=0
for file in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$file" 2>/dev/null; then
    echo "$file"
    off=$((off + 1))
  fi
done
if [ "$off" -gt 0 ]; then
  echo "$off of ${#files[@]} files are off .clang-format: scripts/format.sh lays them out" >&2
  exit 1
fi
