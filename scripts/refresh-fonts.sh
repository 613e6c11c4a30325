#!/usr/bin/env bash
# Copies the interface face, Vazirmatn (SIL Open Font Licence), from the npm
# package `vazirmatn` into resources/fonts, where the build compiles it into
# the screens: every desktop then shows the same Persian letters. Run it to
# move to another version of the face.
set -euo pipefail
cd "$(dirname "$0")/.."
version="${1:-33.0.3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack "vazirmatn@$version" >/dev/null && tar xzf "vazirmatn-$version.tgz")
for face in Regular Bold; do
  cp "$work/package/fonts/ttf/Vazirmatn-$face.ttf" resources/fonts/
done
cp "$work/package/OFL.txt" resources/fonts/Vazirmatn-OFL.txt
echo "Vazirmatn $version" >resources/fonts/VERSION
