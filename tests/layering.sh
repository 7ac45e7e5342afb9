#!/usr/bin/env bash
# Which folder may include which: each engine folder includes only what its row of the
# README's layout table allows (math always), no engine folders include each other round a
# cycle, the engine never includes the game, and each outside library is included only by
# the one engine folder that wraps it.
set -u
root=${1:-$(dirname "$0")/..}
readme="$(cd "$root" && pwd)/README.md"
cd "$root/src" || exit 2
status=0
fail() { echo "layering: $1"; status=1; }

# file-glob  forbidden-include-regex  why
check() {
  local where=$1 pattern=$2 why=$3 hits
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" $where 2>/dev/null)
  [ -n "$hits" ] && fail "$why:"$'\n'"$hits"
}

# The engine folder a source file or an include path belongs to: engine/kits/fire -> kits,
# engine/render/gl -> render/gl, engine/core -> core.
folder_of() {
  case $1 in
    engine/render/gl/*) echo render/gl ;;
    engine/*/*) local f=${1#engine/}; echo "${f%%/*}" ;;
  esac
}

# Rows of the table: | `src/engine/NAME` | what | allowed, comma separated |
declare -A allowed
while IFS='|' read -r _ name _ may _; do
  name=$(echo "$name" | sed -nE 's/^ *`src\/engine\/([a-z/]+)` *$/\1/p')
  [ -n "$name" ] || continue
  may=$(echo "$may" | sed -E 's/\([^)]*\)//g; s/nothing else//; s/,/ /g')
  allowed[$name]=" math $(echo $may) "
done <"$readme"
[ ${#allowed[@]} -gt 0 ] || fail "no engine rows in the layout table of $readme"

# Every include edge between engine folders, once.
edges=$(grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"engine/[a-z/]+/' engine \
  | sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"/ /' | while read -r file inc; do
      from=$(folder_of "$file"); to=$(folder_of "$inc")
      [ -n "$from" ] && [ -n "$to" ] && [ "$from" != "$to" ] && echo "$from $to"
    done | sort -u)

for d in $(find engine -name '*.cpp' -o -name '*.h' | while read -r f; do folder_of "$f"; done | sort -u); do
  [ -n "${allowed[$d]+x}" ] || fail "src/engine/$d has no row in the layout table of README.md"
done
while read -r from to; do
  [ -n "$from" ] || continue
  [ -n "${allowed[$from]+x}" ] || continue
  case "${allowed[$from]}" in *" $to "*) ;; *)
    fail "engine/$from includes engine/$to, which its row of the layout table does not allow:"$'\n'"$(
      grep -rnE "#[[:space:]]*include[[:space:]]*\"engine/$to/" "engine/$from" | head -5)" ;;
  esac
done <<<"$edges"
if [ -n "$edges" ] && ! echo "$edges" | tsort >/dev/null 2>&1; then
  fail "engine folders include each other round a cycle:"$'\n'"$(echo "$edges" | tsort 2>&1 >/dev/null)"
fi

game="state gameplay hero enemies frontend services"
check engine "state/|gameplay/|hero/|enemies/|frontend/|services/|autoplay/|app/" "the engine includes game or program code"
check "$game" "autoplay/|app/" "game code includes the bot or the program"
check autoplay "app/" "the bot includes the program"

# Outside libraries, each behind its own engine folder.
not_in() { # folder-to-allow pattern why
  local allow=$1 pattern=$2 why=$3 d
  for d in engine/* $game autoplay app; do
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
