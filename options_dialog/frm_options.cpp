#include "frm_options.h"

#include "bit_pages.h"
#include "frm_port_main.h"
#include "port_library.h"
#include "register_addresses.h"

#include "classic_fonts.h"
#include "controls.h"
#include "drawn_shapes.h"
#include "outer_geometry.h"
#include "space_wrapped_label.h"
#include "tab_strip.h"
#include "task_bar.h"
#include "twips.h"
#include "value_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

int16_t frmOptions::SelectedBase = 0;
int16_t frmOptions::BaseIndex = 0;

namespace {

struct StandardBase {
    const char *entry;
    int16_t address;
};
// The list's entries, in order; the index is the entry's place in the list.
constexpr std::array<StandardBase, 3> kStandardBases = {{{"0x378", 888}, {"0x278", 632}, {"0x3BC", 956}}};
constexpr int16_t kLowestAppliedBase = 632;

// Pages are parked far outside the window while hidden.
constexpr int kParkedLeft = -20000;
constexpr int kShownLeft = 225;

QLabel *makePlainLabel(QWidget *container, const QString &name, const QString &text, int left, int top,
                       int width, int height)
{
    QLabel *label = makeLabel(container, name, text, left, top, width, height);
    label->setTextFormat(Qt::PlainText); // the runs of spaces line the text up with the columns
    return label;
}

} // namespace

frmOptions::frmOptions()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      main_(*frmPortMain::instance())
{
    setObjectName(QStringLiteral("frmOptions"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Opciones"));
    setFont(sansSerifFont());
    setModal(false);
    // With no owner to centre on, the dialog centres on the main window.
    OuterGeometry::keep(this, twipsSize(4755, 3540), [this](QSize outer) {
        const QRect over = main_.frameGeometry();
        return over.topLeft()
             + QPoint((over.width() - outer.width()) / 2, (over.height() - outer.height()) / 2);
    });
    keepOutOfTaskBar(this);

    tbsOptions_ = new TabStrip(this);
    tbsOptions_->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions_->setGeometry(twipsRect(120, 120, 4575, 2775));
    tbsOptions_->setAccessibleName(QStringLiteral("Páginas de opciones"));
    tbsOptions_->addTab(QStringLiteral("Puerto LPT"));
    tbsOptions_->addTab(QStringLiteral("Control "));
    tbsOptions_->addTab(QStringLiteral("Estado"));
    tbsOptions_->setTabToolTip(0, QStringLiteral("Set Options for Default LPT Port Assignment"));
    tbsOptions_->setTabToolTip(1, QStringLiteral("Set Options for Control Register Bits"));
    tbsOptions_->setTabToolTip(2, QStringLiteral("Set Options for Status Register Bits"));
    tbsOptions_->setCurrentIndex(0);

    // The pages lie over the strip's client area, above the strip.
    buildBasePage();
    buildControlPage();
    buildStatusPage();
    buildButtons();
    connect(tbsOptions_, &QTabBar::currentChanged, this, &frmOptions::switchPages);

    loadSequence();
}

void frmOptions::buildBasePage()
{
    QGroupBox *page = makeFrame(this, QStringLiteral("frameOptions(0)"), QStringLiteral("Direccion puerto LPT"),
                                480, 720, 4080, 1800);
    frameOptions_[0] = page;
    makeLabel(page, QStringLiteral("Label1"), QStringLiteral("Direccion base LPT1 :"), 255, 510, 1620, 285);
    cmboBaseAddr_ = new QComboBox(page);
    cmboBaseAddr_->setObjectName(QStringLiteral("cmboBaseAddr"));
    cmboBaseAddr_->setGeometry(twipsRect(1095, 810, 2610, 315));
    // A pick list is announced by its current entry; what it is for goes in the description.
    cmboBaseAddr_->setAccessibleDescription(QStringLiteral("Dirección base LPT1"));
    for (const StandardBase &base : kStandardBases)
        cmboBaseAddr_->addItem(QLatin1String(base.entry));
    cmboBaseAddr_->setCurrentIndex(-1); // nothing selected until the dialog loads
    connect(cmboBaseAddr_, &QComboBox::activated, this, &frmOptions::chooseBase);
}

void frmOptions::buildControlPage()
{
    QGroupBox *page = makeFrame(this, QStringLiteral("frameOptions(1)"), QStringLiteral("BITS puerto control"),
                                360, 480, 4290, 2175);
    frameOptions_[1] = page;
    new DrawnRectangle(QStringLiteral("Shape1"), 135, 240, 3570, 540, page);
    makePlainLabel(page, QStringLiteral("Label2"),
                   QStringLiteral(" BIT#  :        7      6     5     4     3     2     1     0"), 225, 270, 3870, 180);
    new DrawnLine(QStringLiteral("Line1"), 135, 450, 3705, 450, page);
    constexpr std::array<int, 9> dividers = {930, 1365, 1680, 1980, 2325, 2640, 2955, 3255, 3705};
    for (std::size_t i = 0; i < dividers.size(); ++i)
        new DrawnLine(QStringLiteral("Line2(%1)").arg(i), dividers[i], 240, dividers[i], 780, page);

    // Box i stands under the digit i of the number row.
    constexpr std::array<int, 6> boxLeft = {3360, 3000, 2685, 2385, 2040, 1725};
    for (std::size_t bit = 0; bit < chkcntrl_.size(); ++bit) {
        auto *box = new QCheckBox(page);
        box->setObjectName(QStringLiteral("chkcntrl(%1)").arg(bit));
        box->setGeometry(twipsRect(boxLeft[bit], 480, bit == 0 ? 285 : 255, 255));
        box->setEnabled(false); // shows the register; never changes it
        box->setAccessibleName(QStringLiteral("Bit %1 de control").arg(bit));
        chkcntrl_[bit] = box;
    }
    makePlainLabel(page, QStringLiteral("Label3"), QStringLiteral("Descripcion:"), 120, 825, 1125, 210);
    // Narrow, so that each bit's entry stands on a line of its own.
    auto *legend = new SpaceWrappedLabel(
        QStringLiteral("5 - BI Direccion  4- IRQ                3- /Select In  2-INIT             1-/Auto Feed  0-/Strobe "),
        page);
    legend->setObjectName(QStringLiteral("Label4"));
    legend->setGeometry(twipsRect(1260, 825, 1245, 1260));
    page->hide();
}

void frmOptions::buildStatusPage()
{
    QGroupBox *page = makeFrame(this, QStringLiteral("frameOptions(2)"), QStringLiteral("BITS puerto estado"),
                                360, 480, 4290, 2175);
    frameOptions_[2] = page;
    new DrawnRectangle(QStringLiteral("Shape2"), 300, 315, 3510, 660, page);
    makePlainLabel(page, QStringLiteral("Label5"),
                   QStringLiteral("BUSY     /ACK      PE      SEL     /ERR     /IRQ"), 360, 360, 3360, 225);
    new DrawnLine(QStringLiteral("Line3"), 315, 540, 3810, 540, page);
    constexpr std::array<int, 5> dividers = {885, 1500, 2010, 2550, 3195};
    for (std::size_t i = 0; i < dividers.size(); ++i)
        new DrawnLine(QStringLiteral("Line4(%1)").arg(i), dividers[i], 315, dividers[i], 975, page);
    constexpr std::array<int, 6> bitLeft = {375, 975, 1545, 2085, 2670, 3285};
    for (std::size_t i = 0; i < bitLeft.size(); ++i)
        makePlainLabel(page, QStringLiteral("Label6(%1)").arg(i), QStringLiteral("BIT %1").arg(7 - i), bitLeft[i],
                       630, 450, 225);
    makePlainLabel(page, QStringLiteral("Label7"), QStringLiteral("contenido:"), 315, 1110, 1065, 225);
    lblStatusByte_ = new ValueBox(page, QStringLiteral("lblStatusByte"), QStringLiteral("Contenido del registro de estado"),
                                  QString(), 1410, 1110, 2385, 195);
    page->hide();
}

void frmOptions::buildButtons()
{
    QPushButton *ok = makeButton(this, QStringLiteral("cmdOK"), QStringLiteral("OK"), 645, 2955, 1095, 375);
    QPushButton *cancel = makeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), 1860, 2955, 1095, 375);
    QPushButton *apply = makeButton(this, QStringLiteral("cmdApply"), QStringLiteral("Aplicar"), 3075, 2955, 1095, 375);
    // OK and Cancel only close: a choice has taken effect already. Esc closes
    // the dialog the same way as Cancel.
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(apply, &QPushButton::clicked, this, &frmOptions::applySelectedBase);
}

