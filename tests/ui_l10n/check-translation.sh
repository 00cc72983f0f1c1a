#!/usr/bin/env bash
# Fails when the German translation is not complete: lupdate, run on the windows'
# sources into a copy of the .ts, finds a text the file lacks or an entry left
# unfinished, or drops an entry that no source holds any more; or lrelease would leave
# an entry out of the compiled translation. scripts/update-translations.sh mends the
# first three (then fill the new entries); the real file is never touched here.
set -euo pipefail
root="$1"
lrelease="${2:-/usr/lib/qt6/bin/lrelease}"
ts="$root/src/ui/translations/brimsel_de.ts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/brimsel_de.ts"
"$root/scripts/update-translations.sh" "$work/brimsel_de.ts"

failed=0
entries() { grep -c '<message' "$1"; }
if [ "$(entries "$ts")" -ne "$(entries "$work/brimsel_de.ts")" ]; then
  echo "The sources hold $(entries "$work/brimsel_de.ts") texts, the translation $(entries "$ts"):" \
       "run scripts/update-translations.sh and translate the new entries."
  failed=1
fi
if grep -q 'type="unfinished"' "$work/brimsel_de.ts"; then
  echo "Unfinished or missing entries:"
  grep -B2 'type="unfinished"' "$work/brimsel_de.ts" | grep '<source>' | sed 's/^ */  /'
  failed=1
fi
if grep -q 'type="vanished"\|type="obsolete"' "$ts"; then
  echo "Entries that no source holds stand in the translation: run scripts/update-translations.sh."
  failed=1
fi
out="$("$lrelease" "$work/brimsel_de.ts" -qm "$work/brimsel_de.qm" 2>&1)"
expected="$(entries "$work/brimsel_de.ts")"
if ! grep -q "Generated $expected translation(s) ($expected finished and 0 unfinished)" <<<"$out" ||
   grep -qi "ignored\|warning\|error" <<<"$out"; then
  echo "lrelease would not take every entry:"
  echo "$out"
  failed=1
fi
exit "$failed"
