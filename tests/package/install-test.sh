#!/usr/bin/env bash
# Installs the Debian packages with apt-get, as on a lab machine: first brimsel-cli
# alone, which must bring no Qt (a grading server has no X stack), then brimsel, the
# workbench, which depends on it. Starts both programs from PATH with --version
# (without a display), checks that the packages hold the menu entry, the source file
# type, the icons, the metainfo, the man pages, the help, the browser edition's site,
# the copyright files and the changelog, and removes the packages again, on a failure too. Before that, lintian
# (no error or warning; the pedantic and informational findings are shown),
# desktop-file-validate, appstreamcli and mandoc -Tlint check them, each where it is
# installed.
#
# Installing is left out where it would touch what is there: a brimsel package already
# installed (or its configuration left), a file of the packages already present, a
# program of the same name on PATH, or no root and no sudo without a password. The
# packages are then unpacked into a throwaway folder and checked there instead.
#
#   tests/package/install-test.sh build/brimsel_0.2.0_amd64.deb
# (brimsel-cli_0.2.0_amd64.deb is taken from beside it).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DEB" >&2; exit 2; }
deb=$(realpath "$1")
started=$(date +%s)
package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
[ "$package" = brimsel ] || { echo "$1 is no package brimsel" >&2; exit 2; }
cli_deb=$(dirname "$deb")/brimsel-cli_${version}_${arch}.deb
work=$(mktemp -d)
installed=no
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

fail() {
  echo "package test: $*" >&2
  exit 1
}
[ -f "$cli_deb" ] || fail "no $cli_deb beside $deb"
packages=(brimsel-cli brimsel)
remove() {
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 \
    "${packages[@]}" >>"$work/apt.log" 2>&1
}
finish() {
  if [ "$installed" = yes ]; then remove || cat "$work/apt.log" >&2; fi
  rm -rf "$work"
}
trap finish EXIT
apt_install() { # DEB-FILE
  # apt-get reads the file as its own user: a copy in a folder that user can read.
  cp "$1" "$work/"
  chmod 644 "$work/$(basename "$1")"
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "$work/$(basename "$1")" >>"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get install $(basename "$1") failed"; }
}

# A newer build is a newer version: every build before this scheme was 0.1.
dpkg --compare-versions "$version" gt 0.1 || fail "version $version is not above 0.1"
[ "$(dpkg-deb -f "$cli_deb" Version)" = "$version" ] || fail "brimsel-cli's version is not $version"
# The window's package needs the command-line tool of its own version.
grep -qF "brimsel-cli (= $version)" <<<"$(dpkg-deb -f "$deb" Depends)" ||
  fail "brimsel does not depend on brimsel-cli (= $version)"
# brimsel-cli needs no Qt, nor anything that brings Qt or X along.
cli_depends=$(dpkg-deb -f "$cli_deb" Depends | sed 's/([^)]*)//g; s/[,|]/ /g')
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances $cli_depends 2>/dev/null | grep -v '^ ' | sort -u)
[ -n "$closure" ] || fail "apt-cache knows none of brimsel-cli's dependencies: $cli_depends"
if grep -Ei '^(libqt|qt6|libx11|libxcb|libgl)' <<<"$closure"; then
  fail "brimsel-cli brings the packages above"
fi

# lintian: no error and no warning; the findings below that level are shown.
if command -v lintian >/dev/null; then
  status=0
  lintian --fail-on error,warning --pedantic --display-info --display-experimental \
    "$cli_deb" "$deb" >"$work/lintian.log" 2>&1 || status=$?
  grep -v '^running with root privileges' "$work/lintian.log" | sed 's/^/lintian: /' || true
  [ "$status" -eq 0 ] || fail "lintian found errors or warnings (or failed: exit $status)"
else
  echo "lintian is not installed: not run"
fi

# The packages' files, as /usr/bin/brimsel, and whether installing here is safe.
for d in "$cli_deb" "$deb"; do
  dpkg-deb -c "$d" | awk '{print substr($6, 2)}' | sed 's:/$::' | grep .
