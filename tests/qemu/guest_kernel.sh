#!/usr/bin/env bash
# Debian's own kernel for the guest: the image that linux-image-amd64 points
# at, fetched with apt-get download and unpacked with dpkg -x into DIR, never
# installed on this machine. Of its 400 MB only the image and the USB
# drivers' modules are kept (about 20 MB); a second run finds them there and
# fetches nothing.
# Prints the kernel's release (e.g. 6.1.0-59-amd64); the image is then
# DIR/boot/vmlinuz-RELEASE and its USB modules under DIR/lib/modules/RELEASE.
# usage: guest_kernel.sh DIR
set -euo pipefail
dir=$1
mkdir -p "$dir"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

image_package() {
  apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[0-9][^ ]*\)$/\1/p' | head -n 1
}

# apt's own user may not write here: the download then runs as root, a warning left out.
fetch() {
  rm -rf "$dir/fetch"
  mkdir -p "$dir/fetch"
  (cd "$dir/fetch" && timeout 600 apt-get download -qq "$1" 2>&1 |
    grep -v '^W: Download is performed unsandboxed' >&2) || true
  find "$dir/fetch" -name "${1}_*.deb" | head -n 1
}

package=$(image_package)
release=${package#linux-image-}
if [ -z "$package" ] || [ ! -f "$dir/boot/vmlinuz-$release" ]; then
  deb=
  [ -z "$package" ] || deb=$(fetch "$package")
  if [ -z "$deb" ]; then
    # Package lists that are missing or older than the mirror: once more, after an update.
    "${as_root[@]}" apt-get update -qq >&2 || true
    package=$(image_package)
    release=${package#linux-image-}
    [ -n "$package" ] || { echo "guest_kernel.sh: apt-cache names no kernel image that linux-image-amd64 depends on" >&2; exit 1; }
    deb=$(fetch "$package")
    [ -n "$deb" ] || { echo "guest_kernel.sh: apt-get download $package fetched nothing" >&2; exit 1; }
  fi
  # One kernel at a time: an older one goes.
  rm -rf "${dir:?}/boot" "${dir:?}/lib" "${dir:?}/usr" "${dir:?}/etc"
  dpkg -x "$deb" "$dir/fetch/unpacked"
  mkdir -p "$dir/boot" "$dir/lib/modules/$release/kernel/drivers"
  mv "$dir/fetch/unpacked/boot/vmlinuz-$release" "$dir/boot/" 2>/dev/null || true
  mv "$dir/fetch/unpacked/lib/modules/$release/kernel/drivers/usb" "$dir/lib/modules/$release/kernel/drivers/" 2>/dev/null || true
  rm -rf "$dir/fetch"
fi
[ -f "$dir/boot/vmlinuz-$release" ] || { echo "guest_kernel.sh: $package holds no boot/vmlinuz-$release" >&2; exit 1; }
echo "$release"
