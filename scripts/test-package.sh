#!/usr/bin/env bash
# Installs the Debian package that scripts/package.sh made into a clean
# Debian 12 (bookworm) root made with debootstrap from this machine's Debian
# mirror, and uses it there as an office would: tarvandctl init-db, compose of
# the sample cheque to PDF and form; tarvand under xvfb-run on a 1366 × 768
# screen up to its login window; then apt-get remove must leave no file of the
# package but its configuration file, and purge not that one either, while
# the user's data folder stays. Prints one line per step and a summary.
# Needs root (debootstrap, chroot, mounts). Not part of scripts/test.sh.
#   scripts/test-package.sh [PACKAGE.deb]
# TARVAND_MIRROR overrides the mirror; TARVAND_KEEP_ROOT=1 keeps the root;
# TARVAND_SCREENSHOTS=FOLDER keeps the screen with the login window there
# (tarvand-login.xwd).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "test-package.sh: needs root (debootstrap, chroot)" >&2
  exit 2
fi
scripts/install-deps.sh --packaging

dir="${TARVAND_BUILD_DIR:-build}"
deb="${1:-$(ls -t "$dir"/package/tarvand_*_amd64.deb 2>/dev/null | head -n 1)}"
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "test-package.sh: no package; run scripts/package.sh first or name one" >&2
  exit 2
fi
deb=$(realpath "$deb")

# The Debian mirror and security mirror apt uses here (deb822 .sources or
# one-line .list files), else Debian's own.
apt_uris() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && cat "$f"
  done |
    sed -n -e 's/^URIs:[[:space:]]*//p' -e 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\).*/\2/p' |
    tr ' ' '\n' | sed '/^$/d'
}
mirror="${TARVAND_MIRROR:-$(apt_uris | grep -v security | grep '/debian/\?$' | head -n 1 || true)}"
mirror="${mirror:-http://deb.debian.org/debian}"
security="$(apt_uris | grep '/debian-security/\?$' | head -n 1 || true)"
security="${security:-http://deb.debian.org/debian-security}"

work=$(mktemp -d /var/tmp/tarvand-package-test.XXXXXX)
root="$work/root"
mkdir -m 755 "$root" # the new system's /: every user must reach /usr
log="$work/log"
: >"$log"
mounts=()
passed=0
failed=0
results=()

cleanup() {
  # Whatever still runs in the root was started by this script (Xvfb, tarvand).
  for p in /proc/[0-9]*; do
    if [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ]; then kill -9 "${p#/proc/}" 2>/dev/null || true; fi
  done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true; done
  if [ "${TARVAND_KEEP_ROOT:-0}" = 1 ]; then
    echo "root kept: $root"
  elif grep -q " $root/" /proc/mounts; then
    echo "test-package.sh: $root still has mounts; left in place" >&2
  elif [ "$failed" -eq 0 ]; then
    rm -rf --one-file-system "$work"
  else
    rm -rf --one-file-system "$root" # the log stays
  fi
}
trap cleanup EXIT

# step NAME FUNCTION: runs it, its output to the log, and prints one line of
# result. Inside an if, bash ignores set -e: each function chains its
# commands with && and returns at the first failure.
step() {
  local name="$1"
  shift
  echo "== $name" >>"$log"
  if "$@" >>"$log" 2>&1; then
    results+=("PASS  $name")
    passed=$((passed + 1))
  else
    results+=("FAIL  $name")
    failed=$((failed + 1))
  fi
  echo "${results[-1]}"
}
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
as_clerk() { in_root runuser -u clerk -- env HOME=/home/clerk USER=clerk "$@"; }

echo "package: $deb"
echo "mirror:  $mirror (security: $security)"
echo "root:    $root (log: $log)"

make_root() {
  debootstrap --variant=minbase bookworm "$root" "$mirror" &&
    printf 'deb %s bookworm main\ndeb %s bookworm-updates main\ndeb %s bookworm-security main\n' \
      "$mirror" "$mirror" "$security" >"$root/etc/apt/sources.list" &&
    cp /etc/resolv.conf "$root/etc/resolv.conf"
}
step "clean Debian 12 root (debootstrap --variant=minbase bookworm)" make_root
if [ "$failed" -eq 0 ]; then
  mount -t proc proc "$root/proc" && mounts+=("$root/proc")
  mount -t tmpfs -o mode=1777 shm "$root/dev/shm" && mounts+=("$root/dev/shm")
  prepare_root() { in_root apt-get update && in_root useradd --create-home --shell /bin/bash clerk; }
  step "apt-get update from the mirror, a user clerk" prepare_root
fi
if [ "$failed" -ne 0 ]; then
  tail -n 30 "$log"
  exit 1
fi

install_package() {
  cp "$deb" "$root/tmp/" &&
    in_root apt-get install -y --no-install-recommends "/tmp/$(basename "$deb")" &&
    in_root dpkg-query -L tarvand >"$work/files" &&
    in_root dpkg-query -W -f='${Conffiles}\n' tarvand | awk 'NF { print $1 }' >"$work/conffiles" &&
    grep -qx /usr/bin/tarvand "$work/files"
}
step "apt-get install ./$(basename "$deb") (its Depends only)" install_package

