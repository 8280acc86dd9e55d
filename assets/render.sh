#!/usr/bin/env bash
# Renders the pictures and draws the window icon into this folder:
#   title.jpg    768 x 512  a container ship at sea at dusk       (title.pov)
#   course1.jpg  800 x 600  a ship's bridge, looking ahead        (bridge.pov, view 1)
#   course2.jpg  752 x 600  a small vessel's wheelhouse           (wheelhouse.pov)
#   course3.jpg  435 x 280  a ship's bridge, looking across       (bridge.pov, view 2)
#   icon.ico, icon-32.png  the 16-colour window icon              (make_icon.py)
#   icon-16.png .. icon-256.png, icon.svg  the icon theme's sizes  (make_icon.py)
# The JPEGs are baseline, 3-component YCbCr, quality 85.
# Needs povray, ImageMagick 6 and python3. Usage: assets/render.sh [name...]
set -euo pipefail
cd "$(dirname "$0")"

povray=${POVRAY:-povray}
convert=${CONVERT:-convert-im6.q16}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Modest settings: light anti-aliasing, two threads at most.
render() {  # scene width height output [declares...]
  local scene=$1 w=$2 h=$3 out=$4; shift 4
  "$povray" +I"$scene" +O"$tmp/$out.png" +W"$w" +H"$h" +FN -D -V -GA +A0.3 +AM2 +R2 +WT2 "$@" \
    >"$tmp/$out.log" 2>&1 || { cat "$tmp/$out.log" >&2; exit 1; }
  "$convert" "$tmp/$out.png" -strip -colorspace sRGB -type TrueColor -interlace none \
    -sampling-factor 2x2,1x1,1x1 -quality 85 "$out.jpg"
  echo "$out.jpg"
}

names=("$@")
pick() { [ ${#names[@]} -eq 0 ] || [[ " ${names[*]} " == *" $1 "* ]]; }

pick title   && render title.pov      768 512 title
pick course1 && render bridge.pov     800 600 course1 Declare=View=1
pick course2 && render wheelhouse.pov 752 600 course2
pick course3 && render bridge.pov     435 280 course3 Declare=View=2
if pick icon; then
  python3 make_icon.py .
  echo "icon.ico icon-{16,22,24,32,48,64,128,256}.png icon.svg"
fi
