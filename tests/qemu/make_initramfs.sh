#!/usr/bin/env bash
# The guest's whole file system, as an initramfs (newc cpio, gzip): busybox,
# the USB host controller and FTDI serial modules with their dependencies and
# a modules.dep, the headless programs with the shared libraries they load,
# and guest_init.sh as /init.
# usage: make_initramfs.sh KERNEL_DIR RELEASE OUTPUT PROGRAM...
set -euo pipefail
kernel_dir=$1
release=$2
output=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
busybox=/bin/busybox
if [ ! -x "$busybox" ] || ! "$busybox" --list | grep -x depmod >/dev/null; then
  echo "make_initramfs.sh: no static busybox at $busybox (package busybox-static)" >&2
  exit 1
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root"/{bin,dev,proc,sys,tmp,lib64,usr/lib}
cp "$busybox" "$root/bin/busybox"
cp "$here/guest_init.sh" "$root/init"
chmod +x "$root/init"

# A module's .modinfo names what it needs; its own tool is in the guest, not here.
modules=$kernel_dir/lib/modules/$release
depends_of() {
  tr '\0' '\n' <"$1" | sed -n 's/^depends=//p' | tr ',' ' '
}
wanted=(xhci-pci ftdi_sio)
declare -A copied=()
while [ ${#wanted[@]} -gt 0 ]; do
  name=${wanted[0]}
  wanted=("${wanted[@]:1}")
  [ -n "${copied[$name]:-}" ] && continue
  file=$(find "$modules/kernel" \( -name "$name.ko" -o -name "${name//_/-}.ko" -o -name "${name//-/_}.ko" \) | head -n 1)
  [ -n "$file" ] || { echo "make_initramfs.sh: the kernel $release has no module $name" >&2; exit 1; }
  copied[$name]=1
  mkdir -p "$root/lib/modules/$release/$(dirname "${file#"$modules"/}")"
  cp "$file" "$root/lib/modules/$release/${file#"$modules"/}"
  # shellcheck disable=SC2207
  wanted+=($(depends_of "$file"))
done
"$busybox" depmod -b "$root" "$release"

# Each program with every shared library it loads, at the same path.
for program in "$@"; do
  cp "$program" "$root/bin/"
  while read -r library; do
    mkdir -p "$root$(dirname "$library")"
    cp -L "$library" "$root$library"
  done < <(ldd "$program" | sed -n 's/.*=> \(\/[^ ]*\).*/\1/p; s/^[[:space:]]*\(\/[^ ]*\) (.*/\1/p')
done

(cd "$root" && find . | "$busybox" cpio -o -H newc 2>/dev/null) | gzip -1 >"$output"
