#!/usr/bin/env bash
# Installs the Debian packages that are missing:
#   ./scripts/deps.sh --run    what the workbench needs to build and start (scripts/run.sh)
#   ./scripts/deps.sh          that and the test toolchain: GoogleTest, Google Benchmark,
#                              the sanitizers' clang, the package tools and lintian, the
#                              display and the screen reader's bus for the window tests
#   ./scripts/deps.sh --web    what the browser edition needs (scripts/web.sh): emscripten
#                              for the core in WebAssembly, node for the page (npm comes
#                              with it, or as Debian's npm where it does not),
#                              Chromium for its browser tests
#   ./scripts/deps.sh PKG...   the packages named
set -euo pipefail
run_packages=(cmake ninja-build g++ libtomlplusplus-dev nlohmann-json3-dev
              qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
              qt6-tools-dev qt6-l10n-tools qt6-translations-l10n)
test_packages=(lld clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
               xvfb xauth fonts-dejavu-core dpkg-dev file
               lintian desktop-file-utils appstream mandoc srecord
               at-spi2-core dbus-daemon dbus-bin python3-pyatspi gir1.2-atspi-2.0)
web_packages=(cmake ninja-build emscripten nodejs chromium googletest
              libtomlplusplus-dev nlohmann-json3-dev)
if [ "${1:-}" = --run ]; then
  packages=("${run_packages[@]}")
elif [ "${1:-}" = --web ]; then
  packages=("${web_packages[@]}")
elif (($#)); then
  packages=("$@")
else
  packages=("${run_packages[@]}" "${test_packages[@]}" "${web_packages[@]}")
fi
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
