#!/usr/bin/env bash
# Builds velmora and either starts it or runs every test.
#   ./dev.sh run     build, register the chart library, start the calculator
#   ./dev.sh test    build and run all tests
# Environment: VELMORA_SANITIZE=1 builds with address and undefined-behaviour
# sanitizers (in build-asan); CXX picks the compiler; BUILD_DIR the folder.
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
          qt6-base-dev qt6-translations-l10n libxcb1-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
          libmuparser-dev libqcustomplot-dev
          xvfb xauth xdotool x11-utils imagemagick python3-xlib
          fonts-dejavu-core fonts-liberation2 appstream desktop-file-utils
          python3-pyatspi dbus-daemon doxygen qt6-tools-dev)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    local sanitize=OFF
    local default_dir=build
    if [ "${VELMORA_SANITIZE:-0}" = 1 ]; then sanitize=ON; default_dir=build-asan; fi
    BUILD="${BUILD_DIR:-$default_dir}"
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
          -DVELMORA_SANITIZE=$sanitize -DVELMORA_WERROR=ON ${CXX:+-DCMAKE_CXX_COMPILER=$CXX} >/dev/null
    cmake --build "$BUILD"
}

case "${1:-}" in
    run)
        install_missing
        configure_and_build
        "$BUILD/bin/velmora-regsvr" "$BUILD/bin/libgraphics.so"
        exec "$BUILD/bin/velmora"
        ;;
    test)
        install_missing
        configure_and_build
        export QT_QPA_PLATFORM=offscreen
        ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)"
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
