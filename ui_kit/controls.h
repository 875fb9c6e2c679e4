// Controls created the way the windows are designed: parent first, then the
// control's name and text, then its place and size within the parent, given
// in twips through twipsRect() or twipsPoint().
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry);
// A label that sizes itself to its text, from its designed top-left; in its
// own font when given (set before it is measured, so it is measured once).
QLabel *makeAutoSizeLabel(QWidget *parent, const QString &name, const QString &text, const QPoint &topLeft,
                          const std::optional<QFont> &font = std::nullopt);
QGroupBox *makeFrame(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry);
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry);
