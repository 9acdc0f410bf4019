# shellcheck shell=bash
# Sourced by the shell tests: their arguments taken by name, a fresh work
# directory, and one way to fail that says what went wrong and shows the logs
# that tell why. The sourcing test sets -euo pipefail itself.

# usage: take_arguments NAME... -- "$@"
# Sets the variable NAME to each argument in turn; with another count of
# arguments, says the usage (the NAMEs in capitals) and exits 2.
take_arguments() {
  local names=()
  while [ "$1" != "--" ]; do
    names+=("$1")
    shift
  done
  shift
  if [ "$#" -ne "${#names[@]}" ]; then
    echo "usage: $(basename "$0") ${names[*]^^}" >&2
    exit 2
  fi
  local name
  for name in "${names[@]}"; do
    printf -v "$name" '%s' "$1"
    shift
  done
}

# An empty DIR, whatever an earlier run left there.
fresh_dir() {
  rm -rf "$1"
  mkdir -p "$1"
}

failure_logs=()
failure_titles=()
failures=0
case=

# usage: show_on_failure FILE [TITLE]
# FILE (a pattern may name several) is shown under "--- TITLE:" when the test
# fails, if it is there by then; TITLE is the file's name unless given.
show_on_failure() {
  failure_logs+=("$1")
  failure_titles+=("${2:-}")
}

# usage: begin_case NAME
# What follows is the case NAME: failures name it, and the logs shown are the
# ones given from here on.
begin_case() {
  case=$1
  failure_logs=()
  failure_titles=()
}

# usage: run_cases FUNCTION FIELDS ROW...
# A table of cases: each ROW's FIELDS fields, split on "|" (the last takes the
# rest of the row, "|"s and all), are the arguments of one call of FUNCTION,
# which begins its case (begin_case) and returns 0.
run_cases() {
  local function=$1 count=$2 row fields i
  shift 2
  for row in "$@"; do
    fields=()
    for ((i = 1; i < count; i++)); do
      fields+=("${row%%|*}")
      row=${row#*|}
    done
    "$function" "${fields[@]}" "$row"
  done
}

# Says the failure MESSAGE, with the case if there is one, and shows the logs.
report_failure() {
  echo "FAIL ($(basename "$0")${case:+, $case}): $1"
  local i log
  for i in "${!failure_logs[@]}"; do
    while IFS= read -r log; do
      echo "--- ${failure_titles[$i]:-$(basename "$log")}:"
      cat "$log"
    done < <(compgen -G "${failure_logs[$i]}" || true)
  done
}

# usage: fail MESSAGE
# The test has failed: the words and the logs, and exit status 1.
fail() {
  report_failure "$1" >&2
  exit 1
}

# usage: fail_case MESSAGE
# The case has failed, and the test goes on with its next one; failures counts
# them, and end_of_cases ends the test by them.
fail_case() {
  report_failure "$1" >&2
  failures=$((failures + 1))
}

# Exit status 1 when a case failed, 0 when none did.
end_of_cases() {
  [ "$failures" -eq 0 ] || exit 1
  exit 0
}
