#!/usr/bin/env bash
# Installs what the project needs on Debian 12, only what is missing (quick when all is there).
# Every name is a real package (a virtual one never shows as installed and would make
# every run call apt-get).
set -euo pipefail
pkgs=(
  # build and GUI
  g++ cmake ninja-build ccache pkg-config python3 qt6-base-dev qt6-serialport-dev
  qt6-charts-dev libqt6opengl6-dev
  # translations: Qt's own Russian texts, our .ts compiled at build time
  qt6-translations-l10n qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools
  # virtual display, screenshots, fonts, a window manager for placement
  xvfb xauth imagemagick fonts-dejavu-core openbox
  # fuzzing, tracing what reaches the port
  clang libclang-rt-14-dev strace
  # lines behind a TCP serial server, PDF checks
  ser2net poppler-utils
  # install rules, manuals, desktop entry, package
  scdoc librsvg2-bin desktop-file-utils appstream lintian dpkg-dev fakeroot file
  # history and journal (SQLite through Qt SQL), MQTT gateway and its test broker,
  # the build's own picture
  libqt6sql6-sqlite sqlite3 mosquitto mosquitto-clients libmosquitto-dev graphviz
  # throwaway certificates of the gateway's TLS tests
  openssl
)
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
