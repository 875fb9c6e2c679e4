// The board's logic analyser: records every change of the port's pins while
// it is open, shows them as a timing diagram and as a list of changes for a
// screen reader, reads the time between two cursors, and saves the trace (or
// the part between the cursors) as a VCD file. The data pins can be shown as
// one bus row.
#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>
#include <utility>

class BoardLink;
class ChangeListModel;
class QCheckBox;
class QLabel;
class QListView;
class QPushButton;
class TimingDiagram;

namespace logic {
class LogicTrace;
}

class frmLogicTrace : public QWidget {
    Q_OBJECT
public:
    explicit frmLogicTrace(BoardLink &link, QWidget *parent = nullptr);

    TimingDiagram *diagram() const { return diagram_; }
    QListView *changes() const { return changes_; }
    // Saves the whole trace, or the span between the cursors; false with the
    // reason in Spanish when it cannot.
    bool saveTo(const QString &path, bool betweenCursors, QString *whyNot);
    // Shows the changes in the diagram's view in the list now.
    void refreshChanges();
    // Shows a run recorded elsewhere (a checked exercise's) in place of the
    // board's own trace, paused, around span with the cursors on it when
    // given, and says so in the status line; the window shows without
    // taking the focus. The board's recording starts again with Continuar
    // or Borrar la traza. A cursor goes to the change up to stepNs before
    // its time, where a trace saved in steps put it.
    void showRun(const logic::LogicTrace &run, int64_t stepNs, std::optional<std::pair<int64_t, int64_t>> span, const QString &what);
    bool showingRun() const { return !shownRun_.isEmpty(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showPaused(bool paused);
    void showCursors();
    void showRecording();
    void fitStatusHeight();
    void chooseFileAndSave(bool betweenCursors);
    void cursorAtChosenChange(int which);
    void sayCurrentChange();
    void backToBoard();

    BoardLink &link_;
    TimingDiagram *diagram_;
    ChangeListModel *model_;
    QListView *changes_;
    QPushButton *pause_;
    QPushButton *saveSpan_;
    QLabel *cursors_;
    QCheckBox *dataBus_;
    QLabel *recording_;
    QString shownRun_; // what the run shown instead of the board's trace is, or empty
};
