#include "timing_diagram.h"

#include "capture_ring.h"
#include "time_text.h"
#include "trace_recorder.h"
#include "trace_signals.h"
#include "twips.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

using logic::kTraceSignals;
using logic::LogicTrace;
using logic::TraceRecord;

namespace {

// Geometry in twips: the pin names on the left, a row per pin, the axis below.
const int kNamesWidth = twips(1500);
const int kRowHeight = twips(300);
const int kAxisHeight = twips(360);
const int kTop = twips(60);
// Beyond this many changes in view, the plot is drawn a pixel column at a time.
constexpr std::ptrdiff_t kExactLimit = 20'000;
// A click snaps a cursor to an edge this close.
constexpr double kSnapPixels = 8;

// The tick step on the time axis: 1, 2 or 5 times a power of ten, at least minNs.
double tickStep(double minNs)
{
    double step = std::pow(10.0, std::floor(std::log10(std::max(minNs, 1e-3))));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (step * factor >= minNs)
            return step * factor;
    return step * 10;
}

} // namespace

TimingDiagram::TimingDiagram(const logic::TraceRecorder &recorder, QWidget *parent)
    : QWidget(parent), recorder_(recorder), frames_(new QTimer(this))
{
    setObjectName(QStringLiteral("picTimingDiagram"));
    setAccessibleName(QStringLiteral("Diagrama de tiempos"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(kNamesWidth + twips(6000), kTop + kRowHeight * int(kTraceSignals.size()) + kAxisHeight);
    setAutoFillBackground(false);
    // Live at the screen's frame rate; the recorder's thread keeps the trace
    // whatever the window does, so a slow frame never slows a writer.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double hz = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
    frames_->setInterval(std::max(1, int(1000.0 / hz)));
    connect(frames_, &QTimer::timeout, this, &TimingDiagram::frame);
    frames_->start();
    connect(this, &TimingDiagram::viewChanged, this, &TimingDiagram::describe);
    connect(this, &TimingDiagram::cursorsChanged, this, &TimingDiagram::describe);
    followPresent();
    describe();
}

int TimingDiagram::plotWidth() const { return std::max(1, width() - kNamesWidth - twips(120)); }

int64_t TimingDiagram::viewEndNs() const { return startNs_ + int64_t(std::llround(plotWidth() * nsPerPixel_)); }

int64_t TimingDiagram::timeAt(double plotX) const { return startNs_ + int64_t(std::llround(plotX * nsPerPixel_)); }

double TimingDiagram::xOf(int64_t timeNs) const { return double(timeNs - startNs_) / nsPerPixel_; }

void TimingDiagram::setView(int64_t startNs, double nsPerPixel)
{
    startNs_ = startNs;
    nsPerPixel_ = std::clamp(nsPerPixel, kMinNsPerPixel, kMaxNsPerPixel);
    update();
    emit viewChanged();
}

void TimingDiagram::zoomBy(double factor, double plotX)
{
    const int64_t still = timeAt(plotX);
    const double scale = std::clamp(nsPerPixel_ * factor, kMinNsPerPixel, kMaxNsPerPixel);
    if (paused_)
        setView(still - int64_t(std::llround(plotX * scale)), scale);
    else {
        nsPerPixel_ = scale; // live: the present stays at the right edge
        followPresent();
        emit viewChanged();
    }
}

void TimingDiagram::setPaused(bool paused)
{
    if (paused == paused_)
        return;
    paused_ = paused;
    if (!paused_)
        followPresent();
    emit pausedChanged(paused_);
    emit viewChanged();
}

void TimingDiagram::setCursor(Cursor which, int64_t timeNs)
{
    cursors_[which] = timeNs;
    update();
    emit cursorsChanged();
}

std::optional<int64_t> TimingDiagram::cursorSpanNs() const
{
    if (!cursors_[CursorA] || !cursors_[CursorB])
        return std::nullopt;
    return *cursors_[CursorB] - *cursors_[CursorA];
}

int64_t TimingDiagram::originNs() const
{
    return recorder_.read([](const LogicTrace &trace) { return trace.firstNs(); });
}

std::optional<int64_t> TimingDiagram::nearestEdge(int64_t timeNs, int64_t withinNs) const
{
    return recorder_.read([&](const LogicTrace &trace) -> std::optional<int64_t> {
        const auto &records = trace.records();
        const std::ptrdiff_t at = trace.indexAt(timeNs);
        std::optional<int64_t> best;
        for (std::ptrdiff_t i : {at, at + 1}) {
            if (i < 0 || i >= std::ptrdiff_t(records.size()))
                continue;
            const int64_t t = records[std::size_t(i)].timeNs;
            if (std::llabs(t - timeNs) <= withinNs && (!best || std::llabs(t - timeNs) < std::llabs(*best - timeNs)))
                best = t;
        }
        return best;
    });
}

void TimingDiagram::placeCursorNear(Cursor which, int64_t timeNs, double withinPixels)
{
    setCursor(which, nearestEdge(timeNs, int64_t(withinPixels * nsPerPixel_)).value_or(timeNs));
}

void TimingDiagram::followPresent()
{
    const int64_t now = valmire::captureClockNs();
    startNs_ = now - int64_t(std::llround(plotWidth() * nsPerPixel_));
}

// As the trace forgets its oldest changes, the times shown (counted from
// its first change) move on, and a cursor on a forgotten change points at
// nothing the trace still holds: it is taken away.
void TimingDiagram::followForgotten()
{
    const int64_t origin = originNs();
    if (origin == shownOriginNs_)
        return;
    shownOriginNs_ = origin;
    for (std::optional<int64_t> &cursor : cursors_)
        if (cursor && *cursor < origin)
            cursor.reset();
    update();
    emit cursorsChanged();
}

void TimingDiagram::frame()
{
    if (!isVisible())
        return;
    followForgotten();
    if (paused_)
        return;
    followPresent();
    update();
    // The description follows a live view at most once a second, not at every frame.
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    if (nowMs - describedAtMs_ >= 1000)
        describe();
}

QString TimingDiagram::spanDescription() const
{
    const int64_t origin = originNs();
    const double resolution = double(viewEndNs() - startNs_) / 10;
    QString text = QStringLiteral("De %1 a %2 desde el comienzo de la traza")
                       .arg(durationText(double(startNs_ - origin), resolution), durationText(double(viewEndNs() - origin), resolution));
    text += paused_ ? QStringLiteral(", en pausa") : QStringLiteral(", en directo");
    const char *names[] = {"A", "B"};
    for (int which : {CursorA, CursorB})
        if (cursors_[which])
            text += QStringLiteral("; cursor %1 en %2").arg(QLatin1String(names[which]), durationText(double(*cursors_[which] - origin)));
    if (const auto span = cursorSpanNs())
        text += QStringLiteral("; de A a B: %1").arg(durationText(double(*span)));
    return text;
}

void TimingDiagram::describe()
{
    describedAtMs_ = QDateTime::currentMSecsSinceEpoch();
    const QString text = spanDescription();
    if (text != accessibleDescription())
        setAccessibleDescription(text);
}

void TimingDiagram::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QColor ink = palette().text().color();
    const int plotLeft = kNamesWidth;
    const int width = plotWidth();
    const int64_t origin = originNs();
    const int64_t endNs = viewEndNs();

    // Pin names, every other row shaded so that a row's low and the next row's high stay apart.
    for (std::size_t row = 1; row < kTraceSignals.size(); row += 2)
        painter.fillRect(QRect(0, kTop + int(row) * kRowHeight, plotLeft + width, kRowHeight), QColor(0xF0, 0xF0, 0xF0));
    painter.setPen(ink);
    for (std::size_t row = 0; row < kTraceSignals.size(); ++row) {
        const QRect box(twips(60), kTop + int(row) * kRowHeight, kNamesWidth - twips(120), kRowHeight);
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("%1 %2").arg(kTraceSignals[row].pin).arg(QLatin1String(kTraceSignals[row].name)));
    }

    // The time axis: ticks at 1-2-5 steps at least 80 px apart, counted from the trace's start.
    const int axisY = kTop + kRowHeight * int(kTraceSignals.size()) + twips(30);
    painter.drawLine(plotLeft, axisY, plotLeft + width, axisY);
    const double step = tickStep(nsPerPixel_ * twips(1200));
    const double firstTick = std::ceil(double(startNs_ - origin) / step) * step;
    for (double tick = firstTick; tick <= double(endNs - origin); tick += step) {
        const int x = plotLeft + int(std::lround(xOf(origin + int64_t(std::llround(tick)))));
        painter.setPen(QColor(0xD8, 0xD8, 0xD8));
        painter.drawLine(x, kTop, x, axisY);
        painter.setPen(ink);
        painter.drawLine(x, axisY, x, axisY + twips(60));
        painter.drawText(QRect(x - twips(900), axisY + twips(75), twips(1800), kAxisHeight - twips(90)),
                         Qt::AlignHCenter | Qt::AlignTop, durationText(tick, step));
    }

    recorder_.read([&](const LogicTrace &trace) {
        const auto &records = trace.records();
        if (records.empty())
            return;
        const std::ptrdiff_t first = std::max<std::ptrdiff_t>(trace.indexAt(startNs_), 0);
        const std::ptrdiff_t last = trace.indexAt(endNs);
        if (last < 0)
            return;
        // The trace ends at the last change, or at the present while live.
        const double endX = paused_ ? std::min<double>(width, xOf(std::max(records.back().timeNs, endNs))) : width;
        painter.setPen(QPen(QColor(0x00, 0x60, 0x00), 1));
        auto levelY = [](std::size_t row, bool high) {
            return kTop + int(row) * kRowHeight + (high ? twips(60) : kRowHeight - twips(60));
        };
        if (last - first <= kExactLimit) {
            for (std::size_t row = 0; row < kTraceSignals.size(); ++row) {
                const uint32_t bit = valmire::pinBit(kTraceSignals[row].pin);
                QPolygonF line;
                bool high = records[std::size_t(first)].levels & bit;
                line << QPointF(plotLeft + std::max(0.0, xOf(records[std::size_t(first)].timeNs)), levelY(row, high));
                for (std::ptrdiff_t i = first + 1; i <= last; ++i) {
                    const bool now = records[std::size_t(i)].levels & bit;
                    if (now == high)
                        continue;
                    const double x = plotLeft + xOf(records[std::size_t(i)].timeNs);
                    line << QPointF(x, levelY(row, high)) << QPointF(x, levelY(row, now));
                    high = now;
                }
                line << QPointF(plotLeft + endX, levelY(row, high));
                painter.drawPolyline(line);
            }
        } else {
            // Too many changes for one line each: per pixel column, the pins
            // that change within it get a full-height bar.
            for (int x = std::max(0, int(xOf(records[std::size_t(first)].timeNs))); x < int(endX); ++x) {
                const std::ptrdiff_t a = std::max<std::ptrdiff_t>(trace.indexAt(timeAt(x)), 0);
                const std::ptrdiff_t b = trace.indexAt(timeAt(x + 1));
                if (b < a)
                    continue; // before the first change (a rounding at the trace's start)
                uint32_t changed = records[std::size_t(b)].levels ^ records[std::size_t(a)].levels;
                for (std::ptrdiff_t i = a + 1; i <= std::min(b, a + 64); ++i)
                    changed |= records[std::size_t(i)].levels ^ records[std::size_t(i - 1)].levels;
                for (std::size_t row = 0; row < kTraceSignals.size(); ++row) {
                    const uint32_t bit = valmire::pinBit(kTraceSignals[row].pin);
                    if (changed & bit)
                        painter.drawLine(plotLeft + x, levelY(row, true), plotLeft + x, levelY(row, false));
                    else {
                        const int y = levelY(row, records[std::size_t(b)].levels & bit);
                        painter.drawLine(plotLeft + x, y, plotLeft + x + 1, y);
                    }
                }
            }
        }
        // Where changes were lost: a red mark across every row.
        painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
        for (const logic::TraceGap &gap : trace.gaps())
            if (gap.afterNs >= startNs_ && gap.afterNs <= endNs) {
                const int x = plotLeft + int(xOf(gap.afterNs));
                painter.drawLine(x, kTop, x, axisY);
            }
    });

    // The cursors.
    const QColor colours[] = {QColor(0x00, 0x40, 0xD0), QColor(0xC0, 0x00, 0x00)};
    const char *names[] = {"A", "B"};
    for (int which : {CursorA, CursorB}) {
        if (!cursors_[which] || *cursors_[which] < startNs_ || *cursors_[which] > endNs)
            continue;
        const int x = plotLeft + int(std::lround(xOf(*cursors_[which])));
        painter.setPen(QPen(colours[which], 1));
        painter.drawLine(x, kTop - twips(30), x, axisY);
        painter.drawText(QPoint(x + twips(30), kTop + twips(15)), QLatin1String(names[which]));
    }
    if (hasFocus()) {
        painter.setPen(QPen(ink, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TimingDiagram::wheelEvent(QWheelEvent *event)
{
    const double notches = event->angleDelta().y() / 120.0;
    const double plotX = event->position().x() - kNamesWidth;
    if (event->modifiers() & Qt::ShiftModifier) {
        setPaused(true);
        setView(startNs_ - int64_t(std::llround(notches * plotWidth() / 10.0 * nsPerPixel_)), nsPerPixel_);
    } else {
        zoomBy(std::pow(0.5, notches), std::clamp(plotX, 0.0, double(plotWidth())));
    }
    event->accept();
}

void TimingDiagram::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    dragFrom_ = event->position().toPoint();
    dragStartNs_ = startNs_;
    dragged_ = false;
    if (event->button() == Qt::RightButton && event->position().x() >= kNamesWidth)
        placeCursorNear(CursorB, timeAt(event->position().x() - kNamesWidth), kSnapPixels);
}

void TimingDiagram::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragFrom_ || !(event->buttons() & Qt::LeftButton))
        return;
    const int dx = event->position().toPoint().x() - dragFrom_->x();
    if (!dragged_ && std::abs(dx) < 4)
        return;
    dragged_ = true;
    setPaused(true);
    setView(dragStartNs_ - int64_t(std::llround(dx * nsPerPixel_)), nsPerPixel_);
}

void TimingDiagram::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !dragged_ && event->position().x() >= kNamesWidth)
        placeCursorNear(CursorA, timeAt(event->position().x() - kNamesWidth), kSnapPixels);
    dragFrom_.reset();
}

