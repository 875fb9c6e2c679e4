// The timing diagram of a logic trace: one row per signal pin, named as on
// the connector (or the eight data pins as one bus row, the byte in hex at
// each change), a high level drawn high and filled, against a time axis in
// ns, µs, ms or s from the trace's start. Live, it follows the present at the
// screen's frame rate, over a span that fits the program's pace (as an
// oscilloscope's autoset) until the student chooses one; paused, it stays
// where it is. Zoom and pan by mouse (wheel, drag) and keyboard (+ -
// arrows, Page Up/Down, Home, End, 0 for the whole trace); two cursors (left and right click, or A
// and B for the edge nearest the middle of the view) read the time between
// two edges.
// Its accessible description is the span it shows, the cursors and the bus row.
#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <optional>

class QTimer;

namespace logic {
class TraceRecorder;
}

class TimingDiagram : public QWidget {
    Q_OBJECT
public:
    enum Cursor { CursorA = 0, CursorB = 1 };
    static constexpr double kMinNsPerPixel = 0.05;
    static constexpr double kMaxNsPerPixel = 1e9;

    explicit TimingDiagram(const logic::TraceRecorder &recorder, QWidget *parent = nullptr);

    // The view, in ns of the monotonic clock: the time at the left edge of
    // the plot, and its scale.
    int64_t viewStartNs() const { return startNs_; }
    int64_t viewEndNs() const;
    double nsPerPixel() const { return nsPerPixel_; }
    void setView(int64_t startNs, double nsPerPixel);
    // Zooms by factor (> 1 shows more time) keeping the time at plot x still.
    void zoomBy(double factor, double plotX);
    int plotWidth() const;

    bool paused() const { return paused_; }
    void setPaused(bool paused);

    // The data pins D0-D7 as one row, the byte in hex at each change.
    bool dataBus() const { return dataBus_; }
    void setDataBus(bool on);
    // True once the student (or setView) chose the scale: live, the span
    // then no longer follows the program's pace.
    bool scaleChosen() const { return scaleChosen_; }
    // The span a live view takes for the pace of the latest changes: a few
    // of the longest gaps between them, rounded up to 1, 2 or 5 of a unit;
    // a second before the trace has a pace.
    int64_t paceSpanNs() const;

    // Where things are drawn: the plot (right of the pin names, axis
    // included), a row's top and height, and the tick labels (in full, or
    // deep in a long trace "+100 µs" from the first) and cursor names of the
    // last frame.
    QRect plotArea() const;
    int rowCount() const;
    int rowTop(int row) const;
    int rowHeight() const;
    struct DrawnLabel {
        QRect box;
        QString text;
    };
    const QList<DrawnLabel> &drawnLabels() const { return drawnLabels_; }

    std::optional<int64_t> cursor(Cursor which) const { return cursors_[which]; }
    void setCursor(Cursor which, int64_t timeNs);
    // B - A, once both are set.
    std::optional<int64_t> cursorSpanNs() const;
    // Where the times shown count from: the trace's first change.
    int64_t originNs() const;
    // The change nearest timeNs within withinNs, if any.
    std::optional<int64_t> nearestEdge(int64_t timeNs, int64_t withinNs) const;

    QString spanDescription() const;

signals:
    void viewChanged();
    void cursorsChanged();
    void pausedChanged(bool paused);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void frame();
    void fitPace();
    void followPresent();
    int topStrip() const;
    int axisY() const;
    void followForgotten();
    int64_t timeAt(double plotX) const;
    double xOf(int64_t timeNs) const;
    // At the edge nearest timeNs within withinPixels, or at timeNs when none is.
    void placeCursorNear(Cursor which, int64_t timeNs, double withinPixels);
    void describe();

    const logic::TraceRecorder &recorder_;
    QTimer *frames_;
    int64_t startNs_ = 0;
    double nsPerPixel_ = 1000;
    bool paused_ = false;
    bool dataBus_ = false;
    bool scaleChosen_ = false;
    QList<DrawnLabel> drawnLabels_;
    std::optional<int64_t> cursors_[2];
    int64_t shownOriginNs_ = 0; // the trace's first change when the cursors were last shown
    std::optional<QPoint> dragFrom_;
    int64_t dragStartNs_ = 0;
    bool dragged_ = false;
    qint64 describedAtMs_ = 0;
};
