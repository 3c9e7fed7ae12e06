#pragma once
#include <QList>
#include <QString>

class Connection;

// The ledger's entries whose stored amount counts as none: text that is no amount, or a value
// beyond the largest, which only another program can have stored. Each figure leaves them out;
// this says which they are.
struct UnreadableAmount {
    qint64 code = 0;
    QString reason; // "the amount '12,50' cannot be read"
};

namespace UnreadableAmounts {
// In code order.
QList<UnreadableAmount> of(Connection &db);
}
