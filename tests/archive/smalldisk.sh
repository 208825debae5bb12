#!/usr/bin/env bash
# A small tmpfs on which the archive tests run out of disk space for real.
# Usage: smalldisk.sh mount DIR SIZE | smalldisk.sh umount DIR
# Mounting needs root; without it the directory is only made and the tests that
# need a full disk skip themselves.
set -u
dir=$2
case $1 in
  mount)
    mkdir -p "$dir"
    mountpoint -q "$dir" && umount "$dir"
    mount -t tmpfs -o size="$3" tmpfs "$dir" 2>/dev/null || echo "no small disk: mount failed" >&2
    ;;
  umount)
    mountpoint -q "$dir" && umount "$dir"
    ;;
esac
exit 0
