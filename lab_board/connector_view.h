// The PC's 25-pin socket seen from the front: pins 13 to 1 on top, 25 to 14
// below, each with its level, and the loopback plug's five links drawn
// between the rows while it is plugged in.
#pragma once

#include "pin_view.h"

#include <QWidget>

#include <array>

class ConnectorView : public QWidget {
    Q_OBJECT
public:
    explicit ConnectorView(QWidget *parent = nullptr);

    void showState(const valmire::ConnectorState &state);
    PinView *pin(int number) const { return pins_[static_cast<std::size_t>(number - 1)]; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<PinView *, 25> pins_{};
    bool loopback_ = false;
};
