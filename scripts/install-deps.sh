#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and running Tarvand
# needs. Idempotent: does nothing when all of them are present.
# --packaging adds what scripts/package.sh and scripts/test-package.sh use
# (CPack's dpkg-shlibdeps, the icon renderer, the checkers, debootstrap).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite libqt6sql6-psql
  postgresql postgresql-common
  qt6-multimedia-dev libqt6multimedia6 qt6-translations-l10n
  libsodium-dev libzip-dev mdbtools-dev libsqlite3-dev libbenchmark-dev libharfbuzz-dev
  fonts-noto-core fonts-farsiweb fonts-sil-awami-nastaliq fonts-dejavu-core fontconfig
  xvfb xauth poppler-utils qpdf tzdata libcairo2-dev
  clang-14 libclang-rt-14-dev
  libqt6svg6 breeze-icon-theme
  libxlsxwriter-dev libxlsxwriter4 qt6-charts-dev libqt6charts6 libqt6opengl6-dev python3-openpyxl
  libcurl4-openssl-dev libfreexl-dev
)
if [ "${1:-}" = "--packaging" ]; then
  packages+=(dpkg-dev librsvg2-bin desktop-file-utils appstream lintian debootstrap debian-archive-keyring)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
