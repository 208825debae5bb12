#!/usr/bin/env bash
# A small tmpfs on which the archive and engine tests run out of disk space for real.
# Usage: smalldisk.sh mount DIR SIZE | smalldisk.sh umount DIR
# Mounting needs root. Without root the directory is only made and the tests that
# need a full disk skip themselves; as root (CI runs as root) a mount that fails is
# an error, so that those tests are never skipped unseen.
set -u
dir=$2
case $1 in
  mount)
    mkdir -p "$dir"
    mountpoint -q "$dir" && umount "$dir"
    if ! mount -t tmpfs -o size="$3" tmpfs "$dir" 2>/dev/null; then
      if [ "$(id -u)" -eq 0 ]; then
        echo "smalldisk.sh: cannot mount a tmpfs of $3 at $dir as root" >&2
        exit 1
      fi
      echo "no small disk: mount failed" >&2
    fi
    ;;
  umount)
    mountpoint -q "$dir" && umount "$dir"
    ;;
esac
exit 0
