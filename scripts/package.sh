#!/usr/bin/env bash
# Makes the two packages into build-package/: the Debian package
# relaycard_<version>_<arch>.deb (CPack from the install rules, Debian's
# hardening flags; preset deb) and the Windows installer
# relaycard-<version>-x64.msi (the exes of preset windows, cross-built with
# MinGW-w64 into build-windows/, the installer made with wixl).
# usage: scripts/package.sh [deb|msi]...   (both when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=(deb msi)
for what in "${wanted[@]}"; do
  case "$what" in
    deb | msi) ;;
    *) echo "usage: scripts/package.sh [deb|msi]..." >&2; exit 64 ;;
  esac
done

out=build-package
mkdir -p "$out"
version=$(<VERSION)

make_deb() {
  scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${DEB_PACKAGE_PACKAGES[@]}"
  local tree=$out/linux
  # The flags every Debian package is built with: fortified functions,
  # stack protector, PIE, full RELRO. The preset takes them from here.
  local -x DEB_BUILD_MAINT_OPTIONS=hardening=+all
  local -x CXXFLAGS CPPFLAGS LDFLAGS
  CXXFLAGS=$(dpkg-buildflags --get CXXFLAGS)
  CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
  LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
  cmake --preset deb >/dev/null
  cmake --build --preset deb
  (cd "$tree" && cpack -G DEB -B "$PWD/cpack" >/dev/null)
  rm -f "$out"/relaycard_*.deb
  mv "$tree"/cpack/relaycard_*.deb "$out"/
  ls "$out"/relaycard_*.deb
}

make_msi() {
  scripts/install-packages.sh "${MSI_PACKAGE_PACKAGES[@]}"
  local tree=build-windows
  cmake --preset windows >/dev/null
  cmake --build --preset windows
  rm -f "$out"/relaycard-*.msi
  wixl -a x64 -D Version="$version" -D BuildDir="$tree" -D SourceDir=. \
    -o "$out/relaycard-$version-x64.msi" packaging/windows/relaycard.wxs
  ls "$out/relaycard-$version-x64.msi"
}

for what in "${wanted[@]}"; do
  "make_$what"
done
