#!/usr/bin/env bash
# The package as a distribution builds it: writes a minimal debian/ folder
# beside a copy of the sources in a temporary folder outside the repository,
# builds the binary packages with debhelper and runs lintian on them. Any
# lintian error fails the check; warnings are printed for the packager.
#   debian_check.sh [source tree]     (needs debhelper, lintian, fakeroot)
set -euo pipefail
source_tree=$(realpath "${1:-$(dirname "$0")/../..}")
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-debian-XXXXXX")
trap 'rm -rf "$work"' EXIT
version=$(sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' "$source_tree/CMakeLists.txt")
[ -n "$version" ] || { echo "no version in CMakeLists.txt" >&2; exit 1; }
tree=$work/velmora-$version

# The sources as the repository holds them (tracked and new files, no build
# folders).
mkdir -p "$tree"
(cd "$source_tree" && git ls-files -co --exclude-standard -z | grep -zv '^debian/' |
    tar -cf - --null --no-recursion -T -) | tar -xf - -C "$tree"

# The packager's name and address (DEBFULLNAME, DEBEMAIL), as dch takes them.
maintainer="${DEBFULLNAME:-velmora packaging check} <${DEBEMAIL:-velmora@packaging-check.example.net}>"
mkdir -p "$tree/debian/source"
echo "3.0 (native)" >"$tree/debian/source/format"
cat >"$tree/debian/changelog" <<CHANGELOG
velmora ($version) unstable; urgency=medium

  * The check's own build of the upstream release.

 -- $maintainer  $(date -R)
CHANGELOG
cat >"$tree/debian/control" <<'CONTROL'
Source: velmora
Section: science
Priority: optional
Maintainer: @MAINTAINER@
Build-Depends: debhelper-compat (= 13), cmake, ninja-build, pkgconf, qt6-base-dev, qt6-tools-dev
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: velmora
Architecture: any
Depends: ${shlibs:Depends}, ${misc:Depends}
Description: reflection calculator for transmission lines
 A calculator for radio engineers who work with transmission lines: load
 impedance, VSWR, reflection coefficient, the voltage along the line, line
 losses and a Smith chart, with the chart controls Tarvic.Graphics and
 Tarvic.SmithChart and their headers for hosts.
CONTROL
sed -i "s|@MAINTAINER@|$maintainer|" "$tree/debian/control"
# Test data taken from other projects, each with its own licence file beside
# it, gets a stanza of its own.
third_party_stanzas() {
    local licence
    for licence in "$tree"/tests/*/*/scikit-rf/LICENSE.txt; do
        [ -f "$licence" ] || continue
        local folder=${licence#"$tree"/}
        folder=${folder%/LICENSE.txt}
        printf '\nFiles: %s/*\nCopyright: 2010 Alexander Arsenovic\n 2020 scikit-rf Developers\nLicense: BSD-3-Clause\n' \
            "$folder"
        sed -e 's/^$/./' -e 's/^/ /' "$licence"
    done
}
cat >"$tree/debian/copyright" <<'COPYRIGHT'
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: velmora

Files: *
Copyright: 2026 the velmora developers
License: Expat

License: Expat
 Permission is hereby granted, free of charge, to any person obtaining a copy
 of this software and associated documentation files (the "Software"), to deal
 in the Software without restriction, including without limitation the rights
 to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
 copies of the Software, and to permit persons to whom the Software is
 furnished to do so, subject to the following conditions:
 .
 The above copyright notice and this permission notice shall be included in
 all copies or substantial portions of the Software.
 .
 THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
 IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
 FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
 AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
 LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
 OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN
 THE SOFTWARE.
COPYRIGHT
third_party_stanzas >>"$tree/debian/copyright"
cat >"$tree/debian/rules" <<'RULES'
#!/usr/bin/make -f
export DEB_BUILD_MAINT_OPTIONS = hardening=+all

%:
	dh $@ --buildsystem=cmake+ninja

override_dh_auto_configure:
	dh_auto_configure -- -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
RULES
chmod +x "$tree/debian/rules"

cd "$tree"
DEB_BUILD_OPTIONS="parallel=${JOBS:-4} nocheck" dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1 ||
    { tail -40 "$work/build.log" >&2; echo "the debhelper build failed" >&2; exit 1; }
changes=$(ls "$work"/velmora_"$version"_*.changes)
status=0
lintian --fail-on error --info "$changes" || status=$?
[ "$status" = 0 ] || { echo "lintian reports errors" >&2; exit 1; }
echo "debhelper build and lintian passed"
