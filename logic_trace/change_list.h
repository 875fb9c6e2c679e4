// The logic trace as a list of changes, for reading with a screen reader:
// one row per change, "Pin 1 /STROBE bajo, 12,3 µs después del anterior",
// and a row where changes were lost; where the span holds none, one row
// that says how to see them. It holds a copy of the span it shows, so the
// trace may grow meanwhile.
#pragma once

#include "logic_trace.h"

#include <QAbstractListModel>

#include <vector>

class ChangeListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxRows = 20'000;
    enum Roles { TimeRole = Qt::UserRole + 1 }; // the change's time, ns of the monotonic clock

    using QAbstractListModel::QAbstractListModel;

    // Shows the changes in [fromNs, toNs] (at most kMaxRows, the earliest).
    void showSpan(const logic::LogicTrace &trace, int64_t fromNs, int64_t toNs);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    struct Row {
        int64_t timeNs;
        uint32_t levels;
        uint32_t before; // the levels before it; equal to levels for the trace's first record
        int64_t sincePreviousNs; // -1 for the trace's first record
        uint64_t lost;           // in a row of lost changes: how many (at least, when not exact)
        bool isLoss = false;
        bool exact = true;
    };
    std::vector<Row> rows_;
    std::size_t left_ = 0; // changes in the span beyond kMaxRows
};
