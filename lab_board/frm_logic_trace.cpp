/*
 * Shows the board's logic trace in a window of its own: a timing diagram and a list of the changes
 * within its view, both read from link_.trace(), with two cursors and saving to VCD. The trace is
 * either the board's live recording while the window shows, or a run handed in through showRun; a
 * non-empty shownRun_ marks the second, and recording is off then. Pausing freezes the diagram and
 * makes the list follow its view; while live, a half-second timer refreshes the status line and
 * the list. Continuing after a shown run clears it and goes back to recording the board.
 */
#include "frm_logic_trace.h"

#include "board_link.h"
#include "report.h"
#include "change_list.h"
#include "time_text.h"
#include "held_text.h"
#include "timing_diagram.h"
#include "twips.h"
#include "vcd_writer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLayout>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

frmLogicTrace::frmLogicTrace(BoardLink &link, QWidget *parent) : QWidget(parent, Qt::Window), link_(link)
{
    setObjectName(QStringLiteral("frmLogicTrace"));
    setWindowTitle(QStringLiteral("Analizador lógico de la placa"));

    pause_ = new QPushButton(QStringLiteral("&Pausa"), this);
    pause_->setObjectName(QStringLiteral("cmdPause"));
    auto *save = new QPushButton(QStringLiteral("&Guardar VCD…"), this);
    save->setObjectName(QStringLiteral("cmdSaveVcd"));
    saveSpan_ = new QPushButton(QStringLiteral("Guardar &entre cursores…"), this);
    saveSpan_->setObjectName(QStringLiteral("cmdSaveSpan"));
    auto *clear = new QPushButton(QStringLiteral("Bo&rrar la traza"), this);
    clear->setObjectName(QStringLiteral("cmdClearTrace"));
    recording_ = new QLabel(this);
    recording_->setObjectName(QStringLiteral("lblRecording"));
    recording_->setWordWrap(true); // on a small screen, on more than one line
    // Its resizes are filtered so that the label's minimum height follows its wrapped lines
    // (fitStatusHeight).
    recording_->installEventFilter(this);

    // A view of the diagram, before it in the Tab order.
    dataBus_ = new QCheckBox(QStringLiteral("Bus de &datos en hexadecimal"), this);
    dataBus_->setObjectName(QStringLiteral("chkDataBus"));
    dataBus_->setAccessibleName(QStringLiteral("Bus de datos en hexadecimal (D0 a D7)"));

    auto *buttons = new QHBoxLayout;
    for (QWidget *widget : std::initializer_list<QWidget *>{pause_, save, saveSpan_, clear, dataBus_})
        buttons->addWidget(widget);
    buttons->addStretch(1);

    diagram_ = new TimingDiagram(link_.trace(), this);
    cursors_ = new QLabel(this);
    cursors_->setObjectName(QStringLiteral("lblCursors"));
    cursors_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    cursors_->setFocusPolicy(Qt::StrongFocus);

    auto *listCaption = new QLabel(QStringLiteral("&Lista de cambios (lo que muestra el diagrama):"), this);
    model_ = new ChangeListModel(this);
    changes_ = new QListView(this);
    changes_->setObjectName(QStringLiteral("lstTraceChanges"));
    changes_->setAccessibleName(QStringLiteral("Lista de cambios"));
    changes_->setModel(model_);
    changes_->setUniformItemSizes(true);
    listCaption->setBuddy(changes_);
    // Its focus-in is filtered so that the current row is spoken (sayCurrentChange).
    changes_->installEventFilter(this);
    auto *cursorA = new QPushButton(QStringLiteral("Cursor &A en el cambio elegido"), this);
    cursorA->setObjectName(QStringLiteral("cmdCursorA"));
    auto *cursorB = new QPushButton(QStringLiteral("Cursor &B en el cambio elegido"), this);
    cursorB->setObjectName(QStringLiteral("cmdCursorB"));
    auto *cursorButtons = new QHBoxLayout;
    cursorButtons->addWidget(cursorA);
    cursorButtons->addWidget(cursorB);
    cursorButtons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(twips(90), twips(90), twips(90), twips(90)); // room for the diagram on a small screen
    layout->addLayout(buttons);
    layout->addWidget(recording_);
    layout->addWidget(diagram_, 3);
    layout->addWidget(cursors_);
    layout->addWidget(listCaption);
    layout->addWidget(changes_, 2);
    layout->addLayout(cursorButtons);

    connect(pause_, &QPushButton::clicked, this, [this] { diagram_->setPaused(!diagram_->paused()); });
    connect(save, &QPushButton::clicked, this, [this] { chooseFileAndSave(false); });
    connect(saveSpan_, &QPushButton::clicked, this, [this] { chooseFileAndSave(true); });
    connect(clear, &QPushButton::clicked, this, [this] {
        link_.trace().clear();
        backToBoard();
        refreshChanges();
    });
    connect(cursorA, &QPushButton::clicked, this, [this] { cursorAtChosenChange(TimingDiagram::CursorA); });
    connect(cursorB, &QPushButton::clicked, this, [this] { cursorAtChosenChange(TimingDiagram::CursorB); });
    // Activating a row in the list puts cursor A on that change, as the first button does.
    connect(changes_, &QListView::activated, this, [this] { cursorAtChosenChange(TimingDiagram::CursorA); });
    connect(dataBus_, &QCheckBox::toggled, diagram_, &TimingDiagram::setDataBus);
    connect(diagram_, &TimingDiagram::pausedChanged, this, &frmLogicTrace::showPaused);
    connect(diagram_, &TimingDiagram::cursorsChanged, this, &frmLogicTrace::showCursors);
    // While paused the list follows the diagram's scrolling and zoom; while live the timer below
    // refreshes it instead.
    connect(diagram_, &TimingDiagram::viewChanged, this, [this] {
        if (diagram_->paused())
            refreshChanges();
    });
    connect(&link_, &BoardLink::changed, this, &frmLogicTrace::showRecording);
    // Losses and, while live, the list (unless the student is reading it) follow twice a second.
    auto *follow = new QTimer(this);
    connect(follow, &QTimer::timeout, this, [this] {
        showRecording();
        // Skipped while the list has the focus, so that rows do not move under a student reading
        // them.
        if (!diagram_->paused() && !changes_->hasFocus())
            refreshChanges();
    });
    follow->start(500);
    showCursors();
    showRecording();
    // Wide enough to read a few changes apart, and within the screen's free
    // area with room for a window manager's frame (a tall title bar included).
    const QRect free = screen()->availableGeometry();
    const QSize least = minimumSizeHint();
    // The width aims at twips(11400) but stays within the free width less twips(600); the height
    // aims at 640 pixels within the free height less twips(1050); neither falls below the minimum
    // size hint.
    resize(std::max(least.width(), std::min(twips(11400), free.width() - twips(600))),
           std::max(least.height(), std::min(640, free.height() - twips(1050))));
}

