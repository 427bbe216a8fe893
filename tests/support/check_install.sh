#!/bin/sh
# cmake --install into a scratch prefix: the programs run from there, the manual lies where the
# help looks for it, and the desktop entry, icon and FITS file type are where a Linux desktop
# reads them and are accepted by its tools.
# usage: check_install.sh BUILD_DIR
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
cmake --install "$1" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
"$prefix/bin/zelvane-cli" --help >/dev/null || fail "installed zelvane-cli does not run"
[ -x "$prefix/bin/zelvane" ] || fail "zelvane not installed"
[ -f "$prefix/share/zelvane/help/index.html" ] || fail "manual not in share/zelvane/help"
desktop="$prefix/share/applications/zelvane.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
grep -q '^Exec=zelvane %f$' "$desktop" || fail "desktop entry does not start zelvane with a file"
grep -q '^MimeType=.*image/fits;' "$desktop" || fail "desktop entry does not take FITS files"
[ -f "$prefix/share/icons/hicolor/scalable/apps/zelvane.svg" ] || fail "no icon"
xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/zelvane.svg" || fail "icon is not XML"
# The shared MIME database built from the package file knows FITS by name and by content.
if command -v update-mime-database >/dev/null; then
    update-mime-database "$prefix/share/mime" || fail "update-mime-database refused the FITS type"
    grep -q '\*\.fits' "$prefix/share/mime/globs2" || fail "no *.fits glob in the database"
    grep -q 'SIMPLE' "$prefix/share/mime/magic" || fail "no FITS magic in the database"
else
    xmllint --noout "$prefix/share/mime/packages/zelvane-fits.xml" || fail "FITS type is not XML"
fi
if [ "$failures" -eq 0 ]; then echo "install: all passed"; exit 0; fi
exit 1
