/*
 * Works out what a ledger entry stores and adds new entries to Fluxo. An entry is filled either by
 * current(), from the ledger's current row, or by the caller; check() refuses what may not be
 * stored, and columns() turns the rest into column names and values. LedgerWriter prepares one
 * INSERT from those names and reuses it for each entry, binding by position, so the order of
 * columns() ties the two together.
 */
#include "core/LedgerEntry.h"

#include "core/BookData.h"
#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/Schema.h"
#include "core/Sqlite.h"
#include "core/SignRule.h"

#include <QStringList>

namespace {
// The earliest due date the book takes: an entry dated before it (year 1, the zero date of a
// date box) would sort before every other and shift every balance after it.
const QDate kEarliestDue(1900, 1, 1);

// No date becomes a null value, not the empty text that Format::storedDate() gives.
QVariant stored(const QDate &date)
{
    return date.isValid() ? QVariant(Format::storedDate(date)) : QVariant();
}

// A stored date, also as another program may have written it (with a time, or as shown).
QDate dateOf(const Field *field)
{
    // A text that is no date in any of the accepted forms reads as an invalid date, the same as an
    // empty column.
    return Format::parseDate(field->value().toString()).value_or(QDate());
}
}

LedgerEntry LedgerEntry::current(const BookData &data)
{
    // Status and cheque number are not read here, so they stay null in the entry returned.
    LedgerEntry entry;
    entry.due = dateOf(data.ledger.dueDate);
    entry.firstDue = dateOf(data.ledger.originalDueDate);
    entry.vendorCode = data.ledger.vendorCode->asLargeInt();
    entry.vendor = data.ledger.vendorName->asString();
    entry.accountCode = data.ledger.accountCode->asLargeInt();
    entry.account = data.ledger.accountName->asString();
    // The one stored text is split in two: the kind that the sign rule works with, and the text to
    // write back for an account of neither kind.
    const QString storedKind = data.ledger.debitOrCredit->asString();
    entry.kind = StoredKind::kindOf(storedKind);
    entry.otherKind = StoredKind::otherKindOf(storedKind);
    entry.pr = data.ledger.payOrReceive->asString();
    // An empty column leaves both the amount and the reason empty, which check() accepts. A stored
    // text such as "abc" leaves no amount but a reason, which check() refuses.
    const StoredAmount stored = Money::readStored(data.ledger.amount->value());
    if (stored.isAmount())
        entry.amount = stored.money;
    entry.unreadAmount = stored.reason;
    // Taken as raw values, so that an empty column stays null and is not turned into 0.
    entry.debit = data.ledger.debit->value();
    entry.credit = data.ledger.credit->value();
    entry.invoice = data.ledger.invoice->value();
    entry.notes = data.ledger.notes->value();
    entry.paid = dateOf(data.ledger.paidDate);
    entry.moneyAccountNumber = data.ledger.savingsAccountNumber->asString();
    entry.moneyAccountName = data.ledger.savingsAccountName->asString();
    entry.transactionCode = data.ledger.transactionCode->value();
    return entry;
}

void LedgerEntry::check() const
{
    // Comes before the comparison below, since an invalid date also sorts before the earliest one
    // and would get a message with an empty date in it.
    if (!due.isValid())
        throw DataError(QStringLiteral("Please, inform the Due Date!"));
    if (due < kEarliestDue)
        throw DataError(QStringLiteral("'%1' is not a valid due date: the book keeps due dates from %2 on.")
                            .arg(Format::date(due), Format::date(kEarliestDue)));
    // An amount typed since then takes the place of the unreadable one and passes. The reason
    // starts in lower case, so its first letter is raised to open the sentence.
    if (!amount && !unreadAmount.isEmpty())
        throw DataError(QStringLiteral("%1%2, so this entry counts no amount. Please type the amount again (as 1,234.56) to "
                                       "save or copy the entry.")
                            .arg(unreadAmount.left(1).toUpper(), unreadAmount.mid(1)));
    if (amount && !amount->withinLargest())
        throw DataError(
            QStringLiteral("'%1' is too large an amount: the largest is %2").arg(amount->text(), Money::largest().text()));
}

