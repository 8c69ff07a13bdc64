#!/bin/sh
# Renders the program's icons at the freedesktop sizes from their SVG drawings. The PNGs are
# kept in the repository, so that a build needs no converter; run this after changing a drawing
# (needs rsvg-convert, Debian package librsvg2-bin).
set -e
cd "$(dirname "$0")"
for icon in zudirevivav quelmo; do
  for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$size"
    rsvg-convert -w "$size" -h "$size" "$icon.svg" -o "$size/$icon.png"
  done
done
