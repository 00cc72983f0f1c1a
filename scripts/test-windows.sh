#!/usr/bin/env bash
# Cross-builds the window-free part of Brimsel for 64-bit Windows and runs its tests
# under Wine: the core (machine, assembler, run loop), the link library with the
# Windows serial lines, the test cases and grading (toml++ and nlohmann-json, header
# only, from the build machine's headers), brimsel-cli, and their GoogleTest suites,
# plus a comparison of the Windows brimsel-cli with the Linux one on every example
# and exercise. The window is not built
# here (Debian has no Qt for MinGW); README.md says how to build it on Windows.
#
# Installs MinGW-w64 and Wine from Debian's packages when they are missing (as root,
# or with sudo). Everything goes to build-windows/: the Linux brimsel-cli in native/,
# the Windows build in mingw/, and Wine's own files in wineprefix/; at the end the
# tested brimsel-cli.exe (stripped, with its version resource), the examples, a README
# for Windows users and the licences go into brimsel-cli-VERSION-windows.zip. No display is needed: the programs are console programs.
# JOBS sets the number of parallel jobs (default: one for each processor).
#
# With --examples only brimsel-cli.exe is built (into mingw-cli/, without the test
# suites) and compared with the Linux brimsel-cli by tests/windows/examples-match.sh;
# no zip. That is the Windows step of scripts/test.sh, which names its own Linux
# brimsel-cli in BRIMSEL_NATIVE_CLI (otherwise one is built as above). With
# --examples --build-only brimsel-cli.exe is only built, which test.sh does beside its
# other tests before the comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
jobs=${JOBS:-$(nproc)}
examples_only=false
build_only=false
case "${1:-} ${2:-}" in
  " ") ;;
  "--examples ") examples_only=true ;;
  "--examples --build-only") examples_only=true build_only=true ;;
  *)
    echo "usage: $0 [--examples [--build-only]]" >&2
    exit 2
    ;;
esac

if $examples_only; then
  ./scripts/deps.sh cmake ninja-build g++ g++-mingw-w64-x86-64-posix wine wine64 \
    libtomlplusplus-dev nlohmann-json3-dev
else
  ./scripts/deps.sh cmake ninja-build g++ googletest g++-mingw-w64-x86-64-posix wine wine64 \
    libtomlplusplus-dev nlohmann-json3-dev
fi

if $examples_only; then
  echo "== Windows brimsel-cli (MinGW-w64)"
  # Without debug information, which nothing here reads: a third less time.
  cmake -S . -B "$out/mingw-cli" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DBRIMSEL_CORE_ONLY=ON \
    -DBRIMSEL_TESTS=OFF -DBRIMSEL_BENCH=OFF >/dev/null
  cmake --build "$out/mingw-cli" -j "$jobs" --target brimsel-cli
  $build_only && exit 0
fi

# Wine, quiet and on its own: its prefix (the Windows folders and registry) in the
# build folder, no debug output, no window, and no offer to fetch Mono or Gecko.
export WINEPREFIX=$out/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
# One Wine server for the whole run, started before any Windows program and kept
# until the script ends. Without it each program starts a server of its own that ends
# a moment after the program, and a test that ctest starts beside the others can meet
# one that is just ending ("wine client error:0: recvmsg: Connection reset by peer").
# A server left by an earlier run of this prefix is ended first.
echo "== Wine server and prefix"
wineserver --kill 2>/dev/null || true
wineserver --persistent
trap 'wineserver --kill 2>/dev/null || true' EXIT
# The first program makes or updates the prefix and returns when it is ready.
wine wineboot --init >"$out/wineboot.log" 2>&1 || {
  cat "$out/wineboot.log"
  exit 1
}

native_cli=${BRIMSEL_NATIVE_CLI:-}
if [ -z "$native_cli" ]; then
  echo "== Linux brimsel-cli, to compare with"
  cmake -S . -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMSEL_CORE_ONLY=ON \
    -DBRIMSEL_TESTS=OFF -DBRIMSEL_BENCH=OFF >/dev/null
  cmake --build "$out/native" -j "$jobs" --target brimsel-cli
  native_cli=$out/native/src/cli/brimsel-cli
fi
native_cli=$(realpath "$native_cli")

if $examples_only; then
  echo "== the Windows brimsel-cli under Wine against the Linux one"
  compare() {
    bash tests/windows/examples-match.sh "$native_cli" "$out/mingw-cli/src/cli/brimsel-cli.exe" \
      "$(command -v wine)" "$root/examples" "$out/mingw-cli/examples"
  }
  # A Windows program that fails to start under Wine (see below) gets one more run.
  compare || { echo "== once more" && compare; }
  exit 0
fi

echo "== Windows build (MinGW-w64)"
cmake -S . -B "$out/mingw" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DBRIMSEL_CORE_ONLY=ON \
  -DBRIMSEL_BENCH=OFF -DBRIMSEL_GTEST_SOURCE_DIR=/usr/src/googletest \
  -DBRIMSEL_NATIVE_CLI="$native_cli" >/dev/null
cmake --build "$out/mingw" -j "$jobs"

