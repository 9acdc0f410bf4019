#!/usr/bin/env bash
# Every C++ file git knows of in SOURCE_DIR is laid out as .clang-format says:
# scripts/format.sh --check names none. When it names some, the test shows
# what clang-format would change in each.
# usage: tree_follows_clang_format.sh SOURCE_DIR WORK_DIR
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../support/test_script.sh
source "$here/../support/test_script.sh"
take_arguments source work -- "$@"
for tool in clang-format git; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: scripts/packages.sh names it in FORMAT_PACKAGES"; exit 77; }
done
git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "$source is not a git work tree: the files to check are the ones git knows of"; exit 77; }
fresh_dir "$work"

status=0
"$source/scripts/format.sh" --check >"$work/off.txt" 2>"$work/check.log" || status=$?
show_on_failure "$work/check.log" "scripts/format.sh --check"
show_on_failure "$work/layout.diff" "what $(clang-format --version) would change"
case $status in
  0) ;;
  1)
    while IFS= read -r file; do
      (cd "$source" && clang-format "$file" | diff -u --label "$file" --label "$file, laid out" "$file" -) || true
    done <"$work/off.txt" >"$work/layout.diff"
    fail "off .clang-format: $(wc -l <"$work/off.txt") of the C++ files (scripts/format.sh lays them out)" ;;
  *) fail "scripts/format.sh --check ended with status $status" ;;
esac