shipped_files() {
  local f
  for f in /usr/bin/tarvand /usr/bin/Tarvand /usr/bin/tarvandctl /usr/bin/tarvand-downloader \
    /usr/share/tarvand/Config.default.ini /usr/share/tarvand/alarm.wav /usr/share/tarvand/Help/index.htm \
    /usr/share/tarvand/translations/qtbase_fa.qm /etc/tarvand/Install.ini \
    /usr/share/applications/ir.tarvand.Tarvand.desktop /usr/share/metainfo/ir.tarvand.Tarvand.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/tarvand.svg /usr/share/icons/hicolor/48x48/apps/tarvand.png \
    /usr/share/man/man1/tarvandctl.1.gz /usr/share/doc/tarvand/copyright /usr/share/doc/tarvand/changelog.gz; do
    [ -e "$root$f" ] || { echo "missing: $f"; return 1; }
  done
  grep -qx /etc/tarvand/Install.ini "$work/conffiles"
}
step "installed layout (bin, share/tarvand, /etc/tarvand, menu, icons, man page)" shipped_files

home_folder() {
  local home
  home=$(as_clerk tarvandctl home) && echo "$home" && [ "$home" = /home/clerk/.local/share/Tarvand ]
}
step "tarvandctl home is the per-user data folder" home_folder

init_db() { as_clerk tarvandctl init-db /home/clerk/Cheek.mdb && [ -s "$root/home/clerk/Cheek.mdb" ]; }
step "tarvandctl init-db" init_db

is_pdf() { [ "$(head -c 5 "$root$1")" = "%PDF-" ]; }
compose_cheque() {
  as_clerk tarvandctl compose --db /home/clerk/Cheek.mdb --template "چک نمونه" --date 1405/10/01 \
    --payee "علي رضايي" --amount 12500000 --purpose "خريد کالا" --out /home/clerk/cheque.pdf &&
    is_pdf /home/clerk/cheque.pdf
}
step "tarvandctl compose of the sample cheque to PDF" compose_cheque

fill_form() {
  as_clerk tarvandctl form --db /home/clerk/Cheek.mdb --form RSP --field Date=1405/10/01 \
    --field M_A=12,500,000 --field Darvajh="علي رضايي" --field Babat="خريد کالا" --out /home/clerk/receipt.pdf &&
    is_pdf /home/clerk/receipt.pdf
}
step "tarvandctl form (cheque receipt) to PDF" fill_form

cat >"$root/tmp/login.sh" <<'LOGIN'
# Starts tarvand on this display and waits for its login window.
tarvand &
program=$!
for _ in $(seq 90); do
  if xwininfo -root -tree | grep -q '"ورود به برنامه"'; then
    sleep 3 # painted, and the splash screen's two seconds over
    xwd -root -silent -out /tmp/tarvand-login.xwd
    kill -0 "$program" || { echo "tarvand ended after its login window showed"; exit 1; }
    kill "$program"
    exit 0
  fi
  kill -0 "$program" 2>/dev/null || { echo "tarvand ended"; exit 1; }
  sleep 1
done
xwininfo -root -tree
kill "$program"
exit 1
LOGIN
gui_login() {
  # Tools of this test, not of the package: installed after it.
  in_root apt-get install -y --no-install-recommends xvfb xauth x11-utils x11-apps &&
    as_clerk xvfb-run -a -s "-screen 0 1366x768x24" sh /tmp/login.sh || return 1
  if [ -n "${TARVAND_SCREENSHOTS:-}" ]; then
    mkdir -p "$TARVAND_SCREENSHOTS" && cp "$root/tmp/tarvand-login.xwd" "$TARVAND_SCREENSHOTS/"
  fi
  local data=$root/home/clerk/.local/share/Tarvand f
  for f in Config.ini Date/Cheek.mdb Help/index.htm alarm.wav; do
    [ -e "$data/$f" ] || { echo "the data folder lacks $f"; return 1; }
  done
}
step "tarvand under xvfb-run at 1366x768 reaches its login window" gui_login

removed_clean() {
  in_root apt-get remove -y tarvand || return 1
  local f left=0
  while read -r f; do
    [ -n "$f" ] && [ "$f" != /. ] || continue
    grep -qx "$f" "$work/conffiles" && continue
    if [ -e "$root$f" ] && [ ! -d "$root$f" ] || [ -L "$root$f" ]; then echo "left: $f"; left=1; fi
  done <"$work/files"
  for d in /usr/share/tarvand /usr/share/doc/tarvand; do
    [ ! -e "$root$d" ] || { echo "left: $d"; left=1; }
  done
  [ -d "$root/home/clerk/.local/share/Tarvand/Date" ] || { echo "the user's data folder went"; left=1; }
  [ "$left" -eq 0 ]
}
step "apt-get remove leaves only /etc/tarvand/Install.ini and the user's data" removed_clean

purged_clean() {
  in_root apt-get purge -y tarvand || return 1
  [ ! -e "$root/etc/tarvand" ] || { echo "left: /etc/tarvand"; return 1; }
  ! in_root dpkg-query -W tarvand 2>/dev/null
}
step "apt-get purge removes /etc/tarvand" purged_clean

echo
echo "Package test of $(basename "$deb") on Debian 12 ($mirror):"
printf '  %s\n' "${results[@]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] || echo "log: $log"
[ "$failed" -eq 0 ]
