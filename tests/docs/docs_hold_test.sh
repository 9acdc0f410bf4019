#!/usr/bin/env bash
# What the README and docs/ tell a reader to run holds on this tree:
#   - every test name they quote (a backquoted name whose first part names a
#     test suite or area of `ctest -N`, or that has the shape Suite.Case) is a
#     pattern that matches at least one test of BUILD_DIR, as `ctest -R` takes it;
#   - every ```sh block of the README runs headless from a directory where
#     build/ is BUILD_DIR, the programs it names bare are found there as an
#     installed one would be, and $HOME is a fresh one, and ends with status 0
#     within 60 s. A block marked on the line before it with
#       <!-- docs check: runs until stopped -->
#     must have each of its lines still running after 5 s (it is then stopped
#     with SIGTERM); one marked
#       <!-- docs check: not run - REASON -->
#     is left out, and REASON says why.
# usage: docs_hold_test.sh SOURCE_DIR BUILD_DIR WORK_DIR
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../support/test_script.sh
source "$here/../support/test_script.sh"
take_arguments source build work -- "$@"
for tool in sigrok-cli xvfb-run; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: the README's commands need it"; exit 77; }
done
fresh_dir "$work"

ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p' >"$work/tests.txt"
[ -s "$work/tests.txt" ] || fail "ctest -N lists no test in $build"
# Each part of the names: a suite (BadPorts), a table (Ports), a script test's area (gui).
tr -s './<> #=' '\n' <"$work/tests.txt" | sort -u >"$work/suites.txt"

# Every backquoted span on a line of its own, as FILE:LINE:SPAN.
quoted_spans() {
  local file
  for file in "$source/README.md" "$source"/docs/*.md; do
    awk -v name="${file#"$source"/}" '{
      line = $0
      while (match(line, /`[^`]+`/)) {
        print name ":" FNR ":" substr(line, RSTART + 1, RLENGTH - 2)
        line = substr(line, RSTART + RLENGTH)
      }
    }' "$file"
  done
}

begin_case test_names_quoted_in_the_docs
named=0
while IFS= read -r found; do
  rest=${found#*:}
  span=${rest#*:}
  where=${found%%:*}:${rest%%:*}
  # A name: no spaces, no path or option, not a file.
  [[ $span =~ ^[A-Za-z][A-Za-z0-9_]*([./][^[:space:]]*)?$ ]] || continue
  [[ $span == *::* || $span == *=* || $span == */ ]] && continue
  [[ $span =~ \.(h|cpp|md|sh|txt|vcd|deb|msi|exe|in|svg|png|json|xml|desktop|py|gz|so|cmake|[0-9])$ ]] && continue
  first=${span%%[./]*}
  if ! grep -qxF -- "$first" "$work/suites.txt" && ! [[ $span =~ ^[A-Z][a-z0-9]+[A-Z][A-Za-z0-9]*\.[A-Z][a-z] ]]; then
    continue
  fi
  named=$((named + 1))
  pattern=${span//\\|/|}
  grep -Eq -- "$pattern" "$work/tests.txt" || fail_case "$where quotes \`$span\`, which names no test of ctest -N"
done < <(quoted_spans)
[ "$named" -gt 0 ] || fail_case "no test name found in the docs: the check reads nothing"
echo "$named test names quoted in the README and docs/, checked against ctest -N"

# The README's ```sh blocks, each into BLOCK.sh, with its mark (if any) in BLOCK.mark.
awk -v dir="$work" '
  /^<!-- docs check: / { mark = $0; next }
  /^```sh$/ { n++; inside = 1; file = dir "/block" n ".sh"; printf "%s\n", mark > (dir "/block" n ".mark"); mark = ""; next }
  /^```$/ && inside { inside = 0; close(file); next }
  inside { print > file; next }
  /[^[:space:]]/ { mark = "" }
' "$source/README.md"

run_block() {
  local block=$1 mark home dir
  mark=$(cat "${block%.sh}.mark")
  dir=$work/$(basename "${block%.sh}")
  home=$dir/home
  mkdir -p "$home"
  ln -s "$build" "$dir/build"
  begin_case "README block $(basename "$block" .sh): $(head -1 "$block")"
  show_on_failure "$dir/output.txt" "what it said"
  case "$mark" in
    "<!-- docs check: not run - "*)
      mark=${mark#<!-- docs check: not run - }
      echo "not run: $(head -1 "$block") (${mark% -->})"
      return
      ;;
    "<!-- docs check: runs until stopped -->")
      local line pid
      while IFS= read -r line; do
        [ -n "$line" ] || continue
        (cd "$dir" && HOME=$home PATH="$build:$PATH" exec env -u COM2 -u COM2_TRACE setsid bash -c "$line") >>"$dir/output.txt" 2>&1 &
        pid=$!
        sleep 5
        if ! kill -0 "$pid" 2>/dev/null; then
          fail_case "\`$line\` ended within 5 s"
          continue
        fi
        kill -TERM -- "-$pid" 2>/dev/null || true
        wait "$pid" || true
        echo "ran until stopped: $line"
      done <"$block"
      ;;
    "")
      if (cd "$dir" && HOME=$home PATH="$build:$PATH" exec env -u COM2 -u COM2_TRACE timeout 60 bash -euo pipefail "$block") >"$dir/output.txt" 2>&1; then
        echo "ran: $(tr '\n' ';' <"$block")"
      else
        fail_case "the block ended with status $? (124: still running after 60 s)"
      fi
      ;;
    *) fail_case "unknown mark before the block: $mark" ;;
  esac
}

blocks=("$work"/block*.sh)
[ -e "${blocks[0]}" ] || fail "the README has no sh block: the check reads nothing"
for block in "${blocks[@]}"; do
  run_block "$block"
done
end_of_cases
