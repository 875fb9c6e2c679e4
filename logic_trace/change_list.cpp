/*
 * Presents a span of a LogicTrace as list rows for a screen reader. showSpan copies the span's
 * changes, and the losses recorded among them, into rows_; rowCount and data serve only those
 * copies, never the trace. One extra last row either counts what the kMaxRows limit left out or,
 * for an empty span, says how to see the whole trace.
 */
#include "change_list.h"

#include "time_text.h"
#include "trace_signals.h"

using logic::kTraceSignals;

void ChangeListModel::showSpan(const logic::LogicTrace &trace, int64_t fromNs, int64_t toNs)
{
    beginResetModel();
    rows_.clear();
    left_ = 0;
    const auto &records = trace.records();
    const auto &gaps = trace.gaps();
    std::size_t gap = 0;
    // Gaps placed before fromNs belong to changes outside the span and are skipped.
    while (gap < gaps.size() && gaps[gap].afterNs < fromNs)
        ++gap;
    // With records at 10, 20 and 30 and fromNs 20, indexAt(19) gives 0, so the loop starts at
    // index 1. An empty prefix gives -1 and a start at 0.
    const std::ptrdiff_t before = trace.indexAt(fromNs - 1);
    for (std::size_t i = std::size_t(before + 1); i < records.size() && records[i].timeNs <= toNs; ++i) {
        // Past the limit, changes are only counted in left_. Loss rows also count toward the limit
        // because they live in rows_.
        if (rows_.size() >= kMaxRows) {
            ++left_;
            continue;
        }
        // Only the trace's very first record lacks a previous one. A span starting later still
        // measures from the record just before it.
        const bool first = i == 0;
        rows_.push_back({records[i].timeNs, records[i].levels, first ? records[i].levels : records[i - 1].levels,
                         first ? -1 : records[i].timeNs - records[i - 1].timeNs, 0, false, true});
        // Losses after this change (and before the next one).
        const bool lastAtItsTime = i + 1 == records.size() || records[i + 1].timeNs > records[i].timeNs;
        // A gap row follows only the last record at its time, so records sharing a time stay
        // together. A gap whose afterNs matches no record is passed over without a row.
        while (lastAtItsTime && gap < gaps.size() && gaps[gap].afterNs <= records[i].timeNs) {
            if (gaps[gap].afterNs == records[i].timeNs)
                rows_.push_back({records[i].timeNs, 0, 0, 0, gaps[gap].changes, true, gaps[gap].exact});
            ++gap;
        }
    }
    endResetModel();
}

int ChangeListModel::rowCount(const QModelIndex &parent) const
{
    // A last row for the changes left out, or, where the span has none, one
    // that says how to see them: without a word, an empty list is a riddle
    // to a screen reader's user, and paused, the diagram's view is often a
    // moment with no change in it.
    return parent.isValid() ? 0 : int(rows_.size() + (left_ || rows_.empty() ? 1 : 0));
}

QVariant ChangeListModel::data(const QModelIndex &index, int role) const
{
    // A row equal to rows_.size() is the extra row that rowCount may add.
    if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) > rows_.size())
        return {};
    if (std::size_t(index.row()) == rows_.size()) {
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return {};
        if (rows_.empty())
            return QStringLiteral("Ningún cambio en lo que muestra el diagrama: pulse 0 en el diagrama para ver toda la traza");
        return QStringLiteral("… y %1 cambios más: acerque la vista para verlos").arg(left_);
    }
    const Row &row = rows_[std::size_t(index.row())];
    if (role == TimeRole)
        return QVariant::fromValue<qlonglong>(row.timeNs);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    if (row.isLoss)
        return row.exact ? QStringLiteral("Se perdieron %1 cambios aquí").arg(row.lost)
                         : QStringLiteral("Se perdieron al menos %1 cambios aquí; no se sabe cuántos más").arg(row.lost);
    if (row.sincePreviousNs < 0)
        return QStringLiteral("Comienzo de la traza");
    QStringList pins;
    for (const logic::TraceSignal &signal : kTraceSignals) {
        const uint32_t bit = valmire::pinBit(signal.pin);
        // XOR of the current and previous levels keeps only the pins that changed.
        if ((row.levels ^ row.before) & bit)
            pins << QStringLiteral("Pin %1 %2 %3").arg(signal.pin).arg(QLatin1String(signal.name), levelWord(row.levels & bit));
    }
    return QStringLiteral("%1, %2 después del anterior").arg(pins.join(QStringLiteral(", ")), durationText(double(row.sincePreviousNs)));
}
