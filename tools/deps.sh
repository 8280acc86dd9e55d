# Sourced by ./run and ./test: installs the Debian packages the project
# needs when any is missing.
# What building and running the program needs (./run).
GMDSS_RUN_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libjpeg62-turbo-dev
  # gmdss-results' chart; Debian's qt6-charts-dev leaves out the OpenGL
  # module's CMake files it needs.
  qt6-charts-dev libqt6opengl6-dev
  # The screens' faces, Qt's Russian texts, and xvfb-run for a machine
  # without a display.
  fonts-liberation qt6-translations-l10n xvfb xauth
)
# What the tests, benchmarks, fuzzers and the package add (./test).
GMDSS_TEST_PACKAGES=(
  qt6-svg-dev  # the tests draw the scalable icon
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils  # the printing tests read their PDFs back
  clang libclang-rt-dev  # libFuzzer and LeakSanitizer
  clang-format  # CI checks the sources' layout
  # The .deb: dpkg-shlibdeps lists its library dependencies; lintian checks it.
  dpkg-dev lintian
)

# Installs each package named that is missing: gmdss_ensure_packages PACKAGE...
gmdss_ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds one of the presets of CMakePresets.json; further
# arguments are extra cache settings (-DNAME=VALUE). Every preset sets all
# of the project's options, so a folder never keeps another script's choice.
gmdss_build() {
  local preset=$1; shift
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
}
