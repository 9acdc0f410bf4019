#!/usr/bin/env bash
# What relaycardctl --help names, its man page (as man shows it) and its bash
# completion name alike: each command of the usage is a heading of its own
# line in the man page's COMMANDS, and each option is in its OPTIONS or
# SYNOPSIS and offered by the completion.
# usage: help_against_man_page_test.sh RELAYCARDCTL MAN_PAGE COMPLETION_FILE
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=../support/test_script.sh
source "$here/../support/test_script.sh"
take_arguments ctl man_page completion -- "$@"
command -v man >/dev/null || { echo "man is not installed"; exit 77; }

shown=$(MANWIDTH=200 man -l "$man_page" 2>/dev/null | col -b)
help=$("$ctl" --help)

# "  count [--from N] [--frames K]  the counting pattern, ..." -> "count [--from N] [--frames K]"
mapfile -t commands < <(sed -nE 's/^  ([a-z].*[^ ])  +[a-z].*$/\1/p' <<<"$help")
[ "${#commands[@]}" -eq 7 ] || fail "--help names ${#commands[@]} command lines, not the 7 verbs: ${commands[*]}"
commands_section=$(sed -n '/^COMMANDS$/,/^OPTIONS$/p' <<<"$shown")
# A heading: the line begins with it, and a short one has its text beside it.
heads_a_line() {
  awk -v head="       $1" 'index($0, head) == 1 && (length($0) == length(head) || substr($0, length(head) + 1, 1) == " ") { found = 1 }
    END { exit !found }' <<<"$commands_section"
}
for command in "${commands[@]}"; do
  heads_a_line "$command" || fail "the man page's COMMANDS has no line headed \"$command\" (from --help)"
done
echo "the ${#commands[@]} command lines of --help head the man page's COMMANDS: ${commands[*]}"

options=$(grep -oE -- '--[a-z]+' <<<"$help" | sort -u)
source_text=$(cat "$completion")
for option in $options --help --version; do
  grep -qF -- "$option" <<<"$shown" || fail "the man page does not name $option"
  grep -qF -- "$option" <<<"$source_text" || fail "the completion does not offer $option"
done
echo "the options of --help, in the man page and the completion: ${options//$'\n'/ }"
