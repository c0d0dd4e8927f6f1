#!/bin/sh
# Runs a test program as the unprivileged user "nobody" when started as root,
# for whom file permissions do not hold; as anyone else, as it is.
#   as_unprivileged_user.sh PROGRAM [ARGUMENT...]
set -eu
program=$1
shift
if [ "$(id -u)" != 0 ]; then
  exec "$program" "$@"
fi
# A copy in a folder of its own, which that user can reach wherever the build lies.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/"
chmod 755 "$folder"
cd "$folder"
status=0
setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups -- \
  "$folder/$(basename "$program")" "$@" || status=$?
exit "$status"