QList<QPair<QLatin1String, QVariant>> LedgerEntry::columns() const
{
    // A missing amount is handed on as null, not as zero. The three values stored below come from
    // this result and not from the fields directly.
    const SignedAmount signedAmount = SignedAmount::of(kind, {amount ? amount->toVariant() : QVariant(), debit, credit});
    // LedgerWriter binds these values by position, so the names and their order must be the same
    // for every entry, whatever its contents. An entry due 2024-03-05 without a first due date
    // stores that day in both date columns and "03" as its month.
    return {{LedgerColumn::dueDate, stored(due)},
            {LedgerColumn::originalDueDate, stored(firstDue.isValid() ? firstDue : due)},
            {LedgerColumn::month, due.isValid() ? QVariant(due.toString(QStringLiteral("MM"))) : QVariant()},
            {LedgerColumn::vendorCode, vendorCode},
            {LedgerColumn::vendorName, vendor},
            {LedgerColumn::accountCode, accountCode},
            {LedgerColumn::accountName, account},
            {LedgerColumn::debitOrCredit, StoredKind::textOf(kind, otherKind)},
            {LedgerColumn::payOrReceive, pr.isEmpty() ? QVariant() : QVariant(pr)},
            {LedgerColumn::amount, signedAmount.amount},
            {LedgerColumn::debit, signedAmount.debit},
            {LedgerColumn::credit, signedAmount.credit},
            {LedgerColumn::invoice, invoice},
            {LedgerColumn::notes, notes},
            {LedgerColumn::paidDate, stored(paid)},
            {LedgerColumn::savingsAccountNumber, moneyAccountNumber},
            {LedgerColumn::savingsAccountName, moneyAccountName},
            {LedgerColumn::transactionCode, transactionCode}};
}

LedgerWriter::LedgerWriter(Connection &db)
{
    // Parameter 1 is the code, so the column at index i is parameter i + 2. With the 18 columns of
    // columns(), these take ?2 to ?19, the status ?20 and the cheque number ?21; insert() must
    // bind by the same sums.
    QStringList names{LedgerColumn::code}, places{QStringLiteral("?1")};
    // An empty entry serves here for its column names alone; its values are not used.
    const auto columns = LedgerEntry().columns();
    for (int i = 0; i < columns.size(); ++i) {
        names << columns[i].first;
        places << QStringLiteral("?%1").arg(i + 2);
    }
    names << LedgerColumn::status << LedgerColumn::chequeNumber;
    places << QStringLiteral("?%1").arg(columns.size() + 2) << QStringLiteral("?%1").arg(columns.size() + 3);
    m_insert = std::make_unique<SqliteStatement>(db.handle(),
                                                 QStringLiteral("INSERT INTO Fluxo (%1) VALUES (%2)")
                                                     .arg(names.join(QStringLiteral(", ")), places.join(QStringLiteral(", "))));
}

// Defined here because the header only declares SqliteStatement, and unique_ptr needs the whole
// type to delete it.
LedgerWriter::~LedgerWriter() = default;

void LedgerWriter::insert(qint64 code, const LedgerEntry &entry)
{
    // Throws before the statement is touched, so a refused entry writes nothing and the writer can
    // take the next one.
    entry.check();
    const auto columns = entry.columns();
    // The statement has been stepped by the entry before, and SQLite takes no new values until it
    // is reset.
    m_insert->reset();
    m_insert->bind(1, code);
    for (int i = 0; i < columns.size(); ++i)
        m_insert->bind(i + 2, columns[i].second);
    m_insert->bind(int(columns.size()) + 2, entry.status);
    m_insert->bind(int(columns.size()) + 3, entry.checkNumber);
    m_insert->step();
}
