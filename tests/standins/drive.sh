#!/usr/bin/env bash
# A drive letter of the test prefix mapped to a directory, so that a test can run a
# program from the root of a drive as from a floppy.
# Usage: drive.sh map LETTER DIR | drive.sh unmap LETTER DIR
set -u
prefix=${WINEPREFIX:-${INSTALLER_BUILD_DIR:-.}/wineprefix}
link="$prefix/dosdevices/$2:"
case $1 in
  map)
    rm -rf "$3" && mkdir -p "$3"
    [ -d "$prefix/dosdevices" ] && ln -sfn "$3" "$link" || echo "no drive $2: no prefix at $prefix" >&2
    ;;
  unmap)
    [ -L "$link" ] && rm -f "$link"
    rm -rf "$3"
    ;;
esac
exit 0
