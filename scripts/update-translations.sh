#!/usr/bin/env bash
# Brings the German translation of the windows up to date with their texts in src/ui,
# src/workbench and src/qtmodel (the models under the windows):
# a new text comes in as an unfinished entry, a text no source holds any more goes,
# contexts stay sorted and each entry names its places relative to the .ts file. Fill
# the unfinished entries (Qt Linguist, or the file itself: <translation> elements with
# type="unfinished") and build; the test l10n_translation_complete fails while one is
# left. Given a .ts file, updates that one instead of src/ui/translations/brimsel_de.ts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
ts="$(realpath -m "${1:-$root/src/ui/translations/brimsel_de.ts}")"
lupdate="${LUPDATE:-/usr/lib/qt6/bin/lupdate}"
if [ ! -x "$lupdate" ]; then
  lupdate="$(command -v lupdate6 || command -v lupdate || true)"
fi
if [ -z "$lupdate" ]; then
  echo "lupdate not found: install qt6-l10n-tools (./scripts/deps.sh qt6-l10n-tools)" >&2
  exit 2
fi
cd "$root"
# -I src lets lupdate read the headers as the compiler does, so each text gets the
# context of its class (ui::TForm1), the one tr() looks it up in.
"$lupdate" -silent -I src -locations relative -no-obsolete -source-language en \
  -target-language de src/ui src/workbench src/qtmodel -ts "$ts"
