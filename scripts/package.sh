#!/usr/bin/env bash
# Builds the Debian package of Tarvand, tarvand_VERSION_amd64.deb, in
# build/package/ (or $TARVAND_BUILD_DIR/package/) with CPack, prints its
# control fields and file list, and checks it with lintian: any error fails.
# scripts/test-package.sh then installs it on a clean Debian 12 root.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --packaging
dir="${TARVAND_BUILD_DIR:-build}"

# The package installs under /usr: Install.ini goes to /etc/tarvand. The same
# configure as scripts/build.sh, which keeps this prefix from then on.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${TARVAND_BUILD_TYPE:-RelWithDebInfo}" \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
scripts/build.sh --target Tarvand tarvandctl Downloader tv_home_files tv_package_files

version=$(sed -n 's/^project(Tarvand VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="$dir/package/tarvand_${version}_amd64.deb"
rm -f "$deb"
# Under the build lock, so that no build relinks a program while CPack copies it.
(cd "$dir" && flock /tmp/tarvand-build.lock cpack -G DEB --config CPackConfig.cmake >cpack.log) || {
  cat "$dir/cpack.log"
  exit 1
}
[ -f "$deb" ] || { echo "package.sh: CPack made no $deb" >&2; exit 1; }

echo "== $deb"
dpkg-deb --field "$deb" Package Version Architecture Section Installed-Size Depends Recommends
echo "== files"
dpkg-deb --contents "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }'
echo "== desktop entry and AppStream metainfo"
desktop-file-validate packaging/ir.tarvand.Tarvand.desktop
appstreamcli validate --no-net --explain "$dir/packaging/ir.tarvand.Tarvand.metainfo.xml"
echo "== lintian"
# Errors fail the package; warnings and notes are shown.
lintian_out=$(lintian --display-info --tag-display-limit 0 "$deb" 2>&1 || true)
[ -z "$lintian_out" ] || echo "$lintian_out"
errors=$(printf '%s\n' "$lintian_out" | grep -c '^E: ' || true)
warnings=$(printf '%s\n' "$lintian_out" | grep -c '^W: ' || true)
echo "lintian: $errors errors, $warnings warnings"
[ "$errors" -eq 0 ]
