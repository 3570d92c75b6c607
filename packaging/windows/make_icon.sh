#!/usr/bin/env bash
# Makes tessaly.ico (16 to 48 pixels) from the program's icon drawing, packaging/tessaly.svg.
# The icon is committed, so the build needs no image tools; run this after changing the drawing.
# Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
convert -background none -density 384 ../tessaly.svg -define icon:auto-resize=48,32,24,16 tessaly.ico
