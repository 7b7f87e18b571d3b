#!/usr/bin/env bash
# Runs one golden case through zelko-replay and compares the transcript.
#
# A case file is a replay script with its expected output interleaved:
#   # text            a comment (the case's documentation)
#   @file NAME TEXT   before the run, TEXT and a line feed are appended to the
#                     file NAME of the run's fresh directory (no escapes)
#   = EVENT           an output line the script line above it produces
#   anything else     a script line of zelko-replay
# The case passes when `zelko-replay --transcript` run in a fresh directory
# prints exactly the case's script and "= " lines, in order.
#
# usage: run_golden.sh ZELKO_REPLAY CASE_FILE
set -euo pipefail
# The server's times are shown in local time: every case reads them in UTC.
export TZ=UTC

replay=$(realpath "$1")
case_file=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

while IFS= read -r line || [[ -n "$line" ]]; do
  [[ "$line" == "@file "* ]] || continue
  rest=${line#@file }
  name=${rest%% *}
  text=""
  [[ "$rest" == *" "* ]] && text=${rest#* }
  if [[ ! "$name" =~ ^[A-Za-z0-9._-]+$ ]]; then
    echo "bad file name in: $line" >&2
    exit 2
  fi
  printf '%s\n' "$text" >>"$work/$name"
done <"$case_file"

grep -v -e '^#' -e '^@' -e '^[[:space:]]*$' "$case_file" >"$work/expected" || true
status=0
(cd "$work" && "$replay" --transcript <"$case_file") >"$work/actual" || status=$?
if ! diff -u --label expected --label actual "$work/expected" "$work/actual"; then
  echo "golden case $(basename "$case_file") differs (lines with - expected, + actual)" >&2
  exit 1
fi
if ((status != 0)); then
  echo "zelko-replay exited with $status" >&2
  exit 1
fi
