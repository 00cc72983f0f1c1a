#!/usr/bin/env bash
# The AT-SPI walk (atspi_walk.py) in a D-Bus session and an X display of its own, with
# settings of its own. Exit 77 (skipped) only when the accessibility bus cannot start.
set -uo pipefail
program=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run dbus-run-session /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/deps.sh installs it)"; exit 77; }
done
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
# Compile writes the HEX file beside the source: a copy keeps the tree clean.
cp "$source" "$config/"
source=$config/$(basename "$source")
# The system's Python, which has the AT-SPI bindings (not one from PATH).
XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$config xvfb-run -a dbus-run-session -- bash -c '
  if ! /usr/bin/python3 -c "import pyatspi" 2>/dev/null; then
    echo "SKIP: no python3-pyatspi for /usr/bin/python3 (scripts/deps.sh installs it)"; exit 77
  fi
  if ! /usr/bin/python3 -c "import pyatspi; pyatspi.Registry.getDesktop(0).childCount" 2>/dev/null; then
    echo "SKIP: the AT-SPI accessibility bus does not start here"; exit 77
  fi
  exec /usr/bin/python3 "$0" "$1" "$2"' "$here/atspi_walk.py" "$program" "$source" 2>&1 |
  grep -v -e "^dbus-daemon" -e "SpiRegistry daemon"
exit "${PIPESTATUS[0]}"
