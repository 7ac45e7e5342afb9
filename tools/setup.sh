# Sourced by ./play and ./test: installs the Debian packages the build needs and
# configures and builds one preset. Never downloads anything else.
#
# Progress goes to standard error: on a terminal one line that updates in place (the step
# count and what it is doing), elsewhere (CI logs) a line at every tenth of the steps. What
# the tools print is kept in build/logs/ and shown in full only when a step fails.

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

ember_logs=build/logs
# Set once something was installed, configured or built, so the caller can say when the
# game itself starts.
ember_worked=0

# Debian package names that dpkg reports as installed.
ember_missing_packages() {
  local want=("$@") missing=() p
  for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

# ember_status TEXT: a progress line, in place on a terminal.
ember_status() {
  if [ -t 2 ]; then
    local cols=${COLUMNS:-$(tput cols 2>/dev/null || echo 80)}
    printf '\r\033[K%s' "${1:0:$((cols - 1))}" >&2
  else
    printf '%s\n' "$1" >&2
  fi
}

# The progress line gives way to what follows.
ember_status_done() {
  [ -t 2 ] && printf '\r\033[K' >&2
  [ -n "${1:-}" ] && printf '%s\n' "$1" >&2
  return 0
}

# ember_progress PERCENT TEXT: progress of a step; off a terminal only at each tenth.
ember_tenth=-1
ember_progress() {
  if [ -t 2 ]; then
    ember_status "$2"
  elif [ $(($1 / 10)) -gt "$ember_tenth" ]; then
    ember_tenth=$(($1 / 10))
    ember_status "$2"
  fi
}

# ember_steps LABEL LOG: copies ninja's output from standard input into LOG and shows its
# step count "[n/total]" as progress.
ember_steps() {
  local label=$1 log=$2 line
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\ (.*)$ ]] || continue
    local n=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
    [ "$n" -gt 0 ] || continue  # ninja's own checks before the first step
    if [ -t 2 ]; then
      ember_status "$label [$n/$total] ${BASH_REMATCH[3]}"
    else
      ember_progress $((n * 100 / total)) "$label [$n/$total]"
    fi
  done
}

# ember_failed WHAT LOG: the whole output of a failed step, then why it stopped.
ember_failed() {
  ember_status_done
  echo "$1 failed; its output (also in $2):" >&2
  # Ninja's step lines are the progress already shown; everything else is the tools' own.
  grep -vE '^\[[0-9]+/[0-9]+\] ' "$2" >&2
  return 1
}

ember_install() {
  local missing
  missing=$(ember_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages; install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends $missing" >&2
    return 1
  fi
  ember_worked=1
  mkdir -p "$ember_logs"
  local log=$ember_logs/install.log count
  count=$(wc -w <<<"$missing")
  : >"$log"
  export DEBIAN_FRONTEND=noninteractive
  ember_status "installing $count packages: reading the package lists"
  apt-get update -qq >>"$log" 2>&1 || { ember_failed "apt-get update" "$log"; return 1; }
  # apt reports its progress on the descriptor named by APT::Status-Fd, as
  # "dlstatus:N:PERCENT:WHAT" and "pmstatus:PACKAGE:PERCENT:WHAT".
  local status
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends -o APT::Status-Fd=3 $missing \
    3>&1 >>"$log" 2>&1 | while IFS=: read -r kind _ percent what; do
      percent=${percent%%.*}
      [[ $percent =~ ^[0-9]+$ ]] || percent=0
      # Downloading, then unpacking and setting up: each counts from 0 again.
      [ "$kind" = "${before:-}" ] || ember_tenth=-1
      before=$kind
      case $kind in
        dlstatus) ember_progress "$percent" "installing $count packages: downloading $percent%" ;;
        pmstatus) ember_progress "$percent" "installing $count packages: $percent% $what" ;;
      esac
    done
  status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] || { ember_failed "apt-get install" "$log"; return 1; }
  ember_status_done "installed $count packages: $missing"
}

# ember_build PRESET [TARGET...]: configures (the first time) and builds the targets
# (all of them by default); quiet when there is nothing to do. EMBER_JOBS caps the
# compilers run at once (a shared machine); every core by default.
ember_build() {
  local preset=$1 log status start=$SECONDS targets=()
  shift
  [ $# -gt 0 ] && targets=(--target "$@")
  mkdir -p "$ember_logs"
  if [ ! -f "build/$preset/build.ninja" ]; then
    ember_worked=1
    log=$ember_logs/$preset-configure.log
    ember_status "$preset: configuring"
    cmake --preset "$preset" >"$log" 2>&1 || { ember_failed "configuring $preset" "$log"; return 1; }
  fi
  log=$ember_logs/$preset-build.log
  : >"$log"
  cmake --build --preset "$preset" -j "${EMBER_JOBS:-$(nproc)}" "${targets[@]}" 2>&1 | ember_steps "$preset: building" "$log"
  status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] || { ember_failed "building $preset" "$log"; return 1; }
  if ! grep -q '^ninja: no work to do' "$log"; then
    ember_worked=1
    ember_status_done "$preset: built in $((SECONDS - start)) s"
  fi
}
