#pragma once
#include "print/Report.h"

#include <QDate>
#include <optional>

class Query;
class Table;

// The cash-flow report: every ledger entry due within two dates, both included, with its amount
// and running balance, then the totals of expenses and credits.
namespace CashFlowReport {
// The entries of the range into the query, in the ledger's order, each with its running balance:
// those of every money account, the balance counting every opening balance; or those of the money
// account of that code alone, with that account's balance.
// The ledger's columns the report reads: its query is made with these fields.
QList<FieldDef> fields();
void select(Query &query, const Table &ledger, const QDate &from, const QDate &to,
            std::optional<qint64> moneyAccount = std::nullopt);
// The layout qrfluxo; its heading repeats the two dates as the dialog shows them, and the money
// account the report is of when it is one, beside the program's logo.
Report::Layout layout(const QString &fromText, const QString &toText, const QImage &logo,
                      const QString &moneyAccountText = QString());
}
