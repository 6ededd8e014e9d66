#!/usr/bin/env bash
# Renders the launcher's artwork from res/art/svg into the files the resource
# script embeds (res/art/png, res/art/bmp, res/art/icon). The rendered files are
# committed, so a build needs none of this; run it after changing an SVG.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert. The output is
# byte-for-byte reproducible: no timestamps or other metadata are written.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
svg=$root/res/art/svg
art=$root/res/art
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Options that keep ImageMagick from writing dates, comments and colour profiles.
clean=(-strip -define png:exclude-chunks=date,time +set date:create +set date:modify)

raster() { # <svg name> [width height] -> $tmp/<name>.png, RGBA as drawn
  local name=$1
  if [ $# -eq 3 ]; then
    rsvg-convert -w "$2" -h "$3" "$svg/$name.svg" -o "$tmp/$name-$2.png"
  else
    rsvg-convert "$svg/$name.svg" -o "$tmp/$name.png"
  fi
}

# A PNG with an alpha channel (colour type 6) whose alpha is only 0 or 255:
# the images are shown over a colour key or on displays that draw partial
# alpha over black, where soft edges would show a fringe. The kept edge pixels
# take their colour blended over the matte (the colour of the image's own outer
# edge), so that no stray colour of a half-covered pixel shows as a halo.
png_hard_alpha() { # <svg name> <output name> [matte colour]
  raster "$1"
  if [ $# -eq 3 ]; then
    convert "$tmp/$1.png" \( +clone -background "$3" -alpha remove -alpha off \) +swap \
      -compose CopyOpacity -composite -channel A -threshold 50% +channel "${clean[@]}" \
      -define png:color-type=6 -define png:bit-depth=8 "PNG32:$art/png/$2.png"
  else
    convert "$tmp/$1.png" -channel A -threshold 50% +channel "${clean[@]}" \
      -define png:color-type=6 -define png:bit-depth=8 "PNG32:$art/png/$2.png"
  fi
}

# An opaque PNG without an alpha channel (colour type 2).
png_opaque() { # <svg name> <output name>
  raster "$1"
  convert "$tmp/$1.png" -background black -alpha remove -alpha off "${clean[@]}" \
    -define png:color-type=2 -define png:bit-depth=8 "PNG24:$art/png/$2.png"
}

# A 24-bit bottom-up BMP (BITMAPINFOHEADER, no palette).
bmp24() { # <svg name> <output name>
  raster "$1"
  convert "$tmp/$1.png" -background black -alpha remove -alpha off -type TrueColor "${clean[@]}" \
    "BMP3:$art/bmp/$2.bmp"
}

# The labels are set in these fonts (Debian: fonts-wqy-microhei, fonts-dejavu-core);
# a missing one would silently fall back to another face.
for family in "WenQuanYi Micro Hei" "DejaVu Sans" "DejaVu Serif"; do
  fc-list ":family=$family" family | grep -q . || { echo "render-art: font \"$family\" is not installed" >&2; exit 1; }
done

mkdir -p "$art/png" "$art/bmp" "$art/icon"

png_hard_alpha login_face login_face '#05081a'  # 155
# The face is decoded while the launcher starts: stored with unfiltered rows it needs no
# unfiltering, and its flat areas compress better so.
python3 "$root/tools/png_unfiltered.py" "$art/png/login_face.png" "$art/png/login_face.png"
png_hard_alpha login_close login_close   # 160
png_hard_alpha login_min login_min       # 162

for name in boss_key close full_screen maximize minimize refresh server restore clear_cache \
            confirm_ok confirm_cancel; do  # 164 166 167 168 169 170 171 189 1000 175 176
  png_opaque "$name" "$name"
done

bmp24 title_bar title_bar          # 136
bmp24 title_image title_image      # 141
bmp24 confirm_back confirm_back    # 177
bmp24 clean_veil clean_veil        # 187

# Icon group 128: 16, 32 and 48 pixels, 32-bit with alpha.
for size in 16 32 48; do raster launcher_icon "$size" "$size"; done
convert "$tmp/launcher_icon-16.png" "$tmp/launcher_icon-32.png" "$tmp/launcher_icon-48.png" \
  "${clean[@]}" "ICO:$art/icon/launcher.ico"
