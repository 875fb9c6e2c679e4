/*
 * Makes a combo box that installs the program's accessible widgets when it is built.
 */
#include "pick_list.h"

#include "accessible_widgets.h"

PickList::PickList(QWidget *parent) : QComboBox(parent)
{
    installAccessibleWidgets();
}
