#include "beside_lptlab.h"

#include "main_window_size.h"

PlaceBeside besideLptlab(const QList<QSize> &forms, const QMargins &frame, const QRect &area, const QSize &prompt,
                         int scrollBar)
{
    QList<QSize> outer;
    for (const QSize &form : forms)
        outer.append(form.grownBy(frame));
    // lptlab's window has the same frame as the board's.
    const QRect lptlab = centredOuter(mainWindowSize(), frame, area);
    if (const auto beside = wholeBeside(outer, lptlab, area))
        return *beside;

    // From here on the board scrolls or fits in what is left. On a scaled
    // screen the window manager's frame is a fraction of the program's
    // pixels, and each edge is rounded either way: a few pixels to spare at
    // the screen's edges and around what lptlab shows.
    constexpr int kSpare = 4;
    const QRect room = area.adjusted(1, 1, -1, -1);
    const QRect own(lptlab.topLeft() + QPoint(frame.left(), frame.top()), mainWindowSize());
    const QRect controls = mainWindowReadWriteButtons().translated(own.topLeft())
                           | mainWindowValueBoxes().translated(own.topLeft());
    // Qt puts the prompt about its own height higher than centred on lptlab
    // (it guesses the frame's size, and sizes the prompt after placing it).
    const QSize promptOuter = prompt.grownBy(frame);
    const QPoint middle = own.center();
    const QRect promptPlace(middle.x() - promptOuter.width() / 2, middle.y() - promptOuter.height(),
                            promptOuter.width(), promptOuter.height() * 3 / 2);
    // lptlab's title bar too, by which a student moves it.
    const QRect titleBar(lptlab.topLeft(), QSize(lptlab.width(), frame.top()));
    // Large enough to show a little of the board: its frame and a few lines;
    // on the smallest screens, its frame and a line or two.
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const struct {
        QRect nearby;
        QSize least;
    } tries[] = {
        {controls | promptPlace | titleBar, frameSize + QSize(120, 80)},
        // lptlab's title bar may go under the board, so that the prompt stays
        // clear, even where that leaves the board a line or two that scroll
        // (800x600 with large text).
        {controls | promptPlace, frameSize + QSize(120, 40)},
        {controls, frameSize + QSize(120, 80)},
    };
    for (const auto &attempt : tries) {
        const QRect keepClear = attempt.nearby.adjusted(-kSpare, -kSpare, kSpare, kSpare);
        if (const auto clear = wholeBeside(outer, keepClear, room))
            return *clear;
        if (const auto most = mostBeside(outer, keepClear, room, scrollBar, attempt.least))
            return *most;
    }
    // Not even that: the board whole on the screen, over lptlab.
    return {1, QRect(room.topLeft(), outer[1].boundedTo(room.size()))};
}
