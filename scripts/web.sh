#!/usr/bin/env bash
# The game in a browser. Installs what a fresh Debian 12 machine lacks (Debian's Emscripten and the
# libraries' source packages), builds the libraries the game reads its assets with for WebAssembly
# (once: they are kept in the cache below), and builds build-web/: the page, gyrolla.wasm and the
# packed resources.
#   scripts/web.sh                  build
#   scripts/web.sh --serve [PORT]   build, then serve build-web/ on 127.0.0.1 (port 8000); set
#                                   GYROLLA_WEB_HOST=0.0.0.0 to let a phone on your network in
#   scripts/web.sh --test           build, then play it in headless Chromium (tests/web/); the
#                                   native build in BUILD_DIR (default build) replays alongside
# GYROLLA_WEB_CACHE (default ~/.cache/gyrolla-web) holds the built libraries and the test's Node
# modules; BUILD_WEB (default build-web) is the output folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=build
port=8000
case "${1:-}" in
--serve) mode=serve; port=${2:-8000} ;;
--test) mode=test ;;
"") ;;
*) echo "usage: scripts/web.sh [--serve [PORT] | --test]" >&2; exit 2 ;;
esac
out=${BUILD_WEB:-build-web}
cache=${GYROLLA_WEB_CACHE:-$HOME/.cache/gyrolla-web}
prefix=$cache/prefix
jobs=$(nproc)

# Debian's source packages, pinned: what the browser build decodes with is exactly this.
libraries=(
  "zlib=1:1.2.13.dfsg-1"
  "libpng1.6=1.6.39-2+deb12u5"
  "libogg=1.3.5-3"
  "libvorbis=1.3.7-1"
  "freetype=2.12.1+dfsg-5+deb12u4"
  "libjpeg-turbo=1:2.1.5-2"
)
# The test's browser driver, from the npm registry (it drives Debian's Chromium).
puppeteer_version=23.9.0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# [SECTION] Tools
apt_install emscripten cmake make pkg-config python3 dpkg-dev xz-utils autotools-dev libglm-dev \
  nlohmann-json3-dev
# Emscripten's JavaScript passes load their Node modules (acorn) from Debian's Node folder.
export NODE_PATH=/usr/share/nodejs
# The emcc in PATH must be Debian's: its system libraries come prebuilt with it.
export EM_CONFIG=/usr/share/emscripten/.emscripten
emcc_version=$(emcc -dumpversion)

# [SECTION] Libraries
# Each is built once per pinned version (and emcc version), into one prefix.
have_sources() {
  apt-get source --print-uris -q "$1" >/dev/null 2>&1
}
ensure_deb_src() {
  have_sources "${libraries[0]}" && return 0
  # A deb-src line for each suite the machine already installs from.
  local list=/etc/apt/sources.list.d/debian.sources
  [ -f "$list" ] || { echo "ERROR: no $list to take the suites from; add deb-src lines by hand" >&2; exit 1; }
  sed 's/^Types: deb$/Types: deb-src/' "$list" | $sudo tee /etc/apt/sources.list.d/gyrolla-deb-src.sources >/dev/null
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  have_sources "${libraries[0]}" || { echo "ERROR: apt-get source finds no ${libraries[0]}" >&2; exit 1; }
}

fetch_source() { # package=version -> prints the unpacked folder
  local pkg=$1 name=${1%%=*}
  local dir=$cache/src/$(echo "$pkg" | tr ':=+' '__-')
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -q --only-source "$pkg" >/dev/null) || {
      echo "ERROR: apt-get source $pkg failed; the pinned version may have left the archive" >&2
      exit 1
    }
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d -name "${name%%1.6}*" | head -1
}

