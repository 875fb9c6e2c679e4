// Controls created the way the windows are designed: named, placed and
// sized in twips within their container.
#pragma once

#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

QLabel *makeLabel(QWidget *container, const QString &name, const QString &text, int left, int top,
                  int width, int height);
// A label that sizes itself to its text, from its designed top-left.
QLabel *makeAutoSizeLabel(QWidget *container, const QString &name, const QString &text, int left,
                          int top);
QGroupBox *makeFrame(QWidget *container, const QString &name, const QString &caption, int left,
                     int top, int width, int height);
QPushButton *makeButton(QWidget *container, const QString &name, const QString &caption, int left,
                        int top, int width, int height);
