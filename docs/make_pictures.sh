#!/usr/bin/env bash
# Writes the toolbar pictures docs/windows.md shows (docs/buttons/NNN.png), each
# button picture at twice its size, pixel for pixel, from resources/buttons.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for xpm in "$here"/../resources/buttons/5[0-9][0-9].xpm; do
  convert "$xpm" -scale 200% "$here/buttons/$(basename "${xpm%.xpm}").png"
done
