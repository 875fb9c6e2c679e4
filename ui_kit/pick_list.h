// A drop-down pick list (no free text). To a screen reader it is a combo box
// whose text is its current entry: Orca reads that text as the list's value
// when it gets the focus (it would look for the entry among the selected
// children of the popup, which this toolkit does not report).
#pragma once

#include <QComboBox>

class PickList : public QComboBox {
    Q_OBJECT
public:
    explicit PickList(QWidget *parent);
};
