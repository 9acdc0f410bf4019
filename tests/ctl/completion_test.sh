#!/usr/bin/env bash
# relaycardctl's bash completion, loaded as bash-completion loads it, offers
# at each place of a command line what the program takes there.
# usage: completion_test.sh COMPLETION_FILE
# shellcheck disable=SC2154,SC2317  # take_arguments sets the variables it names; run_cases calls completion_case
set -euo pipefail
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=../support/test_script.sh
source "$here/../support/test_script.sh"
take_arguments completion -- "$@"
framework=/usr/share/bash-completion/bash_completion
[ -f "$framework" ] || { echo "bash-completion is not installed"; exit 77; }
# shellcheck disable=SC1090
source "$framework"
# shellcheck disable=SC1090
source "$completion"
# compopt works only inside a completion that bash itself started.
compopt() { :; }

# usage: completion_case LINE OFFERED
# LINE as typed up to the cursor; OFFERED what comes back, space-separated.
completion_case() {
  local line=$1 offered=$2
  begin_case "$line"
  COMP_LINE=$line
  COMP_POINT=${#line}
  # bash breaks words at spaces and at '='.
  read -ra COMP_WORDS <<<"${line//=/ = }"
  [[ $line != *" " ]] || COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _relaycardctl relaycardctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" || true
  [ "${COMPREPLY[*]}" = "$offered" ] || fail_case "offered \"${COMPREPLY[*]}\", not \"$offered\""
  return 0
}

run_cases completion_case 2 \
  "relaycardctl |set on off byte status pulse count" \
  "relaycardctl s|set status" \
  "relaycardctl set |1 2 3 none" \
  "relaycardctl --format=json on |1 2 3" \
  "relaycardctl off 1 |2 3" \
  "relaycardctl on 3 1 |2" \
  "relaycardctl set 2 |1 3" \
  "relaycardctl set none |" \
  "relaycardctl --format json set 1 2 3 |" \
  "relaycardctl pulse |1 2 3" \
  "relaycardctl pulse 2 |" \
  "relaycardctl byte |" \
  "relaycardctl --format=|text shell json" \
  "relaycardctl --format |text shell json" \
  "relaycardctl --wait 5s |set on off byte status pulse count" \
  "relaycardctl --f|--format=" \
  "relaycardctl count --fr|--from --frames" \
  "relaycardctl status --fr|"
end_of_cases
