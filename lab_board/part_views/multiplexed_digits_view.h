// The four multiplexed digits on the board: each drawn with its segments
// lit by how bright they look, the pin that enables it and the control bit
// that sets that pin under it; what they show, with flicker and ghosts, is
// the accessible description ("Muestra 1234").
#pragma once

#include "part_view.h"

#include <array>

class MultiplexedDigitsView final : public PartView {
    Q_OBJECT
public:
    explicit MultiplexedDigitsView(QWidget *parent);
    void showPart(const valmire::Peripheral &part, int64_t portNs) override;

    using Glow = std::array<std::array<double, 8>, 4>;
    const Glow &glow() const { return glow_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect faceArea(int digit) const;

    Glow glow_{};
};
