// The lab board's window: the base it serves, what is plugged into the
// port, the connector with every pin's level, and the LED-and-switch board:
// LEDs on the data and control outputs, switches on the status inputs, and
// on the data lines while control bit 5 makes them inputs.
#pragma once

#include "board_link.h"
#include "pin_table.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <array>

class ConnectorView;
class LedView;
class PartView;
class QStackedWidget;
class frmExercises;
class frmLogicTrace;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTabWidget;

class frmLabBoard : public QWidget {
    Q_OBJECT
public:
    // Serves base at once (0x378 unless told otherwise).
    explicit frmLabBoard(uint16_t base = 0x378, QWidget *parent = nullptr);

    BoardLink &link() { return link_; }
    // Plugs plug in, as choosing it in the list does.
    void choosePlug(valmire::SimulatedPlug plug);
    static QString plugName(valmire::SimulatedPlug plug);
    // Its logic analyser and its exercises, each a window of its own, made when first asked for.
    frmLogicTrace *logicTrace();
    frmExercises *exercises();

private:
    void arrange(QWidget *board, QWidget *side, QTabWidget *tabs);
    QGroupBox *buildBase();
    QGroupBox *buildPlug();
    QGroupBox *buildConnector();
    QWidget *buildPlugged();
    void refreshPart();
    void spokenNotice(const QString &text);
    QGroupBox *buildDataLeds();
    QGroupBox *buildControlLeds();
    QGroupBox *buildStatusSwitches();
    QGroupBox *buildDataSwitches();
    QCheckBox *makeSwitch(const PinInfo &pin, QWidget *parent);

    void chooseBase();
    void refresh();
    void openLogicTrace();
    void openExercises();

    BoardLink link_;
    QComboBox *baseBox_ = nullptr;
    QLabel *attachState_ = nullptr;
    QComboBox *plugBox_ = nullptr;
    QStackedWidget *plugged_ = nullptr;
    struct PartPage {
        PartView *view = nullptr;
        QLabel *notices = nullptr;
        QWidget *page = nullptr;
    };
    std::array<PartPage, valmire::kLastPlug + 1> partViews_{};
    QTimer partClock_;
    QElapsedTimer noticeSpoken_;
    QTimer noticeLater_;
    QString pendingNotice_;
    ConnectorView *connector_ = nullptr;
    QLabel *links_ = nullptr;
    QGroupBox *dataLedGroup_ = nullptr;
    QGroupBox *controlLedGroup_ = nullptr;
    QGroupBox *statusSwitchGroup_ = nullptr;
    QGroupBox *dataSwitchGroup_ = nullptr;
    std::array<LedView *, 8> dataLeds_{};
    std::array<LedView *, 4> controlLeds_{};
    std::array<QCheckBox *, 5> statusSwitches_{};
    std::array<QCheckBox *, 8> dataSwitches_{};
    frmLogicTrace *logicTrace_ = nullptr;
    frmExercises *exercises_ = nullptr;
};
