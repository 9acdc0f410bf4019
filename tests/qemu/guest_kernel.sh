#!/usr/bin/env bash
# Debian's own kernel for the guest: the image that linux-image-amd64 points
# at, fetched with apt-get download and unpacked with dpkg -x into DIR, never
# installed on this machine. A second run finds it there and fetches nothing.
# Prints the kernel's release (e.g. 6.1.0-59-amd64); the image is then
# DIR/boot/vmlinuz-RELEASE and its modules DIR/lib/modules/RELEASE.
# usage: guest_kernel.sh DIR
set -euo pipefail
dir=$1
mkdir -p "$dir"

package=$(apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[0-9][^ ]*\)$/\1/p' | head -n 1)
if [ -z "$package" ]; then
  echo "guest_kernel.sh: apt-cache names no kernel image for linux-image-amd64 (run apt-get update)" >&2
  exit 1
fi
release=${package#linux-image-}
if [ ! -f "$dir/boot/vmlinuz-$release" ]; then
  rm -rf "$dir/fetch"
  mkdir -p "$dir/fetch"
  # apt's own user may not write here: the download then runs as root, a warning we leave out.
  (cd "$dir/fetch" && timeout 600 apt-get download -qq "$package" 2>&1 |
    grep -v '^W: Download is performed unsandboxed' >&2) || true
  deb=$(find "$dir/fetch" -name "${package}_*.deb" | head -n 1)
  if [ -z "$deb" ]; then
    echo "guest_kernel.sh: apt-get download $package fetched nothing" >&2
    exit 1
  fi
  dpkg -x "$deb" "$dir"
  rm -rf "$dir/fetch"
fi
[ -f "$dir/boot/vmlinuz-$release" ] || { echo "guest_kernel.sh: $package holds no boot/vmlinuz-$release" >&2; exit 1; }
echo "$release"
