#!/usr/bin/env bash
# Builds the program and makes the Debian package zelt-service_VERSION_amd64.deb in dist/;
# runs lintian on it when lintian is there. Prints the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(bash "$root/tools/build.sh")
mkdir -p "$root/dist"
(cd "$root/dist" && cpack -G DEB --config "$dir/CPackConfig.cmake" -B "$root/dist" >&2)
deb=$(ls -t "$root"/dist/zelt-service_*_*.deb | head -n 1)
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >&2
fi
echo "$deb"
