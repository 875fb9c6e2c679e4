// The one seven-segment digit on the board: drawn with each segment lit by
// how bright it looks, its segments named, the wiring under it; what it
// shows is its accessible description ("Muestra el 7").
#pragma once

#include "part_view.h"

#include <array>

class SevenSegmentView final : public PartView {
    Q_OBJECT
public:
    explicit SevenSegmentView(QWidget *parent);
    void showPart(const valmire::Peripheral &part, int64_t portNs) override;

    const std::array<double, 8> &glow() const { return glow_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect faceArea() const;

    std::array<double, 8> glow_{};
    int wiringHeight_ = 0;
    class QLabel *wiring_;
};
