#!/usr/bin/env bash
# Copies the Breeze icons the program shows from the installed theme
# (breeze-icon-theme, see install-deps.sh) into resources/icons/breeze, where
# the build compiles them into the program: it looks the same on any desktop,
# whatever icon theme that desktop uses, or none. Run it after adding a name.
set -euo pipefail
cd "$(dirname "$0")/.."
src=/usr/share/icons/breeze
dst=resources/icons/breeze

names=(
  # main window toolbar
  documentation window-minimize cloud-download network-connect server-database application-exit
  # feature buttons of the main window's tabs
  document-edit document-print view-financial-transfer-reconcile wallet-open
  mail-receive view-bank view-list-text view-financial-account-cash
  document-export document-import configure backup document-revert archive-extract
  kdeconnect mail-send office-report help-whatsthis help-contents help-about
  # the designer's justification buttons
  format-justify-right format-justify-center format-justify-left
  # the forms' preview
  printer zoom-in zoom-out zoom-fit-width zoom-fit-page window-close
  # the message screens
  edit-find view-refresh go-previous go-next document-save
  # the update offer
  dialog-question dialog-warning
  # the report designer's toolbar
  edit-undo edit-redo insert-text draw-line insert-image edit-delete document-properties
  # the database path's chooser
  document-open
  # the shared-database dialog
  network-server
  # the Sayad reminder strip
  view-filter
)

rm -rf "$dst/22" "$dst/32"
mkdir -p "$dst/22" "$dst/32"
for n in "${names[@]}"; do
  for size in 22 32; do
    # Any context (actions, places, apps, ...); -L copies the file a link names.
    f=$(find "$src" -path "*/$size/$n.svg" | sort | head -n 1)
    [ -n "$f" ] && cp -L "$f" "$dst/$size/$n.svg"
  done
  [ -e "$dst/22/$n.svg" ] || [ -e "$dst/32/$n.svg" ] || { echo "no Breeze icon named $n" >&2; exit 1; }
done
cp /usr/share/common-licenses/LGPL-3 "$dst/COPYING.LIB"
cp /usr/share/common-licenses/GPL-3 "$dst/COPYING"
