#!/usr/bin/env bash
# Rewrites the expected ("= ") lines of golden cases from what zelko-replay
# prints now, keeping their comments, set-up and script lines in place. For
# a new case write the comments and script lines, run this, and read the
# result: it is the test's expectation only once you agree with every line.
#
# usage: update_golden.sh ZELKO_REPLAY CASE_FILE...
set -euo pipefail
# The server's times are shown in local time: every case reads them in UTC.
export TZ=UTC

replay=$(realpath "$1")
shift
for case_file in "$@"; do
  [[ "$(basename "$case_file")" == CMakeLists.txt ]] && continue
  case_file=$(realpath "$case_file")
  work=$(mktemp -d)
  while IFS= read -r line || [[ -n "$line" ]]; do
    [[ "$line" == "@file "* ]] || continue
    rest=${line#@file }
    name=${rest%% *}
    text=""
    [[ "$rest" == *" "* ]] && text=${rest#* }
    printf '%s\n' "$text" >>"$work/$name"
  done <"$case_file"
  (cd "$work" && "$replay" --transcript <"$case_file") >"$work/actual" || true
  # Events after the n-th script line of the transcript go after the n-th
  # script line of the case; those before the first go before it.
  awk -v transcript="$work/actual" '
    BEGIN {
      group = 0
      while ((getline t < transcript) > 0) {
        if (substr(t, 1, 2) == "= ") events[group] = events[group] t "\n"
        else group++
      }
      script = 0
    }
    /^= / || $0 == "=" { next }
    /^#/ || /^@/ || /^[[:space:]]*$/ { print; next }
    {
      if (script == 0) printf "%s", events[0]
      script++
      print
      printf "%s", events[script]
    }
  ' "$case_file" >"$work/updated"
  mv "$work/updated" "$case_file"
  rm -rf "$work"
done