done >"$work/files"
dpkg-deb -c "$cli_deb" | awk '{print substr($6, 2)}' | sed 's:/$::' | grep . >"$work/cli-files"
unsafe=""
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ -z "$status" ] || [ "$status" = not-installed ] || unsafe="$p is $status here"
done
while read -r f; do
  if [ -e "$f" ] && [ ! -d "$f" ]; then unsafe="$f is there already"; fi
done <"$work/files"
for program in brimsel brimsel-cli; do
  if command -v "$program" >/dev/null; then unsafe="$(command -v "$program") is on PATH"; fi
done
if [ -n "$sudo_cmd" ] && ! sudo -n true 2>/dev/null; then unsafe="no root and no sudo"; fi

if [ -z "$unsafe" ]; then
  chmod 755 "$work"
  echo "Installing $(basename "$cli_deb") alone with apt-get"
  installed=yes
  before=$(dpkg-query -W -f='${Package}\n' | sort)
  apt_install "$cli_deb"
  brought=$(comm -13 <(echo "$before") <(dpkg-query -W -f='${Package}\n' | sort))
  if grep -Ei '^(libqt|qt6|libx11|libxcb|libgl)' <<<"$brought"; then
    fail "installing brimsel-cli brought the packages above"
  fi
  [ "$(env -u DISPLAY brimsel-cli --version)" = "brimsel-cli $version" ] ||
    fail "brimsel-cli alone does not start"
  [ ! -e /usr/bin/brimsel ] || fail "brimsel-cli installed /usr/bin/brimsel"
  echo "Installing $(basename "$deb") with apt-get"
  apt_install "$deb"
  root=""
else
  echo "Not installing ($unsafe): checking the packages unpacked in $work/root"
  dpkg-deb -x "$cli_deb" "$work/root"
  [ ! -e "$work/root/usr/bin/brimsel" ] || fail "brimsel-cli holds usr/bin/brimsel"
  dpkg-deb -x "$deb" "$work/root"
  root=$work/root
  export PATH=$root/usr/bin:$PATH
fi
# The command-line tool links no Qt.
if readelf -d "$root/usr/bin/brimsel-cli" | grep -i 'NEEDED.*\(Qt\|libX\|libGL\)'; then
  fail "brimsel-cli links the libraries above"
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
  /usr/share/brimsel/examples/counter.s /usr/share/metainfo/org.example.brimsel.metainfo.xml \
  /usr/share/doc-base/brimsel-help /usr/share/doc/brimsel/copyright \
  /usr/share/doc/brimsel/changelog.gz /usr/share/doc/brimsel-cli/copyright \
  /usr/share/doc/brimsel-cli/changelog.gz; do
  grep -qx "$f" "$work/files" || fail "the packages hold no $f"
  [ -s "$root$f" ] || fail "$root$f is missing or empty"
done
# The command-line tool's package holds what a grading server needs.
for f in /usr/bin/brimsel-cli /usr/share/man/man1/brimsel-cli.1.gz \
  /usr/share/bash-completion/completions/brimsel-cli \
  /usr/share/brimsel/examples/exercises/led-counter/tests.toml; do
  grep -qx "$f" "$work/cli-files" || fail "brimsel-cli holds no $f"
done
# Each changelog begins with this version; the copyright files are machine-readable
# and name the licences of what the packages carry.
for p in "${packages[@]}"; do
  top=$(zcat "$root/usr/share/doc/$p/changelog.gz" | dpkg-parsechangelog -l - -S Version)
  [ "$top" = "$version" ] || fail "$p's changelog begins with $top, not $version"
  copyright=$root/usr/share/doc/$p/copyright
  head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$p's copyright file is not machine-readable"
  grep -qx 'Copyright: The Brimsel authors' "$copyright" || fail "$p's copyright names no Brimsel authors"
  for licence in Expat; do
    grep -qx "License: $licence" "$copyright" || fail "$p's copyright has no licence $licence"
  done
