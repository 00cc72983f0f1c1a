#!/usr/bin/env bash
# Installs the Debian package DEB with apt-get, as on a lab machine, starts both
# programs from PATH with --version (without a display), checks that the package
# holds the menu entry, the source file type, the icons, the man pages and the help,
# and removes the package again, on a failure too.
#
# Installing is left out where it would touch what is there: a brimsel package already
# installed (or its configuration left), a file of the package already present, a
# program of the same name on PATH, or no root and no sudo without a password. The
# package is then unpacked into a throwaway folder and checked there instead.
#
#   tests/package/install-test.sh build/brimsel_0.1_amd64.deb
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DEB" >&2; exit 2; }
deb=$(realpath "$1")
started=$(date +%s)
package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
work=$(mktemp -d)
installed=no
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

fail() {
  echo "package test: $*" >&2
  exit 1
}
remove() {
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 \
    "$package" >>"$work/apt.log" 2>&1
}
finish() {
  if [ "$installed" = yes ]; then remove || cat "$work/apt.log" >&2; fi
  rm -rf "$work"
}
trap finish EXIT

# The package's files, as /usr/bin/brimsel, and whether installing here is safe.
dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' | sed 's:/$::' | grep . >"$work/files"
unsafe=""
status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] || unsafe="$package is $status here"
while read -r f; do
  if [ -e "$f" ] && [ ! -d "$f" ]; then unsafe="$f is there already"; fi
done <"$work/files"
for program in brimsel brimsel-cli; do
  if command -v "$program" >/dev/null; then unsafe="$(command -v "$program") is on PATH"; fi
done
if [ -n "$sudo_cmd" ] && ! sudo -n true 2>/dev/null; then unsafe="no root and no sudo"; fi

if [ -z "$unsafe" ]; then
  echo "Installing $(basename "$deb") with apt-get"
  # apt-get reads the file as its own user: a copy in a folder that user can read.
  chmod 755 "$work"
  cp "$deb" "$work/"
  chmod 644 "$work/$(basename "$deb")"
  installed=yes
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "$work/$(basename "$deb")" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
  root=""
else
  echo "Not installing ($unsafe): checking the package unpacked in $work/root"
  dpkg-deb -x "$deb" "$work/root"
  root=$work/root
  export PATH=$root/usr/bin:$PATH
fi

# Both programs from PATH, with no display to connect to.
for program in brimsel-cli:"brimsel-cli $version" brimsel:"Brimsel $version"; do
  name=${program%%:*}
  expected=${program#*:}
  [ "$(command -v "$name")" = "$root/usr/bin/$name" ] ||
    fail "$name on PATH is $(command -v "$name"), not $root/usr/bin/$name"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$name" --version) ||
    fail "$name --version exited with $?"
  [ "$out" = "$expected" ] || fail "$name --version printed \"$out\", not \"$expected\""
done

# What the desktop, man and the help need, in the package and in place.
for f in /usr/share/applications/brimsel.desktop /usr/share/mime/packages/brimsel.xml \
  /usr/share/icons/hicolor/scalable/apps/brimsel.svg /usr/share/icons/hicolor/48x48/apps/brimsel.png \
  /usr/share/icons/hicolor/256x256/apps/brimsel.png /usr/share/man/man1/brimsel.1.gz \
  /usr/share/man/man1/brimsel-cli.1.gz /usr/share/doc/brimsel/help/index.html \
  /usr/share/brimsel/examples/counter.s; do
  grep -qx "$f" "$work/files" || fail "the package holds no $f"
  [ -s "$root$f" ] || fail "$root$f is missing or empty"
done
# The menu entry starts the installed program, with its icon, for the file type that
# the package defines.
desktop=$root/usr/share/applications/brimsel.desktop
exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ "$(command -v "$exec")" = "$root/usr/bin/$exec" ] || fail "the menu entry starts \"$exec\""
grep -qx "Icon=brimsel" "$desktop" || fail "the menu entry's icon is not brimsel"
mime=$(sed -n 's/^MimeType=\([^;]*\);.*/\1/p' "$desktop")
grep -q "<mime-type type=\"$mime\"" "$root/usr/share/mime/packages/brimsel.xml" ||
  fail "the file type $mime of the menu entry is not defined in brimsel.xml"
# Every page and picture the help pages link to is installed beside them.
help=$root/usr/share/doc/brimsel/help
for link in $(grep -oh '\(href\|src\)="[^":#]*' "$help"/*.html | sed 's/.*="//' | sort -u); do
  [ -f "$help/$link" ] || fail "the help links to $link, which is not installed"
done
# Each man page is a page of its section, and brimsel-cli's synopsis has a line for
# every command that its --help lists (".B brimsel\-cli asm").
zcat "$root/usr/share/man/man1/brimsel.1.gz" | grep -q '^\.TH BRIMSEL 1 ' || fail "brimsel.1 has no .TH"
cli_page=$(zcat "$root/usr/share/man/man1/brimsel-cli.1.gz")
grep -q '^\.TH BRIMSEL-CLI 1 ' <<<"$cli_page" || fail "brimsel-cli.1 has no .TH"
for command in $(brimsel-cli --help | sed -n 's/^  brimsel-cli \([^ ]*\).*/\1/p'); do
  grep -qxF ".B brimsel\\-cli ${command//-/\\-}" <<<"$cli_page" ||
    fail "the man page brimsel-cli.1 does not show brimsel-cli $command"
done

if [ "$installed" = yes ]; then
  remove || { cat "$work/apt.log" >&2; fail "apt-get purge failed"; }
  installed=no
  for f in /usr/bin/brimsel /usr/bin/brimsel-cli /usr/share/applications/brimsel.desktop; do
    [ ! -e "$f" ] || fail "$f is left after the package was removed"
  done
  echo "Installed, checked and removed $package $version ($(du -k "$deb" | cut -f1) KB) in $(($(date +%s) - started)) s"
else
  echo "Checked $package $version unpacked ($(du -k "$deb" | cut -f1) KB) in $(($(date +%s) - started)) s"
fi
