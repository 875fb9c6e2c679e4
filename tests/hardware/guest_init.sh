#!/bin/sh
# /init of the emulated PC: loads Linux's own parallel-port drivers, runs the
# library through hw_driver as root, as a student in group lp and as a user
# who is not, and prints what it saw on the serial console for the host.
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
echo "GUEST up"

D=/usr/lib/lptlab/hw_driver
CHECK=/usr/lib/lptlab/lptlab-portcheck
STUDENT="--user 1000:1000:7"   # in group lp
GUEST="--user 1001:1001"       # not in group lp

case_() {
    name=$1; shift
    out=$("$@" 2>/tmp/err); rc=$?
    echo "RESULT $name: $out (exit $rc)"
    while IFS= read -r line; do echo "STDERR $name: $line"; done </tmp/err
}
portcheck() {
    name=$1; shift
    out=$($D "$@" --exec $CHECK 2>&1); rc=$?
    echo "$out" | while IFS= read -r line; do echo "PORTCHECK $name: $line"; done
    echo "PORTCHECK $name: (exit $rc)"
}

insmod /lib/modules/parport.ko
insmod /lib/modules/parport_pc.ko io=0x378,0xd010 irq=7,none
insmod /lib/modules/ppdev.ko
for i in 1 2 3 4 5 6 7 8 9 10; do [ -e /dev/parport1 ] && break; sleep 0.2; done
# What Debian's udev rules do: the ports belong to group lp.
chgrp lp /dev/parport*
chmod 0660 /dev/parport*

case_ detect_as_student env VALMIRE_PORT=auto $D $STUDENT bios 64:8
case_ data_at_378 env VALMIRE_PORT=ppdev $D $STUDENT w 0x378=0x55 r 0x378 w 0x378=0xAA r 0x378
case_ data_at_d010 env VALMIRE_PORT=ppdev $D $STUDENT w -12272=0x5A r -12272 r 0x378
case_ status_raw env VALMIRE_PORT=ppdev $D r 0x379 inb 0x379 r -12271 inb 0xD011
case_ control_bits env VALMIRE_PORT=ppdev $D w 0x37A=0x05 r 0x37A inb 0x37A w 0x37A=0x0A r 0x37A inb 0x37A w 0x37A=0x0C r 0x37A inb 0x37A
case_ direction env VALMIRE_PORT=ppdev $D w 0x378=0x3C w 0x37A=0x2C r 0x37A inb 0x37A r 0x378 w 0x37A=0x0C r 0x37A inb 0x37A r 0x378
# A write to the status register (base + 1), a student's most common
# mistake: read-only, so nothing changes, least of all the control register
# (the write would drive /AUTOFD, /SELECT IN and turn the data lines around).
case_ status_write_ppdev env VALMIRE_PORT=ppdev $D w 0x378=0x3C w 0x37A=0x0C inb 0x378 inb 0x37A \
    w 0x379=0x2E inb 0x378 inb 0x37A r 0x378 r 0x37A
case_ status_write_raw env VALMIRE_PORT=raw $D w 0x378=0x3C w 0x37A=0x0C inb 0x378 inb 0x37A \
    w 0x379=0x2E inb 0x378 inb 0x37A r 0x378 r 0x37A
case_ no_register env VALMIRE_PORT=ppdev $D $STUDENT w 0x378=0x11 w 0x37B=0x22 w 0x377=0x22 w 0=0x22 r 0x37B r 0x377 r 0x278 r 0 r 0x378
case_ strobe_prints env VALMIRE_PORT=ppdev $D $STUDENT w 0x378=0x4F w 0x37A=0x0D w 0x37A=0x0C w 0x378=0x4B w 0x37A=0x0D w 0x37A=0x0C
case_ raw env VALMIRE_PORT=raw $D bios 64:8 w 0x378=0x33 r 0x378 inb 0x378 r 0x379 inb 0x379 w 0x37A=0x2A r 0x37A inb 0x37A w 0x37A=0x0C w -12272=0x44 r -12272 inb 0xD010
case_ raw_never_base0 env VALMIRE_PORT=raw $D w 0=0x00 w 1=0x00 w 2=0x00 r 0 r 1 r 2 r 0x378

