#!/usr/bin/env bash
# skin-preview --scale: the main window and the offer at 100 %, 150 % and 200 % come out at the
# scaled window sizes, and the listed rectangles of the close button scale with them.
#   SkinPreviewScales.sh SKIN-PREVIEW SKIN-FOLDER OUT-FOLDER
set -u
preview=$1 skin=$2 out=$3
mkdir -p "$out"
status=0
# The width and height in a PNG's header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
while read -r layout percent size close; do
  png=$out/${layout%.xml}-$percent.png
  listing=$("$preview" "$skin" "$layout" "$png" --scale "$percent") || { echo "$layout at $percent %: the preview failed"; status=1; continue; }
  got=$(png_size "$png")
  [ "$got" = "$size" ] || { echo "$layout at $percent %: $got, not $size"; status=1; }
  if [ "$close" != - ] && ! printf '%s\n' "$listing" | grep -q "Button \"system_close\" $close visible"; then
    echo "$layout at $percent %: the close button is not at $close"; status=1
  fi
done <<'CASES'
MainFrameWindow.xml 100 730x500 (663,32)-(693,56)
MainFrameWindow.xml 150 1095x750 (995,48)-(1040,84)
MainFrameWindow.xml 200 1460x1000 (1326,64)-(1386,112)
CouponWindow.xml 100 451x448 -
CouponWindow.xml 150 677x672 -
CouponWindow.xml 200 902x896 -
CASES
# A scale out of range is refused with the usage.
"$preview" "$skin" MainFrameWindow.xml "$out/refused.png" --scale 5 2>/dev/null && { echo "--scale 5 was taken"; status=1; }
exit $status
