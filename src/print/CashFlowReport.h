#pragma once
#include "print/Report.h"

#include <QDate>

class Query;
class Table;

// The cash-flow report: every ledger entry due within two dates, both included, with its amount
// and running balance, then the totals of expenses and credits.
namespace CashFlowReport {
// The entries of the range into the query, in the ledger's order, each with its running balance.
void select(Query &query, const Table &ledger, const QDate &from, const QDate &to);
// The layout qrfluxo; its heading repeats the two dates as the dialog shows them, beside the
// program's logo.
Report::Layout layout(const QString &fromText, const QString &toText, const QImage &logo);
}
