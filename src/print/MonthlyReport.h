#pragma once
#include "core/MonthByMonth.h"
#include "print/Report.h"

// The month-by-month report of income and expense per account: a wide table on landscape pages,
// an account a line and a month a column, with each account's total and the same months a year
// before. More months than a page holds across go on in further pages of at most twelve months;
// the totals come with the last months.
namespace MonthlyReport {
inline constexpr char kTitle[] = "Month by Month";

QList<Report::Page> pages(const MonthByMonth &report, const QStringList &letterhead, const QImage &logo, const QDateTime &moment);
// As CSV: "Account", a column a month (MM/yyyy) and "Total"; a line an account with its amounts
// as the ledger stores them (1234.56, money out below zero), then the line "Total".
QString csv(const MonthByMonth &report);
}