bool frmLogicTrace::eventFilter(QObject *watched, QEvent *event)
{
    // Deferred until the event loop runs again, after the focus change is done, so the list has
    // the focus when its row is made current again.
    if (watched == changes_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, this, &frmLogicTrace::sayCurrentChange);
    if (watched == recording_ && event->type() == QEvent::Resize)
        fitStatusHeight();
    return QWidget::eventFilter(watched, event);
}

// The status line wraps on a narrow window; a window's layout counts only a
// label's one-line height towards its minimum, so the window could shrink
// until the diagram's axis and the cursor line print over each other. The
// label asks for the height its lines take at its width instead.
void frmLogicTrace::fitStatusHeight()
{
    // Measured, not the label's heightForWidth(), which never falls below the minimum it is given here.
    const QMargins margins = recording_->contentsMargins();
    // The height of the text wrapped at the label's inner width (at least 1 pixel) inside a box
    // tall enough for any text, plus the top and bottom margins.
    const int lines = recording_->fontMetrics()
                          .boundingRect(QRect(0, 0, std::max(1, recording_->width() - margins.left() - margins.right()), 1 << 20),
                                        Qt::TextWordWrap, recording_->text())
                          .height()
                      + margins.top() + margins.bottom();
    // Set only when it changes: the new minimum can resize the label, which comes back here
    // through the filter.
    if (lines > 0 && lines != recording_->minimumHeight())
        recording_->setMinimumHeight(lines);
}

