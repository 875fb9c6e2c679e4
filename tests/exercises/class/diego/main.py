"""Right, in Python: 0x0F, then 0xF0, once a classmate's check runs beside this one."""
import os
import sys
import time

import valmire

port = valmire.Port(valmire.lpt1_base())
folder = os.environ.get("CLASS_RENDEZVOUS", ".")
open(os.path.join(folder, "diego"), "w").close()
for _ in range(800):
    if len([n for n in os.listdir(folder) if not n.startswith(".")]) >= 2:
        break
    time.sleep(0.01)
else:
    sys.exit(1)
port.data = 0x0F
port.data = 0xF0