echo "== Windows tests under Wine"
export CTEST_OUTPUT_ON_FAILURE=1
# Under Wine a Windows program now and then fails to start: wine ends at once with
# exit code 1 and no output, or CreateProcess fails in a test that starts brimsel-cli.
# With the one server above that happened in 5 of 41 runs of all the tests here, each
# time in another test, which passed when run again. The tests that fail are run once more,
# on their own; the script fails when one fails again.
if ! ctest --test-dir "$out/mingw" -j "$jobs" --timeout 300; then
  echo "== The failed tests once more: $(tr '\n' ' ' <"$out/mingw/Testing/Temporary/LastTestsFailed.log")"
  ctest --test-dir "$out/mingw" --rerun-failed --timeout 300
fi

# The tested brimsel-cli.exe for Windows users: a zip with the program (without its
# debug sections), the DLLs it needs beyond Windows' own (none while it is linked
# statically), the examples, a README and the licences with CR LF line ends for
# Notepad: Brimsel's, and those of the libraries linked into the program (toml++,
# nlohmann-json, MinGW-w64's runtime with winpthreads, GCC's runtime and C++ library)
# as Debian's packages of them state them.
echo "== Zip for Windows users"
version=$("$native_cli" --version | sed 's/^brimsel-cli //')
zip=$out/brimsel-cli-$version-windows.zip
stage=$out/zip/brimsel-cli
rm -rf "$out/zip" "$out"/brimsel-cli-*windows.zip
mkdir -p "$stage/examples" "$stage/licenses"
x86_64-w64-mingw32-strip -o "$stage/brimsel-cli.exe" "$out/mingw/src/cli/brimsel-cli.exe"
for dll in $(x86_64-w64-mingw32-objdump -p "$stage/brimsel-cli.exe" | sed -n 's/^\s*DLL Name: //p'); do
  found=$(find /usr/lib/gcc/x86_64-w64-mingw32 /usr/x86_64-w64-mingw32/lib -iname "$dll" 2>/dev/null | head -1)
  if [ -n "$found" ]; then cp "$found" "$stage/"; fi
done
(cd examples && find . \( -name '*.s' -o -name '*.HEX' -o -name '*.toml' -o -name '*.md' \) \
  -exec cp --parents {} "$stage/examples/" \;)
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
sed "s/@VERSION@/$version/" packaging/windows/README.txt >"$out/zip/README.txt"
crlf "$out/zip/README.txt" "$stage/README.txt"
crlf LICENSE "$stage/LICENSE.txt"
for licence in toml++:libtomlplusplus-dev nlohmann-json:nlohmann-json3-dev \
  mingw-w64-runtime:mingw-w64-x86-64-dev gcc-runtime:gcc-mingw-w64-base; do
  copyright=/usr/share/doc/${licence#*:}/copyright
  [ -f "$copyright" ] || { echo "no $copyright for the licence of ${licence%%:*}" >&2; exit 1; }
  crlf "$copyright" "$stage/licenses/${licence%%:*}.txt"
done
# The same bytes from the same sources: the files' dates are the commit's.
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
find "$out/zip/brimsel-cli" -exec touch -h -d "@$epoch" {} +
(cd "$out/zip" && cmake -E tar cf "$zip" --format=zip \
  --mtime="$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S UTC')" brimsel-cli)
# The program unpacked from the zip starts, shows its version, assembles an example,
# and tests and grades an exercise; it has no debug sections and carries its version
# resource.
check=$out/zip/check
mkdir -p "$check"
(cd "$check" && cmake -E tar xf "$zip")
exe=$check/brimsel-cli/brimsel-cli.exe
[ "$(wine "$exe" --version | tr -d '\r')" = "brimsel-cli $version" ] ||
  { echo "the zip's brimsel-cli.exe is not version $version" >&2; exit 1; }
(cd "$check/brimsel-cli" && wine brimsel-cli.exe asm examples\\multiply.s) | tr -d '\r' | grep -q "bytes"
exercise='examples\exercises\led-counter'
(cd "$check/brimsel-cli" && wine brimsel-cli.exe test "$exercise\starter.s" "$exercise\tests.toml" || true) |
  tr -d '\r' | grep -qx "[0-9]* of [0-9]* passed"
(cd "$check/brimsel-cli" && wine brimsel-cli.exe grade "$exercise" "$exercise\tests.toml") |
  tr -d '\r' | grep -q "^1 submissions\?, "
if x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.debug'; then
  echo "the zip's brimsel-cli.exe has debug sections" >&2
  exit 1
fi
strings -el "$exe" | grep -qx "$version" ||
  { echo "the zip's brimsel-cli.exe has no version resource of $version" >&2; exit 1; }
for f in README.txt LICENSE.txt licenses/toml++.txt licenses/nlohmann-json.txt; do
  [ -s "$check/brimsel-cli/$f" ] || { echo "the zip holds no $f" >&2; exit 1; }
done
echo "$zip ($(du -k "$zip" | cut -f1) KB; brimsel-cli.exe $(du -k "$exe" | cut -f1) KB stripped," \
  "$(du -k "$out/mingw/src/cli/brimsel-cli.exe" | cut -f1) KB before)"
