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
const int kRowHeight = twips(270);
const int kLevelInset = twips(45); // a level's distance from its row's edge
const int kAxisHeight = twips(360);
// Beyond this many changes in view, the plot is drawn a pixel column at a time.
constexpr std::ptrdiff_t kExactLimit = 20'000;
// A click snaps a cursor to an edge this close.
constexpr double kSnapPixels = 8;
// The data pins D0-D7, the first eight after /STROBE.
constexpr std::size_t kFirstData = 1;
constexpr std::size_t kDataPins = 8;
// Live, the span follows the longest of the latest gaps between changes.
constexpr std::size_t kPaceChanges = 64; // enough to reach past a burst of writes to the pause after it
constexpr int64_t kPaceGaps = 4; // gaps in view
constexpr int64_t kMinPaceSpanNs = 10'000;
constexpr int64_t kMaxPaceSpanNs = 20'000'000'000;
constexpr int64_t kNoPaceSpanNs = 1'000'000'000;

// The tick step on the time axis: 1, 2 or 5 times a power of ten, at least minNs.
double tickStep(double minNs)
{
    double step = std::pow(10.0, std::floor(std::log10(std::max(minNs, 1e-3))));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (step * factor >= minNs)
            return step * factor;
    return step * 10;
}

// Between two palette colours, so that a high-contrast palette keeps its contrast.
QColor blend(const QColor &from, const QColor &to, double share)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

uint32_t dataByte(uint32_t levels)
{
    uint32_t byte = 0;
    for (std::size_t bit = 0; bit < kDataPins; ++bit)
        if (levels & valmire::pinBit(kTraceSignals[kFirstData + bit].pin))
            byte |= 1u << bit;
    return byte;
}

uint32_t dataMask()
{
    uint32_t mask = 0;
    for (std::size_t bit = 0; bit < kDataPins; ++bit)
        mask |= valmire::pinBit(kTraceSignals[kFirstData + bit].pin);
    return mask;
}

} // namespace

