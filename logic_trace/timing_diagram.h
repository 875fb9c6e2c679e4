// The timing diagram of a logic trace: one row per signal pin, named as on
// the connector, against a time axis in ns, µs, ms or s from the trace's
// start. Live, it follows the present at the screen's frame rate; paused, it
// stays where it is. Zoom and pan by mouse (wheel, drag) and keyboard (+ -
// arrows, Page Up/Down, Home, End, 0 for the whole trace); two cursors (left and right click, or A
// and B for the edge nearest the middle of the view) read the time between
// two edges.
// Its accessible description is the span it shows and the cursors.
#pragma once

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
    void followPresent();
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
    std::optional<int64_t> cursors_[2];
    int64_t shownOriginNs_ = 0; // the trace's first change when the cursors were last shown
    std::optional<QPoint> dragFrom_;
    int64_t dragStartNs_ = 0;
    bool dragged_ = false;
    qint64 describedAtMs_ = 0;
};