void frmOptions::loadSequence()
{
    const QString current = HexText(main_.LPTPortAddress());
    for (std::size_t i = 0; i < kStandardBases.size(); ++i) {
        if (current == HexText(kStandardBases[i].address))
            BaseIndex = static_cast<int16_t>(i);
    }
    // Selecting the entry chooses it, so the reads below use that base.
    cmboBaseAddr_->setCurrentIndex(BaseIndex);
    chooseBase();

    PortLibrary &port = main_.port();
    const int16_t control = port.readData(main_.ControlAddress());
    const int16_t status = port.readData(main_.StatusAddress());

    const auto boxes = controlBoxStates(control);
    for (std::size_t bit = 0; bit < boxes.size(); ++bit) {
        if (boxes[bit])
            chkcntrl_[bit]->setChecked(*boxes[bit]);
    }
    lblStatusByte_->setValue(BinaryText(status));
}

void frmOptions::chooseBase()
{
    const int index = cmboBaseAddr_->currentIndex();
    if (index >= 0 && index < static_cast<int>(kStandardBases.size()))
        SelectedBase = kStandardBases[static_cast<std::size_t>(index)].address;
    if (SelectedBase < kLowestAppliedBase)
        return;
    applyBase(SelectedBase);
}

void frmOptions::applySelectedBase() { applyBase(SelectedBase); }

void frmOptions::applyBase(int16_t base)
{
    main_.setLPTPortAddress(base);
    main_.setControlAddress(registerAddress(base, kControlRegisterOffset));
    main_.setStatusAddress(registerAddress(base, kStatusRegisterOffset));
}

void frmOptions::switchPages()
{
    for (QGroupBox *page : frameOptions_) {
        page->move(twips(kParkedLeft), page->y());
        page->hide();
    }
    const int selected = tbsOptions_->currentIndex();
    if (selected < 0)
        return;
    QGroupBox *page = frameOptions_[static_cast<std::size_t>(selected)];
    page->move(twips(kShownLeft), page->y());
    page->show();
}
