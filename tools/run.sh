#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on its built-in demo line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"
dir=$(bash "$root/tools/build.sh")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "zelt-service: no display here (DISPLAY is not set); run it on a desktop, or try: xvfb-run -a $dir/app/zelt-service --demo" >&2
  exit 1
fi
exec "$dir/app/zelt-service" --demo "$@"
