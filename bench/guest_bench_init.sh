#!/bin/sh
# /init of the emulated PC for the ppdev benchmark: a bare ioctl loop and the
# library, in turn in each round, on the port at 0x378; the report takes the
# median of the rounds' ratios.
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
insmod /lib/modules/parport.ko
insmod /lib/modules/parport_pc.ko io=0x378 irq=none
insmod /lib/modules/ppdev.ko
for i in 1 2 3 4 5 6 7 8 9 10; do [ -e /dev/parport0 ] && break; sleep 0.2; done
for round in 1 2 3 4 5 6 7 8 9 10 11; do
    /usr/lib/lptlab/ppdev_calls bare 20000
    VALMIRE_PORT=ppdev:/dev/parport0 /usr/lib/lptlab/ppdev_calls library 20000 2>/dev/null
done
echo "GUEST done"
poweroff -f
