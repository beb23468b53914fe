#!/usr/bin/env bash
# Installs what the project needs on Debian 12, only what is missing (quick when all is there).
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-serialport-dev libqt6serialport6-dev
      xvfb xauth imagemagick fonts-dejavu-core)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
