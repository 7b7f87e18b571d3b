#!/usr/bin/env bash
# A chosen command that the replay tool cannot find is refused: the tool
# says why and what to write instead, on standard error and as an event, and
# exits with 2. One case a row: the script line, a tab, the message. A
# command's number, as recordings made by earlier versions write it, is
# still taken.
#
# usage: run_refusals.sh ZELKO_REPLAY
set -euo pipefail

replay=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
hint='give a name of the command registry ("kick", "server options") or a number'
failed=0
while IFS=$'\t' read -r line message; do
  status=0
  (cd "$work" && printf '@connected\n%s\n' "$line" | "$replay") >"$work/out" 2>"$work/err" || status=$?
  expected="error line 2: $message"
  if ((status != 2)) || ! grep -qxF "$expected" "$work/out" ||
    ! grep -qxF "zelko-replay: $expected" "$work/err"; then
    echo "\"$line\": expected exit 2 and \"$expected\"; got exit $status and:" >&2
    cat "$work/out" "$work/err" >&2
    failed=1
  fi
done <<ROWS
! * frobnicate bob	no command is named by "frobnicate bob": $hint
! * kickbob	no command is named by "kickbob": $hint
! * listed window 10	no command is named by "listed window 10": $hint
! * listed window	no command is named by "listed window": $hint
! * 	no command chosen after the window
! *	no command chosen after the window
! * 99999	no command has the number 99999
! * 1234567	no command has the number 1234567
! * 3851	no command has the number 3851
ROWS
if ! (cd "$work" && printf '@connected\n! * 104\n' | "$replay") | grep -qxF 'dialog ABOUTDLG'; then
  echo '"! * 104": expected the About dialog, a recording number still taken' >&2
  failed=1
fi
exit "$failed"
