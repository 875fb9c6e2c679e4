#!/usr/bin/env bash
# Boots Debian's kernel in qemu's emulated PC (ISA parallel ports at 0x378 and,
# like a PCIe card, 0xD010) from a busybox initramfs holding Linux's own
# parallel-port drivers, the given programs (in /usr/lib/lptlab, with the
# shared libraries they need) and the given /init script.
# Usage (sourced): boot_emulated_pc WORK_DIR INIT_SCRIPT PROGRAM...
# Leaves the serial console in WORK_DIR/guest.log and what reached the
# printers in WORK_DIR/lpt1.out and WORK_DIR/card.out.

# Whether everything the emulated PC needs is here; sets emulated_pc_kernel
# (the kernel's version), or says on stderr what is missing and returns 1.
check_emulated_pc() {
    local version modules unreadable="" missing=""
    emulated_pc_kernel=""
    for modules in /lib/modules/*/kernel/drivers/char/ppdev.ko; do
        version=$(basename "$(dirname "$(dirname "$(dirname "$(dirname "$modules")")")")")
        if [ -r "/boot/vmlinuz-$version" ]; then
            emulated_pc_kernel=$version
        elif [ -e "/boot/vmlinuz-$version" ]; then
            unreadable="/boot/vmlinuz-$version"
        fi
    done
    # (command -v alone would name a file on the PATH that cannot be run.)
    [ -x "$(command -v qemu-system-x86_64)" ] || missing+=" qemu-system-x86_64 (package qemu-system-x86);"
    [ -x /bin/busybox ] || missing+=" /bin/busybox (package busybox-static);"
    [ -x "$(command -v cpio)" ] || missing+=" cpio (package cpio);"
    if [ -z "$emulated_pc_kernel" ]; then
        if [ -n "$unreadable" ]; then
            missing+=" a kernel this user may read ($unreadable is not readable: run as root);"
        else
            missing+=" a kernel with parallel-port modules (package linux-image-amd64);"
        fi
    fi
    [ -z "$missing" ] && return 0
    echo "the emulated PC cannot start, missing:$missing" >&2
    return 1
}

boot_emulated_pc() {
    local work=$1 init=$2
    shift 2
    local kernel_version modules root console program library applet
    check_emulated_pc || return 1
    kernel_version=$emulated_pc_kernel
    modules=/lib/modules/$kernel_version/kernel

    root=$work/root
    mkdir -p "$root"/{bin,dev,proc,sys,tmp,etc,lib/modules,usr/lib/lptlab}

    cp /bin/busybox "$root/bin/busybox"
    for applet in $("$root/bin/busybox" --list); do
        [ "$applet" = busybox ] || ln -sf busybox "$root/bin/$applet"
    done
    cp "$modules"/drivers/parport/{parport,parport_pc}.ko "$modules"/drivers/char/{ppdev,lp}.ko "$root/lib/modules/"
    cp "$@" "$root/usr/lib/lptlab/"
    # The shared libraries they need, at the same paths.
    for program in "$root"/usr/lib/lptlab/*; do
        ldd "$program" | grep -o '/[^ ]*' | while read -r library; do
            mkdir -p "$root$(dirname "$library")"
            cp -L "$library" "$root$library"
        done
    done
    # A student in group lp (who may use the ports) and a guest who is not.
    printf '%s\n' root:x:0:0:root:/:/bin/sh student:x:1000:1000:student:/tmp:/bin/sh \
        guest:x:1001:1001:guest:/tmp:/bin/sh > "$root/etc/passwd"
    printf '%s\n' root:x:0: lp:x:7:student student:x:1000: guest:x:1001: > "$root/etc/group"
    cp "$init" "$root/init"
    chmod +x "$root/init"
    (cd "$root" && find . | cpio -o -H newc --quiet) | gzip -1 > "$work/initrd.gz"

    console=$work/console.log
    : > "$console" # a qemu that never starts leaves an empty console, not an error
    timeout 150 qemu-system-x86_64 -M pc -accel tcg -m 512 -nodefaults -display none -no-reboot \
        -serial "file:$console" \
        -parallel "file:$work/lpt1.out" \
        -chardev "file,id=card,path=$work/card.out" -device isa-parallel,chardev=card,iobase=0xd010,index=1 \
        -kernel "/boot/vmlinuz-$kernel_version" -initrd "$work/initrd.gz" \
        -append "console=ttyS0 panic=-1 quiet" || echo "qemu exited with status $?"
    tr -d '\r' < "$console" > "$work/guest.log"
}
