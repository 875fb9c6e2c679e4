/*
 * Splits the text into alternating runs of spaces and non-spaces, fills each line with runs while
 * they fit the contents width, and paints the lines from the top, one line spacing apart.
 */
#include "space_wrapped_label.h"

#include <QPainter>
#include <QRegularExpression>

QStringList SpaceWrappedLabel::wrappedLines() const
{
    const QFontMetrics metrics(font());
    const int width = contentsRect().width();
    QStringList lines;
    QString line;
    // Alternating runs of spaces and of other characters.
    static const QRegularExpression runs(QStringLiteral(" +|[^ ]+"));
    for (const QRegularExpressionMatch &match : runs.globalMatch(text())) {
        const QString run = match.captured();
        const bool spaces = run.startsWith(QLatin1Char(' '));
        // A run wider than the whole width still goes on an empty line, so no run is ever lost.
        if (metrics.horizontalAdvance(line + run) <= width || line.isEmpty()) {
            // Spaces that would open a wrapped line are dropped.
            if (!(spaces && line.isEmpty() && !lines.isEmpty()))
                line += run;
            continue;
        }
        lines << line.trimmed();
        // A run of spaces that breaks the line is dropped; a word starts the next one.
        line = spaces ? QString() : run;
    }
    if (!line.trimmed().isEmpty())
        lines << line.trimmed();
    return lines;
}

void SpaceWrappedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const int lineHeight = QFontMetrics(font()).lineSpacing();
    int top = area.top();
    for (const QString &line : wrappedLines()) {
        painter.drawText(QRect(area.left(), top, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignTop, line);
        top += lineHeight;
    }
}
