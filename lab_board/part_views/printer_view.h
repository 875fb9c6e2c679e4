// The printer on the board: the five status pins it drives, the page it
// prints on (read-only text a screen reader reads line by line), the paper-
// out switch and a button that saves the page as a UTF-8 text file.
#pragma once

#include "part_view.h"

#include <cstdint>

class BoardLink;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class PrinterView final : public PartView {
    Q_OBJECT
public:
    PrinterView(BoardLink &link, QWidget *parent);

    void showPart(const valmire::Peripheral &part, int64_t portNs) override;
    // The page shown, as saved: UTF-8, one line a line.
    QString pageText() const;
    // Saves the page shown; false with the reason in Spanish when it cannot.
    bool savePage(const QString &path, QString *whyNot) const;

private:
    void chooseFileAndSave();

    BoardLink &link_;
    QLabel *pins_;
    QLabel *title_;
    QPlainTextEdit *paper_;
    QCheckBox *paperOut_;
    QPushButton *save_;
    // What the page shows now: rebuilt only when the printer printed more.
    uint64_t shownPrinted_ = UINT64_MAX;
};
