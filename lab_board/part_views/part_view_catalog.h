// Which view shows each part on the board. A new part's view is a file of
// its own and a line here.
#pragma once

#include "connector.h"

class BoardLink;
class PartView;
class QWidget;

// The view for a plug that is a part; nullptr for the others.
PartView *makePartView(valmire::SimulatedPlug plug, BoardLink &link, QWidget *parent);
