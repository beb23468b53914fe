#!/usr/bin/env bash
# Makes the Debian package from the build tree BUILD, unpacks it into a scratch root with
# dpkg -x and runs the installed programs from there; lintian, when present, must find no
# error. Exit 77 (skipped) only when dpkg-deb is missing.
set -euo pipefail
build=$1 version=$2
if ! command -v dpkg-deb >/dev/null; then
  echo "SKIP: dpkg-deb is not installed (Debian's dpkg); the package cannot be made" >&2
  exit 77
fi
work=$(mktemp -d)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null)
deb="$work/out/zelt-service_${version}_amd64.deb"
[ -f "$deb" ] || { echo "FAIL: no $deb"; ls "$work/out"; exit 1; }

# Dependencies found from the binaries, plus what is loaded at run time.
depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6core6 libqt6widgets6 libqt6serialport6 libc6 qt6-qpa-plugins qt6-translations-l10n; do
  grep -q "$need" <<<"$depends" || { echo "FAIL: Depends lacks $need: $depends"; exit 1; }
done

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/zelt-service usr/bin/zelt-cli usr/bin/zelt-sim usr/bin/zelt-gateway \
         lib/systemd/system/zelt-gateway.service etc/zelt-gateway/zelt-gateway.ini \
         usr/share/man/man1/zelt-gateway.1.gz \
         usr/share/zelt-service/demo-line.json \
         usr/share/applications/ru.zelt.service.desktop \
         usr/share/metainfo/ru.zelt.service.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/zelt-service.svg \
         usr/share/icons/hicolor/48x48/apps/zelt-service.png \
         usr/share/man/man1/zelt-service.1.gz usr/share/man/man1/zelt-cli.1.gz usr/share/man/man1/zelt-sim.1.gz \
         usr/share/doc/zelt-service/copyright usr/share/doc/zelt-service/changelog.gz; do
  [ -e "$root/$f" ] || { echo "FAIL: the package lacks /$f"; exit 1; }
done
# Nothing outside /usr but the gateway's unit and example configuration (no build paths, no
# files the install rules do not name).
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr ! -name etc ! -name lib)
[ -z "$outside" ] || { echo "FAIL: files outside /usr: $outside"; exit 1; }
# The example configuration is a conffile (an upgrade keeps the administrator's edits) and
# checks good; the unit runs the gateway as a service of its own.
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx "/etc/zelt-gateway/zelt-gateway.ini" \
  || { echo "FAIL: the example configuration is no conffile"; exit 1; }
"$root/usr/bin/zelt-gateway" --check --config "$root/etc/zelt-gateway/zelt-gateway.ini" >/dev/null \
  || { echo "FAIL: the example configuration does not check"; exit 1; }
for key in DynamicUser=yes SupplementaryGroups=dialout StateDirectory=zelt-gateway Restart=on-failure; do
  grep -qx "$key" "$root/lib/systemd/system/zelt-gateway.service" || { echo "FAIL: the unit lacks $key"; exit 1; }
done
"$root/usr/bin/zelt-gateway" --version | grep -q "^zelt-gateway $version" || { echo "FAIL: zelt-gateway --version"; exit 1; }

"$root/usr/bin/zelt-cli" --help | grep -q "Usage: zelt-cli" || { echo "FAIL: zelt-cli --help"; exit 1; }
"$root/usr/bin/zelt-cli" --version | grep -q "^zelt-cli $version" || { echo "FAIL: zelt-cli --version"; exit 1; }
"$root/usr/bin/zelt-service" --version | grep -q "^zelt-service $version" || { echo "FAIL: zelt-service --version"; exit 1; }
for prog in zelt-service zelt-cli zelt-sim zelt-gateway; do
  zcat "$root/usr/share/man/man1/$prog.1.gz" | grep -q "^\.TH \"$prog\" \"1\"" || { echo "FAIL: manual page of $prog"; exit 1; }
done

# The installed simulator serves the installed demo line; zelt-cli reads device 1 from it.
"$root/usr/bin/zelt-sim" --no-pace "$root/usr/share/zelt-service/demo-line.json" >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
pty=$(head -n 1 "$work/sim.out")
[ -n "$pty" ] || { echo "FAIL: zelt-sim gave no port"; exit 1; }
"$root/usr/bin/zelt-cli" read --port "$pty" --device 1 --parity N >"$work/read.out" \
  || { echo "FAIL: zelt-cli read"; cat "$work/read.out"; exit 1; }
grep -q "KORA" "$work/read.out" || { echo "FAIL: device 1 read"; cat "$work/read.out"; exit 1; }

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || { echo "FAIL: lintian reports errors"; exit 1; }
fi
echo "ok: $deb"