void TimingDiagram::keyPressEvent(QKeyEvent *event)
{
    const double middle = plotWidth() / 2.0;
    auto pan = [this](double pixels) {
        setPaused(true);
        setView(startNs_ + int64_t(std::llround(pixels * nsPerPixel_)), nsPerPixel_);
    };
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(0.5, middle);
        break;
    case Qt::Key_Minus:
        zoomBy(2.0, middle);
        break;
    case Qt::Key_Left:
        pan(-plotWidth() / 10.0);
        break;
    case Qt::Key_Right:
        pan(plotWidth() / 10.0);
        break;
    case Qt::Key_PageUp:
        pan(-plotWidth());
        break;
    case Qt::Key_PageDown:
        pan(plotWidth());
        break;
    case Qt::Key_Home:
        setPaused(true);
        setView(originNs(), nsPerPixel_);
        break;
    case Qt::Key_End:
        setPaused(false);
        break;
    case Qt::Key_0: { // the whole trace at once
        const auto [first, last] = recorder_.read([](const LogicTrace &trace) { return std::make_pair(trace.firstNs(), trace.lastNs()); });
        setPaused(true);
        setView(first, std::max(1.0, double(last - first) * 1.05) / plotWidth());
        break;
    }
    case Qt::Key_A:
        placeCursorNear(CursorA, timeAt(middle), middle);
        break;
    case Qt::Key_B:
        placeCursorNear(CursorB, timeAt(middle), middle);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}
