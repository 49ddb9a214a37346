#!/usr/bin/env bash
# The program links no library that only later windows and commands use: the
# solver's, the workbook writer's and Qt Charts come with the modules loaded
# on their first use, so that a start does not load them.
# Usage: check_startup_links.sh PROGRAM
set -euo pipefail
dynamic=$(readelf -dW "$1")
status=0
for lib in libQt6Charts libCbc libClp libCoinUtils libOsi libxlsxwriter libminizip; do
  if [[ "$dynamic" == *"[$lib."* ]]; then
    echo "check_startup_links: $1 links $lib, which only a later window or command needs" >&2
    status=1
  fi
done
exit "$status"
