// The options dialog: chooses the port's base address among the three
// standard ones, and shows the control and status registers bit by bit as
// they were read when the dialog opened.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class ControlBitsPage;
class QComboBox;
class QGroupBox;
class QTabBar;
class StatusBitsPage;
class frmPortMain;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    // Created afresh at each opening, with no owner; deletes itself when closed.
    frmOptions();

    // The choice remembered for the whole run, across openings.
    static int16_t SelectedBase; // the base last chosen in the list
    static int16_t BaseIndex;    // the entry the dialog selects when it opens

public slots:
    void chooseBase();
    void applySelectedBase();
    void switchPages();

private:
    QGroupBox *buildBasePage();
    void buildButtons();
    void loadSequence();
    void applyBase(int16_t base);

    frmPortMain &main_;
    QTabBar *tbsOptions_ = nullptr;
    std::array<QGroupBox *, 3> frameOptions_{};
    QComboBox *cmboBaseAddr_ = nullptr;
    ControlBitsPage *controlPage_ = nullptr;
    StatusBitsPage *statusPage_ = nullptr;
};
