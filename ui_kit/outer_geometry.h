// Top-level windows whose designed size includes the window manager's frame.
// The frame is known only after the window manager has framed the window, so
// the client size (outer minus frame) and the placement are set at the first
// show and again whenever the frame first becomes known or changes.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>

#include <functional>

class QWidget;

class OuterGeometry : public QObject {
public:
    // Where the window's outer top-left goes, given its outer size.
    using Placement = std::function<QPoint(QSize outer)>;

    // Keeps `window` at `outer` pixels, frame included, placed by `place`.
    static void keep(QWidget *window, QSize outer, Placement place);

    // Centre of the available area of the window's screen.
    static QPoint centredOnScreen(const QWidget *window, QSize outer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OuterGeometry(QWidget *window, QSize outer, Placement place);
    void fit();

    QWidget *window_;
    QSize outer_;
    Placement place_;
    QMargins fittedFrame_{-1, -1, -1, -1};
};