build_library() { # package=version
  local pkg=$1 name=${1%%=*}
  local stamp=$prefix/.built-$(echo "$pkg" | tr ':=+' '__-')-emcc$emcc_version
  [ -f "$stamp" ] && return 0
  local src
  src=$(fetch_source "$pkg")
  echo "Building $pkg for WebAssembly"
  local work=$cache/work/$name
  rm -rf "$work" && mkdir -p "$work"
  local cmake_common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)
  (
    cd "$work"
    # Each recipe is one && chain: errexit does not reach into a subshell tested with ||.
    local host=--host=wasm32-unknown-emscripten
    # Autoconf packages learn the emscripten host from Debian's current config.sub, as Debian's
    # own builds refresh it.
    [ -f "$src/config.sub" ] && cp /usr/share/misc/config.sub /usr/share/misc/config.guess "$src/"
    case $name in
    zlib)
      cp -r "$src"/. . && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" &&
        emmake make -j"$jobs" libz.a && emmake make install
      ;;
    libpng1.6)
      emcmake cmake "$src" "${cmake_common[@]}" -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$prefix/include" -DM_LIBRARY= &&
        emmake make -j"$jobs" install
      ;;
    libogg)
      CFLAGS=-O2 emconfigure "$src/configure" $host --prefix="$prefix" --disable-shared &&
        emmake make -j"$jobs" install
      ;;
    libvorbis)
      CFLAGS=-O2 emconfigure "$src/configure" $host --prefix="$prefix" --disable-shared \
        --disable-oggtest --disable-docs --disable-examples --with-ogg="$prefix" &&
        emmake make -j"$jobs" -C lib install && emmake make -C include install &&
        emmake make install-pkgconfigDATA
      ;;
    libjpeg-turbo)
      # CMake misreads the size of size_t from a WebAssembly object; it is 4 there.
      emcmake cmake "$src" "${cmake_common[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DHAVE_SIZE_T=TRUE -DSIZE_T=4 &&
        emmake make -j"$jobs" jpeg-static && emmake make install
      ;;
    freetype)
      # With the zlib above, as Debian builds it: without, it carries a copy of its own.
      emcmake cmake "$src" "${cmake_common[@]}" -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BZIP2=TRUE \
        -DFT_DISABLE_BROTLI=TRUE -DFT_DISABLE_PNG=TRUE -DFT_REQUIRE_ZLIB=TRUE \
        -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" &&
        emmake make -j"$jobs" install
      ;;
    *) echo "ERROR: no recipe for $name" >&2; exit 1 ;;
    esac
  ) >"$cache/work/$name.log" 2>&1 || {
    tail -40 "$cache/work/$name.log"
    echo "ERROR: building $pkg for WebAssembly failed (log: $cache/work/$name.log)" >&2
    exit 1
  }
  touch "$stamp"
}

# The header-only libraries come from the Debian packages installed above, as they are.
stage_headers() {
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  # Copied again only when the packages change: a fresh copy would rebuild everything.
  local headers=$prefix/.staged-$(dpkg-query -W -f='${Version}' libglm-dev nlohmann-json3-dev | tr ':+' '_-')
  if [ ! -f "$headers" ]; then
    rm -rf "$prefix/include/glm" "$prefix/include/nlohmann" "$prefix/share/cmake/nlohmann_json"
    cp -r /usr/include/glm /usr/include/nlohmann "$prefix/include/"
    cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
    touch "$headers"
  fi
}

mkdir -p "$cache/src" "$cache/work" "$prefix"
ensure_deb_src
for lib in "${libraries[@]}"; do build_library "$lib"; done
stage_headers

# [SECTION] The game
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="-isystem $prefix/include" -DGYROLLA_WERROR=${GYROLLA_WEB_WERROR:-ON} \
  -DGYROLLA_TESTS=OFF -DGYROLLA_BENCH=OFF -DGYROLLA_TOOLS=OFF -DGYROLLA_WINDOW=OFF \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$out" -j"$jobs"
echo "web build: $out/index.html, $(du -h "$out/gyrolla.wasm" | cut -f1) of WebAssembly, $(du -h "$out/resources.data" | cut -f1) of resources"

# [SECTION] Serve or test
case $mode in
serve)
  exec python3 "$root/tests/web/serve.py" "$out" --host "${GYROLLA_WEB_HOST:-127.0.0.1}" --port "$port"
  ;;
test)
  native=${BUILD_DIR:-build}/app/gyrolla
  [ -x "$native" ] || { echo "ERROR: no native game at $native to compare with: run scripts/test.sh" >&2; exit 1; }
  apt_install chromium
  command -v npm >/dev/null || apt_install npm
  node_dir=$cache/node-puppeteer-core-$puppeteer_version
  if [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
    mkdir -p "$node_dir"
    (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent \
      "puppeteer-core@$puppeteer_version")
  fi
  NODE_PATH=$node_dir/node_modules exec node "$root/tests/web/browser_test.js" "$out" "$native"
  ;;
esac
