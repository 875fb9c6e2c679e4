#include "frm_options.h"

#include "control_bits_page.h"
#include "frm_port_main.h"
#include "port_library.h"
#include "register_addresses.h"
#include "status_bits_page.h"

#include "announcement.h"
#include "controls.h"
#include "pick_list.h"
#include "tab_strip.h"
#include "task_bar.h"
#include "twips.h"
#include "window_placement.h"

#include <QAbstractItemView>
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

} // namespace

frmOptions::frmOptions()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      main_(*frmPortMain::instance())
{
    setObjectName(QStringLiteral("frmOptions"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Opciones"));
    setWindowIcon(main_.windowIcon());
    setModal(false);
    // The designed size is the dialog's own area; the frame goes around it.
    setFixedSize(twipsSize(4755, 3540));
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
    QGroupBox *basePage = buildBasePage();
    controlPage_ = new ControlBitsPage(this);
    statusPage_ = new StatusBitsPage(this);
    frameOptions_ = {basePage, controlPage_, statusPage_};
    buildButtons();
    connect(tbsOptions_, &QTabBar::currentChanged, this, &frmOptions::switchPages);

    loadSequence();
    // With no owner to centre on, the dialog centres on the main window.
    placeCentredOn(this, outerGeometry(&main_));
}

QGroupBox *frmOptions::buildBasePage()
{
    QGroupBox *page = makeFrame(this, QStringLiteral("frameOptions(0)"), QStringLiteral("Direccion puerto LPT"),
                                twipsRect(480, 720, 4080, 1800));
    QLabel *caption =
        makeLabel(page, QStringLiteral("Label1"), QStringLiteral("Direccion base LPT1 :"), twipsRect(255, 510, 1620, 285));
    cmboBaseAddr_ = new PickList(page);
    cmboBaseAddr_->setObjectName(QStringLiteral("cmboBaseAddr"));
    cmboBaseAddr_->setGeometry(twipsRect(1095, 810, 2610, 315));
    // The caption labels the list for a screen reader (otherwise the page's
    // frame would).
    caption->setBuddy(cmboBaseAddr_);
    for (const StandardBase &base : kStandardBases)
        cmboBaseAddr_->addItem(QLatin1String(base.entry));
    cmboBaseAddr_->setCurrentIndex(-1); // nothing selected until the dialog loads
    connect(cmboBaseAddr_, &QComboBox::activated, this, &frmOptions::chooseBase);
    // Orca reads a closed list's new entry (Up, Down) only when told.
    connect(cmboBaseAddr_, &QComboBox::currentTextChanged, this, [this](const QString &entry) {
        if (cmboBaseAddr_->hasFocus() && !cmboBaseAddr_->view()->isVisible())
            announce(this, entry);
    });
    return page;
}

void frmOptions::buildButtons()
{
    QPushButton *ok = makeButton(this, QStringLiteral("cmdOK"), QStringLiteral("OK"), twipsRect(645, 2955, 1095, 375));
    QPushButton *cancel =
        makeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), twipsRect(1860, 2955, 1095, 375));
    QPushButton *apply =
        makeButton(this, QStringLiteral("cmdApply"), QStringLiteral("Aplicar"), twipsRect(3075, 2955, 1095, 375));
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

    controlPage_->fill(control);
    statusPage_->fill(status);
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
