#!/usr/bin/env bash
# The package as distributions and hosts use it: a staged install moved to
# its final prefix, the server's exports, the files hosts build with, and an
# uninstall beside another server's registration.
#   install_test.sh <build folder> <scratch folder> <the package's own folders>
set -euo pipefail
build=$1
scratch=$2
own_folders=$3
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "FAILED: $*" >&2; exit 1; }

# The component's own manifest, so that the developer's install_manifest.txt
# (which the uninstall target reads) stays as it was.
install_into() { cmake --install "$build" --component Unspecified "$@" >/dev/null; }
manifest=$build/install_manifest_Unspecified.txt

# --- staged install, then moved to its final place --------------------------
DESTDIR=$scratch/stage install_into --prefix /usr
# Qt Designer's plugin is a component of its own (built when Qt's Designer
# headers are there).
designer_built=$(find "$build/plugins/designer" -name 'libvelmora_designer.so' 2>/dev/null | head -1)
if [ -n "$designer_built" ]; then
    DESTDIR=$scratch/stage cmake --install "$build" --component designer --prefix /usr >/dev/null
fi
if grep -rlI -- "$scratch" "$scratch/stage" >/dev/null; then
    fail "the staging folder is recorded in: $(grep -rlI -- "$scratch" "$scratch/stage" | tr '\n' ' ')"
fi
mv "$scratch/stage/usr" "$scratch/final"
final=$scratch/final
libdir=$(dirname "$(find "$final" -name 'libvelmora_automation.so' | head -1)")
[ -n "$libdir" ] || fail "no libvelmora_automation.so development link"
for lib in libvelmora_runtime libvelmora_automation libvelmora_qt_host velmora/libvelmora_toolkit velmora/libgraphics; do
    soname=$(readelf -d "$libdir/$lib.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [ "$soname" = "$(basename "$lib").so.1" ] || fail "$lib.so has the soname '$soname'"
done

if [ -n "$designer_built" ]; then
    plugin=$(find "$final" -path '*/qt6/plugins/designer/libvelmora_designer.so' | head -1)
    [ -n "$plugin" ] || fail "the Designer plugin is not in Qt's designer plugin folder"
    ! ldd "$plugin" | grep -q "not found" || fail "the Designer plugin misses: $(ldd "$plugin" | grep 'not found')"
    ldd "$plugin" | grep -q "$final/.*libvelmora_qt_host.so.1" || fail "the Designer plugin finds another qt_host"
fi

server=$libdir/velmora/libgraphics.so.1
exports=$(nm -D --defined-only "$server" | awk '{print $3}' | sort | tr '\n' ' ')
[ "$exports" = "DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer " ] ||
    fail "the server exports: $exports"

# velmora starts from the moved prefix, its chart found through the drop-in
# of its own prefix, which no XDG folder names; it is still running when the
# time is up, with nothing on stderr about the chart.
status=0
env -u VELMORA_REGISTRY XDG_DATA_HOME="$scratch/home" XDG_DATA_DIRS="$scratch/nowhere" QT_QPA_PLATFORM=offscreen \
    timeout 3 "$final/bin/velmora" 2>"$scratch/velmora.err" || status=$?
[ "$status" = 124 ] || fail "velmora ended with status $status: $(cat "$scratch/velmora.err")"
! grep -q "Tarvic.Graphics" "$scratch/velmora.err" || fail "velmora: $(cat "$scratch/velmora.err")"
[ ! -e "$scratch/home/velmora" ] || fail "starting velmora wrote into the user's registry"

"$final/bin/velmora-regsvr" --version | grep -qx "velmora-regsvr [0-9.]*" || fail "velmora-regsvr --version"
"$final/bin/velmora-touchstone" --version | grep -qx "velmora-touchstone [0-9.]*" || fail "velmora-touchstone --version"
[ -s "$final/share/man/man1/velmora-touchstone.1" ] || fail "no manual page of velmora-touchstone"

# pkg-config and the headers hosts include as <velmora/...>.
flags=$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs velmora-graphics)
include=$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags-only-I velmora-graphics)
include=${include#-I}; include=${include%% *}; [ "$(realpath -m "$include")" = "$final/include" ] || fail "pkg-config gives the headers in: $include"
printf '#include <velmora/chart/tarvic_graphics.h>\n#include <velmora/automation/registry.h>\nint main() { return 0; }\n' \
    >"$scratch/host.cpp"
# shellcheck disable=SC2086
c++ -std=c++20 "$scratch/host.cpp" -o "$scratch/host" $flags || fail "a host does not build with pkg-config"
# The Qt host helper's own .pc, which brings the chart's and Qt's flags.
printf '#include <velmora/qthost/control_widget.h>\nint main() { return 0; }\n' >"$scratch/qt_host.cpp"
# shellcheck disable=SC2046
c++ -std=c++20 -fPIC "$scratch/qt_host.cpp" -o "$scratch/qt_host" \
    $(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs velmora-qt-host) ||
    fail "a Qt host does not build with pkg-config velmora-qt-host"

# A host with exactly the snippet the documentation gives, and no language
# standard of its own: the exported targets bring C++20.
mkdir -p "$scratch/snippet"
cat >"$scratch/snippet/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(snippet LANGUAGES CXX)
find_package(Velmora 1 CONFIG REQUIRED)
add_executable(myhost main.cpp)
target_link_libraries(myhost PRIVATE Velmora::graphics Velmora::qt_host)
CMAKE
printf '#include <velmora/automation/guid.h>\n#include <velmora/chart/tarvic_graphics.h>\n#include <velmora/qthost/control_widget.h>\nint main() { return 0; }\n' \
    >"$scratch/snippet/main.cpp"
cmake -S "$scratch/snippet" -B "$scratch/snippet/build" -G Ninja -DCMAKE_PREFIX_PATH="$final" >/dev/null ||
    fail "the documentation's snippet does not configure"
cmake --build "$scratch/snippet/build" >"$scratch/snippet.log" 2>&1 ||
    fail "the documentation's snippet does not build: $(head -20 "$scratch/snippet.log")"

for header in $(cd "$final/include" && find velmora -name '*.h' ! -path '*/qthost/*'); do
    grep -q '#include "' "$final/include/$header" && fail "$header includes a header by a source-tree path"
done

# --- uninstall beside another server's registration -------------------------
prefix=$scratch/prefix
mkdir -p "$prefix/share/applications"  # there before: stays, though empty
install_into --prefix "$prefix"
registry=$(dirname "$(find "$prefix" -name graphics.registry)")
printf '[class {9FA0B1C2-D3E4-4F56-A7B8-C9D0E1F2A3B4}]\nprogid = Other.Thing\nserver = /opt/other/libother.so\n' \
    >"$registry/other.registry"
cmake -DMANIFEST="$manifest" \
      "-DOWN_FOLDERS=$own_folders" \
      -P "$(dirname "$0")/../../cmake/Uninstall.cmake" >/dev/null
left=$(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')
expected=$(cd "$prefix" && for p in "${registry#"$prefix"/}/other.registry" share/applications; do
    d=$p; while [ "$d" != . ]; do echo "./$d"; d=$(dirname "$d"); done
done | sort -u | tr '\n' ' ')
[ "$left" = "$expected" ] || fail "after uninstall: $left (expected $expected)"
echo "install test passed"