done
grep -qx 'License: LGPL-3' "$root/usr/share/doc/brimsel/copyright" || fail "brimsel's copyright names no LGPL-3"
! grep -q 'LGPL' "$root/usr/share/doc/brimsel-cli/copyright" || fail "brimsel-cli's copyright names Qt's licence"
# The menu entry, the metainfo and the file type pass their validators, German included.
desktop=$root/usr/share/applications/brimsel.desktop
grep -q '^Comment\[de\]=' "$desktop" || fail "the menu entry has no German comment"
grep -q '<comment xml:lang="de">' "$root/usr/share/mime/packages/brimsel.xml" ||
  fail "the file type has no German comment"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate --no-hints "$desktop" || fail "desktop-file-validate found faults"
else
  echo "desktop-file-validate is not installed: not run"
fi
# The man pages as installed pass mandoc's lint (no error, no warning).
if command -v mandoc >/dev/null; then
  for page in brimsel brimsel-cli; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | mandoc -Tlint -W warning ||
      fail "mandoc -Tlint finds fault with $page.1"
  done
fi
metainfo=$root/usr/share/metainfo/org.example.brimsel.metainfo.xml
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate failed"; }
else
  echo "appstreamcli is not installed: not run"
fi
grep -q "<launchable type=\"desktop-id\">brimsel.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch brimsel.desktop"
# The menu entry starts the installed program, with its icon, for the file type that
# the package defines.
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
# The browser edition's site for a teacher's web server: the page, the core's module,
# the service worker, and every file the service worker keeps for use offline.
web=/usr/share/brimsel/web
for f in $web/index.html $web/sw.js $web/app/main.js $web/core/brimsel_core.mjs \
  $web/core/brimsel_core.wasm $web/help/hosting.html $web/help/de/hosting.html; do
  grep -qx "$f" "$work/files" || fail "the packages hold no $f"
  [ -s "$root$f" ] || fail "$root$f is missing or empty"
done
kept=$(head -n 1 "$root$web/sw.js" | sed -n 's/.*SITE_FILES = \[\(.*\)\];$/\1/p' | tr ',' '\n' | tr -d '"')
grep -qx index.html <<<"$kept" || fail "the site's service worker does not keep index.html"
for f in $kept; do
  [ -f "$root$web/$f" ] || fail "the site's service worker keeps $f, which is not installed"
done
[ "$(find "$root$web" -type f | wc -l)" -eq $(($(wc -l <<<"$kept") + 1)) ] ||
  fail "the installed site holds files that its service worker does not keep"

# Each man page is a page of its section, and brimsel-cli's synopsis has a line for
# every command that its --help lists (".B brimsel\-cli asm"; the options --help and
# --version are no commands).
zcat "$root/usr/share/man/man1/brimsel.1.gz" | grep -q '^\.TH BRIMSEL 1 ' || fail "brimsel.1 has no .TH"
cli_page=$(zcat "$root/usr/share/man/man1/brimsel-cli.1.gz")
grep -q '^\.TH BRIMSEL-CLI 1 ' <<<"$cli_page" || fail "brimsel-cli.1 has no .TH"
for command in $(brimsel-cli --help | sed -n 's/^  brimsel-cli \([a-z][^ ]*\).*/\1/p'); do
  grep -qxF ".B brimsel\\-cli ${command//-/\\-}" <<<"$cli_page" ||
    fail "the man page brimsel-cli.1 does not show brimsel-cli $command"
done

if [ "$installed" = yes ]; then
  remove || { cat "$work/apt.log" >&2; fail "apt-get purge failed"; }
  installed=no
  while read -r f; do
    [ -d "$f" ] || [ ! -e "$f" ] || fail "$f is left after the packages were removed"
  done <"$work/files"
  echo "Installed, checked and removed brimsel-cli and brimsel $version ($(du -k "$cli_deb" | cut -f1) KB and $(du -k "$deb" | cut -f1) KB) in $(($(date +%s) - started)) s"
else
  echo "Checked brimsel-cli and brimsel $version unpacked ($(du -k "$cli_deb" | cut -f1) KB and $(du -k "$deb" | cut -f1) KB) in $(($(date +%s) - started)) s"
fi
