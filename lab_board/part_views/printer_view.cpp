/*
 * Shows the simulated printer. On each frame, showPart() reads the five status levels the printer
 * drives, using the paper-out switch as the box shows it. It rebuilds the page text only when
 * printed() returns a new value. The checkbox writes the switch to the board link. The save button
 * picks a path and writes pageText() through savePage(), which reports a failure on stderr and, in
 * Spanish, to its caller.
 */
#include "printer_view.h"

#include "board_link.h"
#include "printer.h"
#include "report.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

using valmire::Printer;

namespace {

// A status pin as the board shows it: "BUSY alto".
QString level(const char *signal, uint32_t levels, int pin)
{
    // Bit 0 of levels stands for pin 1, so pin 11 (BUSY) tests 1u << 10.
    return QStringLiteral("%1 %2").arg(QLatin1String(signal), levels & (1u << (pin - 1)) ? QStringLiteral("alto") : QStringLiteral("bajo"));
}

} // namespace

PrinterView::PrinterView(BoardLink &link, QWidget *parent)
    : PartView(QStringLiteral("partPrinter"), QStringLiteral("Impresora"), parent), link_(link),
      pins_(new QLabel(this)), title_(new QLabel(this)), paper_(new QPlainTextEdit(this)),
      paperOut_(new QCheckBox(QStringLiteral("Sin &papel"), this)), save_(new QPushButton(QStringLiteral("&Guardar página…"), this))
{
    pins_->setObjectName(QStringLiteral("lblPrinterPins"));
    title_->setObjectName(QStringLiteral("lblPrinterPage"));
    paper_->setObjectName(QStringLiteral("txtPrinterPaper"));
    paper_->setReadOnly(true);
    paper_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    paper_->setLineWrapMode(QPlainTextEdit::NoWrap); // the paper's own 80 columns
    paper_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    paper_->setAccessibleName(QStringLiteral("Página impresa"));
    paper_->setTabChangesFocus(true);
    paperOut_->setObjectName(QStringLiteral("chkPaperOut"));
    paperOut_->setAccessibleDescription(QStringLiteral("El interruptor de fin de papel de la impresora"));
    // Starts from the board's switch state, so the box matches a switch set before this view was
    // made.
    paperOut_->setChecked(link.state().panelSwitches & Printer::kPaperOut);
    save_->setObjectName(QStringLiteral("cmdSavePage"));

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    pins_->setWordWrap(true);
    rows->addWidget(pins_);
    rows->addWidget(title_);
    rows->addWidget(paper_, 1);
    auto *controls = new QHBoxLayout;
    controls->addWidget(paperOut_);
    controls->addStretch(1);
    controls->addWidget(save_);
    rows->addLayout(controls);

    // Toggling writes only the paper-out bit of the panel switches through the link.
    connect(paperOut_, &QCheckBox::toggled, this, [this](bool out) { link_.setPanelSwitches(Printer::kPaperOut, out); });
    connect(save_, &QPushButton::clicked, this, &PrinterView::chooseFileAndSave);
}

void PrinterView::showPart(const valmire::Peripheral &part, int64_t portNs)
{
    const auto &printer = dynamic_cast<const Printer &>(part);
    // The panel comes from the checkbox, so the pins drawn use the switch as the box shows it.
    const uint8_t panel = paperOut_->isChecked() ? Printer::kPaperOut : 0;
    const uint32_t levels = printer.drives(portNs, panel).levels;
    pins_->setText(QStringLiteral("%1 · %2 · %3 · %4 · %5")
                       .arg(level("BUSY", levels, 11), level("/ACK", levels, 10), level("PE", levels, 12),
                            level("SELECT", levels, 13), level("/ERROR", levels, 15)));

    const uint64_t printed = printer.printed(portNs);
    // shownPrinted_ starts at UINT64_MAX, so the first frame builds the page; later frames skip
    // the rebuild while the printed count stays the same.
    if (printed != shownPrinted_) {
        shownPrinted_ = printed;
        // The page on show: the one in the printer, or, just after a form
        // feed, the one it ejected (the newest with something on it).
        const auto &lines = printer.lines(portNs);
        // Searches from the last line back for one with a non-space character; with none, the
        // current page is shown, even if it is blank.
        const auto marked = std::find_if(lines.rbegin(), lines.rend(), [](const Printer::Line &line) {
            return line.text.find_first_not_of(' ') != std::string::npos;
        });
        const int current = printer.page(portNs);
        // For example, if the newest marked line is on page 3 and the printer is on page 4 after a
        // form feed, page 3 is shown, titled as ejected.
        const int shown = marked == lines.rend() ? current : marked->page;
        QStringList text;
        for (const Printer::Line &line : lines)
            if (line.page == shown)
                text << QString::fromStdString(Printer::utf8(line.text));
        // Blank lines at the page's end are dropped, so the text ends at its last printed line.
        while (!text.isEmpty() && text.last().trimmed().isEmpty())
            text.removeLast();
        title_->setText(shown == current ? QStringLiteral("Página %1:").arg(shown)
                                         : QStringLiteral("Página %1 (expulsada):").arg(shown));
        paper_->setPlainText(text.join(QLatin1Char('\n')));
        // Keeps the newest printed line in view.
        paper_->moveCursor(QTextCursor::End);
        // The editor's description names the page shown, while the view's own description carries
        // the printer's spoken state.
        paper_->setAccessibleDescription(title_->text());
    }
    say(QString::fromStdString(printer.spokenState(portNs)));
}

QString PrinterView::pageText() const
{
    QString text = paper_->toPlainText();
    // Adds a final newline only to a non-empty page, so an empty page saves as an empty file.
    return text.isEmpty() ? text : text + QLatin1Char('\n');
}

bool PrinterView::savePage(const QString &path, QString *whyNot) const
{
    QSaveFile file(path);
    const QByteArray bytes = pageText().toUtf8();
    // QSaveFile writes to a temporary file and commit() replaces the target, so a failed save
    // leaves any old file as it was; a short write also counts as a failure.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    std::fprintf(stderr, "lptlab-board: cannot save the printed page to %s: %s\n",
                 valmire::quoted(path.toStdString()).c_str(), file.errorString().toLocal8Bit().constData());
    if (whyNot)
        *whyNot = QStringLiteral("No se puede guardar la página en «%1» (%2).").arg(path, file.errorString());
    return false;
}

void PrinterView::chooseFileAndSave()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar la página impresa"), QStringLiteral("pagina.txt"),
                                                      QStringLiteral("Texto (*.txt)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    QString why;
    if (!savePage(path, &why))
        QMessageBox::warning(window(), window()->windowTitle(), why);
}