// A screen reader announces the list as it gets the focus, but not the row
// the list starts on: made current again once the list has the focus, the
// row is announced too, so that the student hears where the list stands
// (and a lone row that says the view holds no change).
void frmLogicTrace::sayCurrentChange()
{
    if (!changes_->hasFocus() || model_->rowCount() == 0)
        return;
    const QModelIndex current = changes_->currentIndex().isValid() ? changes_->currentIndex() : model_->index(0, 0);
    // Cleared first so that setting the same row again counts as a change and is announced.
    changes_->selectionModel()->clearCurrentIndex();
    changes_->setCurrentIndex(current);
}

void frmLogicTrace::showEvent(QShowEvent *event)
{
    // A shown run is kept: showing the window again does not start recording over it.
    if (!showingRun())
        link_.recordTrace(true);
    showRecording();
    QWidget::showEvent(event);
}

void frmLogicTrace::closeEvent(QCloseEvent *event)
{
    // Closing stops recording in every case, a shown run included.
    link_.recordTrace(false);
    showRecording();
    QWidget::closeEvent(event);
}

void frmLogicTrace::showPaused(bool paused)
{
    pause_->setText(paused ? QStringLiteral("&Continuar") : QStringLiteral("&Pausa"));
    // Continuing after a shown run drops it: the trace is cleared and the board's own recording
    // comes back.
    if (!paused && showingRun()) {
        link_.trace().clear();
        backToBoard();
    }
    refreshChanges();
}

