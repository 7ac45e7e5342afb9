#!/usr/bin/env bash
# cmake --install into a temporary prefix, then the installed program run from another
# folder: it reads the assets it was installed with (not the source tree's) and keeps its
# data in the user's XDG data folder.
set -u
build=${1:?usage: install.sh BUILD_DIR}
prefix=$(mktemp -d) elsewhere=$(mktemp -d)
trap 'rm -rf "$prefix" "$elsewhere"' EXIT
fail() { echo "install: $1"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$elsewhere/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$elsewhere/install.log")"
for f in bin/embercity share/embercity/assets/config/scenes.json \
         share/applications/embercity.desktop share/icons/hicolor/256x256/apps/embercity.png; do
  [ -f "$prefix/$f" ] || fail "$f was not installed"
done
entry=$prefix/share/applications/embercity.desktop
grep -qx "Exec=$prefix/bin/embercity" "$entry" || fail "the desktop entry does not start $prefix/bin/embercity"
grep -qx "Icon=$prefix/share/icons/hicolor/256x256/apps/embercity.png" "$entry" ||
  fail "the desktop entry does not name the installed icon"

cd "$elsewhere" || exit 1
mkdir home
run() { env -u XDG_DATA_HOME HOME="$elsewhere/home" "$prefix/bin/embercity" --headless --seconds 1 "$@"; }
run >out.txt 2>err.txt || fail "the installed program failed: $(cat err.txt)"
[ -f home/.local/share/embercity/settings.db ] || fail "no settings in the user's data folder"
# Without its scene the installed copy fails, naming the installed assets.
rm "$prefix/share/embercity/assets/scenes/Splash.json"
run >out.txt 2>err.txt && fail "the installed program ran without its own launch scene"
grep -qF "$prefix/share/embercity/assets/scenes" err.txt ||
  fail "the installed program did not read its own assets: $(cat err.txt)"
exit 0
