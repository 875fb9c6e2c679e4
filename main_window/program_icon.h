// The program's icon: a parallel-port connector on a grey field with a red
// border, 32 x 32 pixels.
#pragma once

#include <QIcon>

QIcon programIcon();
