#include "read_only_check_box.h"

#include "accessible_widgets.h"

#include <QStyleOptionButton>
#include <QStylePainter>

ReadOnlyCheckBox::ReadOnlyCheckBox(QWidget *parent) : QCheckBox(parent)
{
    installAccessibleWidgets();
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents); // like a disabled one: no hover, no press
}

void ReadOnlyCheckBox::paintEvent(QPaintEvent *)
{
    // Drawn exactly as a disabled check box, with the focus rectangle when
    // it has the focus.
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~(QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken);
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_CheckBox, option);
}
