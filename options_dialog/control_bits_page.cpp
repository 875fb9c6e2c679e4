#include "control_bits_page.h"

#include "drawn_shapes.h"
#include "read_only_check_box.h"
#include "space_wrapped_label.h"
#include "twips.h"


ControlBitsPage::ControlBitsPage(QWidget *parent)
    : BitPage(parent, QStringLiteral("frameOptions(1)"), QStringLiteral("BITS puerto control"))
{
    auto *table = new DrawnRectangle(this, QStringLiteral("Shape1"), twipsRect(135, 240, 3570, 540));
    addPlainLabel(QStringLiteral("Label2"), QStringLiteral(" BIT#  :        7      6     5     4     3     2     1     0"),
                  twipsRect(225, 270, 3870, 180));
    new DrawnLine(this, QStringLiteral("Line1"), twipsPoint(135, 450), twipsPoint(3705, 450));
    constexpr std::array<int, 9> dividers = {930, 1365, 1680, 1980, 2325, 2640, 2955, 3255, 3705};
    addColumnDividers(QStringLiteral("Line2"), *table, dividers);

    // Box i stands under the digit i of the number row.
    constexpr std::array<int, 6> boxLeft = {3360, 3000, 2685, 2385, 2040, 1725};
    // Shows the register and never changes it, but Tab reaches each box, from
    // bit 5 on the left to bit 0 on the right.
    for (std::size_t bit = chkcntrl_.size(); bit-- > 0;) {
        auto *box = new ReadOnlyCheckBox(this);
        box->setObjectName(QStringLiteral("chkcntrl(%1)").arg(bit));
        box->setGeometry(twipsRect(boxLeft[bit], 480, bit == 0 ? 285 : 255, 255));
        box->setAccessibleName(QStringLiteral("Bit %1 de control").arg(bit));
        chkcntrl_[bit] = box;
    }
    addPlainLabel(QStringLiteral("Label3"), QStringLiteral("Descripcion:"), twipsRect(120, 825, 1125, 210));
    // Narrow, so that each bit's entry stands on a line of its own.
    auto *legend = new SpaceWrappedLabel(
        QStringLiteral("5 - BI Direccion  4- IRQ                3- /Select In  2-INIT             1-/Auto Feed  0-/Strobe "),
        this);
    legend->setObjectName(QStringLiteral("Label4"));
    legend->setGeometry(twipsRect(1260, 825, 1245, 1260));
}

void ControlBitsPage::fill(int16_t control)
{
    int remaining = control;
    for (std::size_t bit = 0; bit < chkcntrl_.size() && remaining >= 1; ++bit) {
        chkcntrl_[bit]->setChecked(remaining % 2 == 1);
        remaining /= 2;
    }
}