# Direct I/O just outside each port (base - 1, base + 3): an empty bus, and
# the program goes on. The process may reach base to base + 2 and nothing
# beyond. The library's calls and the probes come before any inb, which
# would widen the process's permissions.
beside() { # base, the 16-bit name of base - 1, of base + 3
    b=$1 below=$2 above=$3
    case_ raw_beside_$b env VALMIRE_PORT=raw $D w $b=0x12 w $below=0x5B w $above=0x5C r $below r $above r $b \
        reach $below reach $b reach $((b + 1)) reach $((b + 2)) reach $above inb $below inb $above inb $b
}
beside 0x378 0x377 0x37B
beside 0xD010 0xD00F 0xD013
case_ no_permission env VALMIRE_PORT=auto $D $GUEST bios 64:8
portcheck student $STUDENT
portcheck guest $GUEST

# A student's own program, the send-byte example, on the card at 0xD010 (LPT1
# when the library drives that port only).
case_ example_send_byte env VALMIRE_PORT=ppdev:/dev/parport1 $D $STUDENT --exec /usr/lib/lptlab/send_byte 0x48
case_ example_send_byte_again env VALMIRE_PORT=ppdev:/dev/parport1 $D $STUDENT --exec /usr/lib/lptlab/send_byte 0x69
# The print-text example, the whole handshake byte by byte, on the same card.
case_ example_print_text env VALMIRE_PORT=ppdev:/dev/parport1 $D $STUDENT --exec /usr/lib/lptlab/print_text Hola mundo

# One BIOS word by three real-mode names (segment * 16 + offset = 0x408).
case_ alias_ppdev env VALMIRE_PORT=ppdev $D $STUDENT bios 0x40:8 bios 0:0x408 bios 0x20:0x208
case_ alias_raw env VALMIRE_PORT=raw $D bios 0x40:8 bios 0:0x408 bios 0x20:0x208 r 0x37A

# Another program (the library itself, as the student) holds 0x378 through
# ppdev while root asks for direct I/O: 0x378 must stay untouched. What the
# write would have printed ("X") must not reach the printer either.
chmod 1777 /tmp
VALMIRE_PORT=ppdev:/dev/parport0 $D $STUDENT r 0x378 signal /tmp/held await /tmp/done >/dev/null 2>&1 &
holder=$!
for i in $(seq 1 300); do [ -e /tmp/held ] && break; sleep 0.1; done
case_ raw_program_holds env VALMIRE_PORT=raw $D inb 0x378 w 0x378=0x58 w 0x37A=0x0D w 0x37A=0x0C bios 64:8 r 0x378 inb 0x378
portcheck program_holds --user 0:0
touch /tmp/done
wait $holder

insmod /lib/modules/lp.ko
case_ lp_holds env VALMIRE_PORT=ppdev $D bios 64:8 r 0x378
case_ lp_auto env VALMIRE_PORT=auto $D bios 64:8
case_ raw_lp_holds env VALMIRE_PORT=raw $D inb 0x378 w 0x378=0x59 w 0x37A=0x0D w 0x37A=0x0C bios 64:8 r 0x378 inb 0x378
portcheck lp --user 0:0
# Without ppdev, direct I/O sees lp in the kernel's list of the port's drivers.
rmmod ppdev
case_ raw_lp_without_ppdev env VALMIRE_PORT=raw $D inb 0x378 w 0x378=0x5A w 0x37A=0x0D w 0x37A=0x0C bios 64:8 r 0x378 inb 0x378
rmmod lp
case_ raw_without_ppdev env VALMIRE_PORT=raw $D bios 64:8 w 0x378=0x21 r 0x378 inb 0x378

rmmod parport_pc
case_ no_port env VALMIRE_PORT=auto $D bios 64:8
portcheck no_port --user 0:0
# No drivers: direct I/O from the BIOS's record, for root only.
case_ raw_bios env VALMIRE_PORT=raw $D bios 0x40:8 bios 0:0x408 bios 0x20:0x208 w 0x378=0x22 r 0x378 inb 0x378
case_ raw_not_root env VALMIRE_PORT=raw $D $STUDENT bios 64:8 r 0x378

echo "GUEST done"
poweroff -f