TimingDiagram::TimingDiagram(const logic::TraceRecorder &recorder, QWidget *parent)
    : QWidget(parent), recorder_(recorder), frames_(new QTimer(this))
{
    setObjectName(QStringLiteral("picTimingDiagram"));
    setAccessibleName(QStringLiteral("Diagrama de tiempos"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(kNamesWidth + twips(6000), axisY() + kAxisHeight);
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
    fitPace();
    followPresent();
    describe();
}

// The strip above the rows where the cursors' names stand.
int TimingDiagram::topStrip() const { return fontMetrics().height() + twips(30); }

int TimingDiagram::rowCount() const { return int(dataBus_ ? kTraceSignals.size() - kDataPins + 1 : kTraceSignals.size()); }

int TimingDiagram::rowHeight() const { return kRowHeight; }

int TimingDiagram::rowTop(int row) const { return topStrip() + row * kRowHeight; }

int TimingDiagram::axisY() const { return rowTop(rowCount()) + twips(30); }

QRect TimingDiagram::plotArea() const { return QRect(kNamesWidth, 0, width() - kNamesWidth, height()); }

void TimingDiagram::setDataBus(bool on)
{
    if (on == dataBus_)
        return;
    dataBus_ = on;
    setMinimumHeight(axisY() + kAxisHeight);
    updateGeometry();
    update();
    describe();
}

int TimingDiagram::plotWidth() const { return std::max(1, width() - kNamesWidth - twips(120)); }

int64_t TimingDiagram::viewEndNs() const { return startNs_ + int64_t(std::llround(plotWidth() * nsPerPixel_)); }

int64_t TimingDiagram::timeAt(double plotX) const { return startNs_ + int64_t(std::llround(plotX * nsPerPixel_)); }

double TimingDiagram::xOf(int64_t timeNs) const { return double(timeNs - startNs_) / nsPerPixel_; }

void TimingDiagram::setView(int64_t startNs, double nsPerPixel)
{
    scaleChosen_ = true;
    startNs_ = startNs;
    nsPerPixel_ = std::clamp(nsPerPixel, kMinNsPerPixel, kMaxNsPerPixel);
    update();
    emit viewChanged();
}

void TimingDiagram::zoomBy(double factor, double plotX)
{
    scaleChosen_ = true; // the student's own zoom, kept from now on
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
    // Only an edge in view: one just past the plot's end would leave the cursor out of sight.
    const auto edge = nearestEdge(timeNs, int64_t(withinPixels * nsPerPixel_));
    setCursor(which, edge && *edge >= startNs_ && *edge <= viewEndNs() ? *edge : timeNs);
}

int64_t TimingDiagram::paceSpanNs() const
{
    const int64_t longest = recorder_.read([](const LogicTrace &trace) {
        const auto &records = trace.records();
        // Unless the trace has forgotten its start, its first record is the
        // levels found at attach: the wait before the first change is no pace.
        const std::size_t first = trace.forgotten() ? 0 : 1;
        const std::size_t from = std::max(first, records.size() > kPaceChanges ? records.size() - kPaceChanges : 0);
        int64_t gap = 0;
        for (std::size_t i = from + 1; i < records.size(); ++i)
            gap = std::max(gap, records[i].timeNs - records[i - 1].timeNs);
        return gap;
    });
    if (longest <= 0)
        return kNoPaceSpanNs;
    return int64_t(tickStep(double(std::clamp(longest * kPaceGaps, kMinPaceSpanNs, kMaxPaceSpanNs))));
}

// As an oscilloscope's autoset: a few of the program's gaps between changes
// in view, so that a program pausing 100 ms shows its edges.
void TimingDiagram::fitPace()
{
    const double scale = double(paceSpanNs()) / plotWidth();
    if (std::fabs(scale - nsPerPixel_) > nsPerPixel_ * 1e-6) {
        nsPerPixel_ = std::clamp(scale, kMinNsPerPixel, kMaxNsPerPixel);
        emit viewChanged();
    }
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
    if (!scaleChosen_)
        fitPace();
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
    if (dataBus_)
        text += QStringLiteral("; datos D0 a D7 en una fila, en hexadecimal");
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
    const QColor base = palette().base().color();
    const QColor ink = palette().text().color();
    // A high level filled, so that high and low tell apart at a glance, in
    // any palette (high contrast included).
    const QColor highFill = blend(base, palette().highlight().color(), 0.6);
    const QColor grid = blend(base, ink, 0.18);
    painter.fillRect(rect(), base);
    const int plotLeft = kNamesWidth;
    const int width = plotWidth();
    const int64_t origin = originNs();
    const int64_t endNs = viewEndNs();
    const int rows = rowCount();
    const int axis = axisY();
    const QFontMetrics metrics = fontMetrics();
    drawnLabels_.clear();

    // What each row shows: one signal, or the data pins as a bus.
    auto signalOf = [this](int row) -> std::ptrdiff_t {
        if (!dataBus_ || row <= int(kFirstData) - 1)
            return row;
        if (row == int(kFirstData))
            return -1; // the bus
        return row + std::ptrdiff_t(kDataPins) - 1;
    };
    auto levelY = [this](int row, bool high) { return rowTop(row) + (high ? kLevelInset : kRowHeight - kLevelInset); };

    // Pin names, every other row shaded so that a row's low and the next row's high stay apart.
    for (int row = 1; row < rows; row += 2)
        painter.fillRect(QRect(0, rowTop(row), plotLeft + width, kRowHeight), palette().alternateBase());
    painter.setPen(ink);
    for (int row = 0; row < rows; ++row) {
        const QRect box(twips(60), rowTop(row), kNamesWidth - twips(120), kRowHeight);
        const std::ptrdiff_t signal = signalOf(row);
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                         signal < 0 ? QStringLiteral("2-9 D0-D7")
                                    : QStringLiteral("%1 %2").arg(kTraceSignals[std::size_t(signal)].pin).arg(QLatin1String(kTraceSignals[std::size_t(signal)].name)));
    }

    // The time axis: ticks at 1-2-5 steps, far enough apart for their labels,
    // counted from the trace's start.
    painter.drawLine(plotLeft, axis, plotLeft + width, axis);
    // Deep in a long trace at a fine step, whole times grow long ("5,0223 s"):
    // the first label then reads in full and the others as steps from it
    // ("+100 µs"), as an oscilloscope's divisions.
    auto digits = [](const QString &text) { return int(std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); })); };
    double step = tickStep(nsPerPixel_ * twips(1200));
    bool relative = false;
    for (int widen = 0; widen < 4; ++widen) {
        relative = digits(durationText(double(endNs - origin), step)) > 4;
        const QString widestText = relative ? QStringLiteral("+") + durationText(double(endNs - startNs_))
                                            : durationText(double(endNs - origin), step);
        const int widest = std::max(metrics.horizontalAdvance(widestText),
                                    metrics.horizontalAdvance(durationText(double(startNs_ - origin), step)));
        if (step / nsPerPixel_ >= widest + twips(300))
            break;
        step = tickStep(step * 1.01);
    }
    const double firstTick = std::ceil(double(startNs_ - origin) / step) * step;
    std::optional<double> fullTick; // the tick labelled in full
    const QRect labelsRoom(plotLeft, axis, this->width() - plotLeft, height() - axis);
    QRect previousLabel;
    for (double tick = firstTick; tick <= double(endNs - origin); tick += step) {
        const int x = plotLeft + int(std::lround(xOf(origin + int64_t(std::llround(tick)))));
        painter.setPen(grid);
        painter.drawLine(x, topStrip(), x, axis);
        painter.setPen(ink);
        painter.drawLine(x, axis, x, axis + twips(60));
        // Centred under its tick, moved in at the plot's ends rather than cut.
        const QString label = relative && fullTick ? QStringLiteral("+") + durationText(tick - *fullTick) : durationText(tick, step);
        QRect box(0, axis + twips(75), metrics.horizontalAdvance(label) + 2, metrics.height());
        box.moveLeft(std::clamp(x - box.width() / 2, labelsRoom.left(), labelsRoom.right() + 1 - box.width()));
        if (!labelsRoom.contains(box) || (!previousLabel.isNull() && box.left() < previousLabel.right() + twips(120)))
            continue;
        painter.drawText(box, Qt::AlignCenter, label);
        drawnLabels_.append({box, label});
        previousLabel = box;
        if (!fullTick)
            fullTick = tick;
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
        const double startX = std::max(0.0, xOf(records[std::size_t(first)].timeNs));
        painter.setPen(QPen(ink, 1));
        if (last - first <= kExactLimit) {
            for (int row = 0; row < rows; ++row) {
                const std::ptrdiff_t signal = signalOf(row);
                if (signal < 0) {
                    // The bus: two rails that cross at each change of the byte, its value in hex between.
                    const int top = levelY(row, true), bottom = levelY(row, false), middle = (top + bottom) / 2;
                    const int slant = twips(45);
                    uint32_t value = dataByte(records[std::size_t(first)].levels);
                    double from = plotLeft + startX;
                    auto segment = [&](double to, bool closed) {
                        const double a = from + (from > plotLeft ? slant : 0), b = to - (closed ? slant : 0);
                        painter.drawLine(QPointF(a, top), QPointF(std::max(a, b), top));
                        painter.drawLine(QPointF(a, bottom), QPointF(std::max(a, b), bottom));
                        if (closed) {
                            painter.drawLine(QPointF(b, top), QPointF(to, middle));
                            painter.drawLine(QPointF(b, bottom), QPointF(to, middle));
                            painter.drawLine(QPointF(to, middle), QPointF(to + slant, top));
                            painter.drawLine(QPointF(to, middle), QPointF(to + slant, bottom));
                        }
                        const QString text = QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
                        const QRectF room(std::max(a, double(plotLeft)), top, std::min(b, double(plotLeft + width)) - std::max(a, double(plotLeft)), bottom - top);
                        if (room.width() >= metrics.horizontalAdvance(text) + 2)
                            painter.drawText(room, Qt::AlignCenter, text);
                    };
                    for (std::ptrdiff_t i = first + 1; i <= last; ++i) {
                        const uint32_t now = dataByte(records[std::size_t(i)].levels);
                        if (now == value)
                            continue;
                        const double x = plotLeft + xOf(records[std::size_t(i)].timeNs);
                        segment(x, true);
                        from = x;
                        value = now;
                    }
                    segment(plotLeft + endX, false);
                    continue;
                }
                const uint32_t bit = valmire::pinBit(kTraceSignals[std::size_t(signal)].pin);
                QPolygonF line;
                bool high = records[std::size_t(first)].levels & bit;
                double from = plotLeft + startX;
                auto fillHigh = [&](double to) {
                    if (high)
                        painter.fillRect(QRectF(from, levelY(row, true), to - from, levelY(row, false) - levelY(row, true)), highFill);
                };
                line << QPointF(from, levelY(row, high));
                for (std::ptrdiff_t i = first + 1; i <= last; ++i) {
                    const bool now = records[std::size_t(i)].levels & bit;
                    if (now == high)
                        continue;
                    const double x = plotLeft + xOf(records[std::size_t(i)].timeNs);
                    fillHigh(x);
                    line << QPointF(x, levelY(row, high)) << QPointF(x, levelY(row, now));
                    high = now;
                    from = x;
                }
                fillHigh(plotLeft + endX);
                line << QPointF(plotLeft + endX, levelY(row, high));
                painter.drawPolyline(line);
            }
        } else {
            // Too many changes for one line each: per pixel column, the pins
            // that change within it get a full-height bar.
            for (int x = std::max(0, int(startX)); x < int(endX); ++x) {
                const std::ptrdiff_t a = std::max<std::ptrdiff_t>(trace.indexAt(timeAt(x)), 0);
                const std::ptrdiff_t b = trace.indexAt(timeAt(x + 1));
                if (b < a)
                    continue; // before the first change (a rounding at the trace's start)
                uint32_t changed = records[std::size_t(b)].levels ^ records[std::size_t(a)].levels;
                for (std::ptrdiff_t i = a + 1; i <= std::min(b, a + 64); ++i)
                    changed |= records[std::size_t(i)].levels ^ records[std::size_t(i - 1)].levels;
                for (int row = 0; row < rows; ++row) {
                    const std::ptrdiff_t signal = signalOf(row);
                    const uint32_t bits = signal < 0 ? dataMask() : valmire::pinBit(kTraceSignals[std::size_t(signal)].pin);
                    const int top = levelY(row, true), bottom = levelY(row, false);
                    if (changed & bits)
                        painter.drawLine(plotLeft + x, top, plotLeft + x, bottom);
                    else if (signal < 0) {
                        painter.drawPoint(plotLeft + x, top);
                        painter.drawPoint(plotLeft + x, bottom);
                    } else {
                        const bool high = records[std::size_t(b)].levels & bits;
                        if (high)
                            painter.fillRect(QRect(plotLeft + x, top, 1, bottom - top), highFill);
                        painter.drawPoint(plotLeft + x, high ? top : bottom);
                    }
                }
            }
        }
        // Where changes were lost: a red mark across every row.
        painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
        for (const logic::TraceGap &gap : trace.gaps())
            if (gap.afterNs >= startNs_ && gap.afterNs <= endNs) {
                const int x = plotLeft + int(xOf(gap.afterNs));
                painter.drawLine(x, topStrip(), x, axis);
            }
    });

    // The cursors, named in the strip above the rows, on the line's right
    // (its left at the plot's right end).
    const QColor colours[] = {QColor(0x00, 0x40, 0xD0), QColor(0xC0, 0x00, 0x00)};
    const char *names[] = {"A", "B"};
    for (int which : {CursorA, CursorB}) {
        if (!cursors_[which] || *cursors_[which] < startNs_ || *cursors_[which] > endNs)
            continue;
        const int x = plotLeft + int(std::lround(xOf(*cursors_[which])));
        painter.setPen(QPen(colours[which], 1));
        painter.drawLine(x, twips(15), x, axis);
        const QString name = QLatin1String(names[which]);
        QRect box(x + twips(45), twips(15), metrics.horizontalAdvance(name) + 2, metrics.height());
        if (box.right() >= this->width())
            box.moveRight(x - twips(45));
        painter.drawText(box, Qt::AlignCenter, name);
        drawnLabels_.append({box, name});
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
        placeCursorNear(CursorB, timeAt(std::min(event->position().x() - kNamesWidth, double(plotWidth()))), kSnapPixels);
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
        placeCursorNear(CursorA, timeAt(std::min(event->position().x() - kNamesWidth, double(plotWidth()))), kSnapPixels);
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
