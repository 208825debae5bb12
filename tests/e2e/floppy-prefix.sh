#!/usr/bin/env bash
# Runs the end-to-end test cases of the floppy-disk set in a private prefix copy whose
# drive A: is a 1.44 MB disk: each disk is a tmpfs of its own, which fills up as a
# floppy does, and drive A: points at the disk "in the drive". A disk changer swaps
# the disks when a test asks: the test writes the number of the disk it wants into
# the file "insert" of the changer's directory, the changer points the drive at that
# disk and deletes the request. Disk 0 asks for blank disks again, disk 1 in the
# drive. A program still running from a disk keeps its file there, as Windows keeps
# it in memory. Without mounted disks the cases skip, except as root (CI), where a
# mount that fails is an error.
# Usage: floppy-prefix.sh FILTER PROGRAM.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 2 ]; then
  echo "usage: floppy-prefix.sh FILTER PROGRAM.exe" >&2
  exit 2
fi
filter=$1 program=$2
disks=4
work=$(mktemp -d)
mkdir -p "$work/disks"
changer_pid=
cleanup() {
  [ -n "$changer_pid" ] && kill "$changer_pid" 2>/dev/null || true
  for d in "$work"/disks/*; do umount "$d" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

insert() {  # points the drive at disk $1
  ln -sfn "disks/$1" "$work/drive.new"
  mv -T "$work/drive.new" "$work/drive"
}

changer() {
  set +e
  shopt -s nullglob dotglob
  local wanted d
  while :; do
    if [ -f "$work/insert" ]; then
      wanted=$(tr -dc '0-9' <"$work/insert")
      if [ "$wanted" = 0 ]; then
        for d in "$work"/disks/*; do rm -rf "${d:?}"/*; done
        insert 1
      elif [ -n "$wanted" ] && [ -d "$work/disks/$wanted" ]; then
        insert "$wanted"
      fi
      rm -f "$work/insert"
    fi
    sleep 0.05
  done
}

mounted=1
for n in $(seq 1 $disks); do
  mkdir -p "$work/disks/$n"
  mount -t tmpfs -o size=1440k tmpfs "$work/disks/$n" 2>/dev/null || mounted=0
done
if [ $mounted -eq 1 ]; then
  insert 1
  changer &
  changer_pid=$!
  export PRIVATE_PREFIX_DRIVE_A=$work/drive NORVANE_FLOPPY_DIR=$work
elif [ "$(id -u)" -eq 0 ]; then
  # As root (CI) the disks can be mounted: a failure is an error, not a skip.
  echo "floppy-prefix.sh: no tmpfs could be mounted as root" >&2
  exit 1
else
  echo "floppy-prefix.sh: no tmpfs could be mounted; the cases skip" >&2
fi
"$here/private-prefix.sh" default "$filter" "$program"
