#!/usr/bin/env bash
# small_drive.sh mount|unmount FOLDER: a 4 MiB file system (tmpfs) at FOLDER
# for the disk-full case; "mounted" inside it says it is there. Where this
# machine allows no mount the folder stays empty and the case is skipped.
set -u
action=$1 folder=$2
case $action in
  mount)
    mkdir -p "$folder"
    mountpoint -q "$folder" && umount "$folder" 2>/dev/null
    if mount -t tmpfs -o size=4m,mode=0777 tmpfs "$folder" 2>/dev/null; then
      echo "a small file system for the disk-full case" >"$folder/mounted"
    else
      rm -f "$folder/mounted"
      echo "no small file system could be mounted at $folder: the disk-full case is skipped"
    fi
    ;;
  unmount)
    mountpoint -q "$folder" && umount "$folder"
    ;;
esac
exit 0
