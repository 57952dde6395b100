# Sourced by test.sh and run.sh: installs the Debian packages the build and the tests need.
VC_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgif-dev zlib1g-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei
  libxcb1-dev libxcb-xtest0-dev libxcb-damage0-dev
  xvfb xauth xdotool x11-utils imagemagick icoutils
  clang libclang-rt-14-dev
)

vc_install_missing() {
  local missing=() p
  for p in "${VC_PACKAGES[@]}" "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# The source folder, wherever the caller stands.
VC_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Configures build/ and builds the named targets, or everything without a name.
vc_build() {
  # A compiler cache, where the machine has one, makes a rebuild in a fresh clone quick.
  local launcher=()
  command -v ccache >/dev/null 2>&1 &&
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$VC_ROOT" -B "$VC_ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  cmake --build "$VC_ROOT/build" "${targets[@]}"
}
