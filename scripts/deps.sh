#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, when missing;
# given package names, those instead.
set -euo pipefail
packages=(cmake ninja-build g++ lld clang libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev libtomlplusplus-dev nlohmann-json3-dev qt6-base-dev
          qt6-base-dev-tools qt6-serialport-dev libgl-dev
          qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
          xvfb xauth fonts-dejavu-core dpkg-dev file
          at-spi2-core dbus-daemon dbus-bin python3-pyatspi gir1.2-atspi-2.0)
if (($#)); then packages=("$@"); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