void frmLogicTrace::showRun(const logic::LogicTrace &run, int64_t stepNs, std::optional<std::pair<int64_t, int64_t>> span, const QString &what)
{
    shownRun_ = what;
    link_.recordTrace(false);
    // Read from the run itself, before it is copied into the link's trace.
    const int64_t first = run.firstNs(), end = run.endNs();
    link_.trace().replace(run);
    diagram_->setPaused(true);
    if (!isVisible()) {
        // Shown without taking the focus from the window that asked for it.
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    // Activated so that the diagram has its real width before plotWidth sets the scale.
    layout()->activate(); // the diagram's width, for the scale
    // The span with as much again around it, or the whole run.
    int64_t from = first, to = std::max(end, first + 1);
    if (span) {
        const int64_t width = std::max<int64_t>(span->second - span->first, 1'000);
        from = std::max(first, span->first - width / 2);
        to = std::max(std::min(end, span->second + width / 2), from + width);
    }
    // Nanoseconds per pixel: the view's length over the plot's width, taken as at least 1 pixel.
    diagram_->setView(from, double(to - from) / std::max(1, diagram_->plotWidth()));
    if (span) {
        // Each cursor goes to the edge nearestEdge finds from half a step before its time,
        // reaching half a step plus one; when none is found, the time itself is used.
        auto change = [&](int64_t timeNs) { return diagram_->nearestEdge(timeNs - stepNs / 2, stepNs / 2 + 1).value_or(timeNs); };
        diagram_->setCursor(TimingDiagram::CursorA, change(span->first));
        diagram_->setCursor(TimingDiagram::CursorB, change(span->second));
    }
    refreshChanges();
    showRecording();
}

// The board's own trace again, recorded while the window shows.
void frmLogicTrace::backToBoard()
{
    if (!showingRun())
        return;
    shownRun_.clear();
    // Recording resumes only if the window is showing.
    link_.recordTrace(isVisible());
    showRecording();
}

void frmLogicTrace::showCursors()
{
    // Cursor times are given from the diagram's origin, not as absolute clock times.
    const int64_t origin = diagram_->originNs();
    auto at = [&](TimingDiagram::Cursor which) {
        const auto time = diagram_->cursor(which);
        return time ? durationText(double(*time - origin)) : QStringLiteral("sin poner");
    };
    QString text = QStringLiteral("Cursor A: %1. Cursor B: %2.").arg(at(TimingDiagram::CursorA), at(TimingDiagram::CursorB));
    if (const auto span = diagram_->cursorSpanNs())
        text += QStringLiteral(" De A a B: %1.").arg(durationText(double(*span)));
    cursors_->setText(text);
    cursors_->setAccessibleName(text);
    // Saving between the cursors needs both of them set.
    saveSpan_->setEnabled(diagram_->cursorSpanNs().has_value());
}

void frmLogicTrace::showRecording()
{
    const QString held = link_.trace().read([](const logic::LogicTrace &trace) { return heldText(trace); });
    // A shown run's title comes first, then whether recording is off, then whether the link is
    // attached.
    QString text = showingRun()              ? shownRun_
                   : !link_.recordingTrace() ? QStringLiteral("Sin grabar.")
                   : link_.attached()      ? QStringLiteral("Grabando el puerto en %1.").arg(baseText(link_.base()))
                                           : QStringLiteral("Sin conectar: no llega nada que grabar.");
    recording_->setText(text + QLatin1Char(' ') + held);
    fitStatusHeight();
}

void frmLogicTrace::refreshChanges()
{
    const int64_t from = diagram_->viewStartNs(), to = diagram_->viewEndNs();
    // The list holds only the changes inside the diagram's current view.
    link_.trace().read([&](const logic::LogicTrace &trace) { model_->showSpan(trace, from, to); });
}

void frmLogicTrace::cursorAtChosenChange(int which)
{
    const QVariant time = changes_->currentIndex().data(ChangeListModel::TimeRole);
    // With no current row, or an empty list, the time is invalid and the cursors stay where they
    // are.
    if (time.isValid())
        diagram_->setCursor(TimingDiagram::Cursor(which), time.toLongLong());
}

bool frmLogicTrace::saveTo(const QString &path, bool betweenCursors, QString *whyNot)
{
    std::string why;
    QString spanProblem;
    const bool saved = link_.trace().read([&](const logic::LogicTrace &trace) {
        int64_t from = trace.firstNs(), to = trace.endNs();
        // Without both cursors set, saving between them saves the whole trace.
        if (betweenCursors && diagram_->cursorSpanNs()) {
            // The cursors may be in either order; the span runs from the earlier to the later.
            from = std::min(*diagram_->cursor(TimingDiagram::CursorA), *diagram_->cursor(TimingDiagram::CursorB));
            to = std::max(*diagram_->cursor(TimingDiagram::CursorA), *diagram_->cursor(TimingDiagram::CursorB));
        }
        // Never a span whose starting levels the trace no longer holds.
        why = logic::whyNotSavable(trace, from, to);
        if (!why.empty()) {
            spanProblem = trace.empty() ? QStringLiteral("La traza aún no tiene nada que guardar.")
                                        : QStringLiteral("La traza ya no guarda el comienzo de ese tramo: solo guarda desde %1. "
                                                         "Ponga los cursores en lo que muestra ahora.")
                                              .arg(durationText(double(trace.firstNs() - trace.begunNs())));
            return false;
        }
        return logic::saveVcd(path.toStdString(), trace, from, to, why);
    });
    if (!saved) {
        std::fprintf(stderr, "lptlab-board: cannot save the trace to %s: %s\n", valmire::quoted(path.toStdString()).c_str(),
                     why.c_str());
        if (whyNot)
            *whyNot = !spanProblem.isEmpty() ? spanProblem
                                             : QStringLiteral("No se puede guardar en «%1» (%2).").arg(path, QString::fromLocal8Bit(why.c_str()));
    }
    return saved;
}

void frmLogicTrace::chooseFileAndSave(bool betweenCursors)
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar la traza como VCD"), QStringLiteral("traza.vcd"),
                                                      QStringLiteral("Volcado de cambios de valor (*.vcd)"));
    // Cancelling the dialog gives an empty path, and nothing is saved.
    if (path.isEmpty())
        return;
    QString why;
    if (!saveTo(path, betweenCursors, &why))
        QMessageBox::warning(this, windowTitle(), why);
}
