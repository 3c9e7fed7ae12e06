/*
 * Turns the criteria of a filter into one SQL condition and uses it to select, count or prepare a
 * query over the ledger. sql() adds a term for each criterion that is set, and Terms joins them
 * with AND and carries the bound values along. select() wraps that condition in a whole statement,
 * prepare() hands the statement to a Query, and count() runs the same condition, so the number
 * agrees with the rows. The lookups by name at the end yield the codes that the vendor and account
 * criteria take.
 */
#include "core/EntryFilter.h"

#include "core/DueSummary.h"
#include "core/EntryStatus.h"
#include "core/Format.h"
#include "core/Money.h"
#include "core/Query.h"
#include "core/Schema.h"
#include "core/Sqlite.h"
#include "core/Table.h"

#include <sqlite3.h>

namespace {
QString codeList(const QList<qint64> &codes)
{
    QStringList numbers;
    for (const qint64 code : codes)
        numbers << QString::number(code);
    return numbers.join(QLatin1Char(','));
}

QList<qint64> codesOf(SqliteStatement &statement, const QString &nameOrCode)
{
    statement.bind(1, nameOrCode);
    QList<qint64> codes;
    while (statement.step())
        codes << sqlite3_column_int64(statement.get(), 0);
    return codes;
}

// The codes of the rows of that name, else of that code.
QList<qint64> namedOrNumbered(sqlite3 *db, const QString &table, const QString &code, const QString &name,
                              const QString &nameOrCode)
{
    // A name wins over a code: typing 12 finds the rows named "12" if there are any, and only
    // otherwise the row whose code is 12. NOCASE folds ASCII letters only.
    SqliteStatement named(db,
                          QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 COLLATE NOCASE ORDER BY %1").arg(code, table, name));
    if (QList<qint64> codes = codesOf(named, nameOrCode); !codes.isEmpty())
        return codes;
    bool number = false;
    const qint64 asCode = nameOrCode.toLongLong(&number);
    if (!number)
        return {};
    SqliteStatement numbered(db, QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?1").arg(code, table));
    // Binds the parsed number written out afresh instead of the typed text, so "007" looks for 7.
    return codesOf(numbered, QString::number(asCode));
}

// Builds the condition term by term, naming each bound value.
class Terms {
public:
    // Terms may contain OR, since sql() puts parentheses around each: "a" and "b OR c" become "(a)
    // AND (b OR c)". With no term the condition is "1", which takes every row.
    void add(const QString &term) { m_terms << term; }
    // ":name" in the term stands for the value
    void add(const QString &term, const QString &name, const QString &value)
    {
        m_terms << term;
        // Keyed by name, so two terms using the same name would share the later value; each
        // criterion needs a name of its own.
        m_parameters.insert(name, value);
    }
    EntryFilter::Sql sql() const
    {
        return {m_terms.isEmpty() ? QStringLiteral("1")
                                  : QLatin1Char('(') + m_terms.join(QStringLiteral(") AND (")) + QLatin1Char(')'),
                m_parameters};
    }

private:
    QStringList m_terms;
    QMap<QString, QString> m_parameters;
};
}

EntryFilter::Sql EntryFilter::sql(const QList<MoneyAccount> &accounts) const
{
    Terms terms;
    // as the stored text compares, a due date with a time of day included: before the next day
    const QString due = LedgerColumn::dueDate + QStringLiteral(" COLLATE NOCASE");
    if (from.isValid())
        terms.add(due + QStringLiteral(" >= :filterFrom"), QStringLiteral("filterFrom"), Format::storedDate(from));
    // Compares with the day after, because a stored "2027-01-31 15:00:00" sorts after
    // "2027-01-31": with the 31st as last day the limit is before 2027-02-01, and that entry is
    // still found.
    if (to.isValid())
        terms.add(due + QStringLiteral(" < :filterUntil"), QStringLiteral("filterUntil"), Format::storedDate(to.addDays(1)));
    // The absolute value drops the sign on the stored side, so the criteria are given as positive
    // cents: from 1000 to 5000 takes both -25.00 and 25.00, each being 2500.
    const QString cents = QStringLiteral("abs(%1)").arg(Money::sqlCents(LedgerColumn::amount));
    if (amountCents)
        terms.add(QStringLiteral("%1 = %2").arg(cents).arg(*amountCents));
    if (leastCents)
        terms.add(QStringLiteral("%1 >= %2").arg(cents).arg(*leastCents));
    if (mostCents)
        terms.add(QStringLiteral("%1 <= %2").arg(cents).arg(*mostCents));
    // Codes and name are separate terms: when both are set, an entry has to satisfy both. An empty
    // list adds no term at all.
    if (!vendorCodes.isEmpty())
        terms.add(QStringLiteral("%1 IN (%2)").arg(LedgerColumn::vendorCode, codeList(vendorCodes)));
    if (!vendorName.isEmpty())
        terms.add(QStringLiteral("%1 LIKE :filterVendor ESCAPE '\\'").arg(LedgerColumn::vendorName),
                  QStringLiteral("filterVendor"), EntryFilter::likeContaining(vendorName));
    if (!accountCodes.isEmpty())
        terms.add(QStringLiteral("%1 IN (%2)").arg(LedgerColumn::accountCode, codeList(accountCodes)));
    if (!accountName.isEmpty())
        terms.add(QStringLiteral("%1 LIKE :filterAccount ESCAPE '\\'").arg(LedgerColumn::accountName),
                  QStringLiteral("filterAccount"), EntryFilter::likeContaining(accountName));
    if (moneyAccount)
        terms.add(MoneyAccounts::sqlBelongsTo(accounts, *moneyAccount, LedgerColumn::savingsAccountNumber));
    if (!text.isEmpty())
        terms.add(QStringLiteral("%1 LIKE :filterText ESCAPE '\\' OR %2 LIKE :filterText ESCAPE '\\'")
                      .arg(LedgerColumn::notes, LedgerColumn::invoice),
                  QStringLiteral("filterText"), EntryFilter::likeContaining(text));
    // NOT is written straight in front of this condition below, so sqlUnpaid() has to return one
    // that holds together as a single operand.
    const QString unpaid = DueSummary::sqlUnpaid(LedgerColumn::paidDate);
    switch (state) {
    case State::Any:
        break;
    case State::Unpaid:
        terms.add(unpaid);
        break;
    case State::Paid:
        terms.add(QStringLiteral("NOT ") + unpaid);
        break;
    // The paid date is required besides the status, in step with EntryStatus::of(): an entry with
    // status 3 but no paid date is due, and is found under Unpaid. Paid takes reconciled entries
    // too, as it looks at the paid date alone.
    case State::Reconciled:
        terms.add(QStringLiteral("NOT %1 AND %2 = %3").arg(unpaid, LedgerColumn::status).arg(int(EntryState::Reconciled)));
        break;
    }
    return terms.sql();
}

EntryFilter::Sql EntryFilter::select(const QString &columns, const Table &ledger, bool newestFirst,
                                     const QList<MoneyAccount> &accounts) const
{
    Sql found = sql(accounts);
    // The condition becomes part of the full statement while the parameters stay as they are,
    // since their names still stand in the text.
    found.text = QStringLiteral("SELECT %1 FROM Fluxo WHERE %2 ORDER BY %3")
                     .arg(columns, found.text, ledger.orderClause(newestFirst ? Table::Reversed : Table::Forward));
    return found;
}

// Replaces the query's text and parameters but does not open it; that is left to the caller.
void EntryFilter::prepare(Query &query, const Table &ledger, bool newestFirst, const QList<MoneyAccount> &accounts) const
{
    const Sql found = select(QStringLiteral("*"), ledger, newestFirst, accounts);
    query.close();
    query.sql().clear();
    query.sql().add(found.text);
    for (auto it = found.parameters.cbegin(); it != found.parameters.cend(); ++it)
        query.param(it.key()).setAsString(it.value());
    query.setReadAsReached(true);
}

// Puts a backslash before each wildcard and before the backslash itself, then a "%" at either end:
// "5%_a" becomes "%5\%\_a%". The pattern is right only in a LIKE with ESCAPE '\', as sql() writes
// it.
QString EntryFilter::likeContaining(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

qint64 EntryFilter::count(sqlite3 *db, const QList<MoneyAccount> &accounts) const
{
    const Sql found = sql(accounts);
    SqliteStatement counted(db, QStringLiteral("SELECT count(*) FROM Fluxo WHERE ") + found.text);
    // SQLite knows a named parameter with its colon, while the map's keys leave it out.
    for (auto it = found.parameters.cbegin(); it != found.parameters.cend(); ++it)
        counted.bind(counted.parameterIndex(QLatin1Char(':') + it.key()), it.value());
    counted.step();
    return sqlite3_column_int64(counted.get(), 0);
}

// An empty answer means that nothing matched, but an empty accountCodes asks for nothing and takes
// every entry. A caller has to tell the two apart before filling the filter; the same goes for
// vendorsNamed().
QList<qint64> EntryFilter::accountsNamed(sqlite3 *db, const QString &nameOrCode)
{
    return namedOrNumbered(db, QStringLiteral("Contas"), AccountColumn::code, AccountColumn::name, nameOrCode);
}

QList<qint64> EntryFilter::vendorsNamed(sqlite3 *db, const QString &nameOrCode)
{
    return namedOrNumbered(db, QStringLiteral("Fornecedores"), VendorColumn::code, VendorColumn::name, nameOrCode);
}
