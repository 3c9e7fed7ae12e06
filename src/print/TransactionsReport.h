#pragma once
#include "print/Report.h"

#include <QDate>

class Query;

// The transactions of one account or one vendor within two dates (both included), each amount
// with its sign (a debit is stored negative), and their total: one piece of code for the two
// reports, told apart by Kind.
namespace TransactionsReport {
enum class Kind { Account, Vendor };
void select(Query &query, Kind kind, qint64 code, const QDate &from, const QDate &to);
Report::Layout layout(Kind kind, const QString &fromText, const QString &toText, const QString &name, const QImage &logo);
}
