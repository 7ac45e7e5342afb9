# Sourced by ./play and ./test: installs the Debian packages the build needs and
# configures and builds one preset. Never downloads anything else.

ember_packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libbullet-dev librecast-dev
  libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core
  libgl1-mesa-dri libegl1
)
# The fuzz preset's compiler and libFuzzer (tools/fuzz).
ember_fuzz_packages=(clang libclang-rt-14-dev)

# Debian package names that dpkg reports as installed.
ember_missing_packages() {
  local want=("$@") missing=() p
  for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

ember_install() {
  local missing
  missing=$(ember_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || return 1
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing || return 1
  else
    echo "missing packages; install them with:"
    echo "  sudo apt-get install -y --no-install-recommends $missing"
    return 1
  fi
}

ember_build() {
  local preset=$1
  cmake --preset "$preset" >/dev/null || return 1
  cmake --build --preset "$preset" -j "$(nproc)"
}
