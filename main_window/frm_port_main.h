// The program's main window: the three register addresses of the port in
// use, the values last read, and the read, write, options and exit commands.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>

class PortLibrary;
class ValueBox;
class frmOptions;

class frmPortMain : public QWidget {
    Q_OBJECT
    // The register address set; the options dialog writes these directly.
    Q_PROPERTY(qint16 LPTPortAddress READ LPTPortAddress WRITE setLPTPortAddress)
    Q_PROPERTY(qint16 ControlAddress READ ControlAddress WRITE setControlAddress)
    Q_PROPERTY(qint16 StatusAddress READ StatusAddress WRITE setStatusAddress)

public:
    // Builds the window and runs its Load (detects the port's base). Throws
    // PortLibraryError when the port-access library cannot be loaded.
    explicit frmPortMain(PortLibrary &port);
    ~frmPortMain() override;

    // The one main window of the program, or null when there is none.
    static frmPortMain *instance();
    PortLibrary &port() { return port_; }

    int16_t LPTPortAddress() const { return lptPortAddress_; }
    int16_t ControlAddress() const { return controlAddress_; }
    int16_t StatusAddress() const { return statusAddress_; }
    void setLPTPortAddress(int16_t address) { lptPortAddress_ = address; }
    void setControlAddress(int16_t address) { controlAddress_ = address; }
    void setStatusAddress(int16_t address) { statusAddress_ = address; }

    // The options dialog while it is open.
    frmOptions *optionsDialog() const;

public slots:
    void readRegisters();
    void writeDataByte();
    void openOptions();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildHeader();
    void buildAddressGroup();
    void buildValueGroup();
    void buildButtons();

    void detect();
    void derive();
    void showAddresses();

    PortLibrary &port_;
    int16_t lptPortAddress_ = 0;
    int16_t controlAddress_ = 0;
    int16_t statusAddress_ = 0;

    ValueBox *lblLPTAddress_ = nullptr;
    ValueBox *lblCntrlAddress_ = nullptr;
    ValueBox *lblSatusAddress_ = nullptr;
    ValueBox *lptdatabyte_ = nullptr;
    ValueBox *lblControlData_ = nullptr;
    ValueBox *lblStatusData_ = nullptr;
    QPointer<frmOptions> options_;
};
