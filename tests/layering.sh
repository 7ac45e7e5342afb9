#!/usr/bin/env bash
# Which folder may include which: the engine never includes the game, and each outside
# library is included only by the one engine folder that wraps it.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root/src" || exit 2
status=0
fail() { echo "layering: $1"; status=1; }

# file-glob  forbidden-include-regex  why
check() {
  local where=$1 pattern=$2 why=$3 hits
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" $where 2>/dev/null)
  [ -n "$hits" ] && fail "$why:"$'\n'"$hits"
}

game="state gameplay hero enemies frontend services"
check engine "state/|gameplay/|hero/|enemies/|frontend/|services/|app/" "the engine includes game or program code"
check "$game" "app/" "game code includes the program"

# Outside libraries, each behind its own engine folder.
not_in() { # folder-to-allow pattern why
  local allow=$1 pattern=$2 why=$3 d
  for d in engine/* $game app; do
    [ -d "$d" ] || continue
    case " $allow " in *" $d "*) continue ;; esac
    check "$d" "$pattern" "$why outside $allow"
  done
}
not_in "engine/platform" "SDL" "SDL"
not_in "engine/render engine/platform" "epoxy/|GL/" "OpenGL"
not_in "engine/physics" "bullet/|btBulletDynamicsCommon|LinearMath/|BulletCollision/|BulletDynamics/" "Bullet"
not_in "engine/navigation" "recastnavigation/|Recast\.h|Detour" "Recast/Detour"
not_in "engine/storage" "sqlite3\.h" "SQLite"
not_in "engine/net" "curl/" "curl"

[ $status -eq 0 ] && echo "layering: ok"
exit $status
