// The PC's 25-pin socket seen from the front, turned on its side so that it
// takes little width: pins 1 to 13 down the left column, 14 to 25 down the
// right, each with its level, and the loopback plug's five links drawn
// between the columns while it is plugged in.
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
