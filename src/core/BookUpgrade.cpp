#include "core/BookUpgrade.h"

#include "core/BookTables.h"
#include "core/Connection.h"
#include "core/DataError.h"
#include "core/DueSummary.h"
#include "core/MoneyAccounts.h"
#include "core/Sqlite.h"

#include <algorithm>
#include <sqlite3.h>

namespace {
// Each table in the order of its sort keys, so that a table opens without sorting; the ledger's
// index also holds what the running balances read, so that they are worked out from the index
// alone.
void orderIndexes(Connection &book)
{
    for (const TableDef &def : Schema::tables()) {
        Table table(book, def.name, def.name, def.fields, def.indexFieldNames);
        if (def.name == QLatin1String("Fluxo"))
            table.ensureIndex(
                {LedgerColumn::amount, LedgerColumn::balance, LedgerColumn::savingsAccountNumber, LedgerColumn::bankBalance});
        else
            table.ensureIndex();
    }
}

void unpaidIndex(Connection &book)
{
    DueSummary::ensureIndex(book);
}

// The bank's own id of each line imported, so that a statement imported twice adds nothing twice.
void importedLines(Connection &book)
{
    book.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Imp_BankId TEXT PRIMARY KEY NOT NULL, "
                             "Imp_Codigo INTEGER, Imp_ImportedOn TEXT)")
                  .arg(QLatin1String(BookUpgrade::kImportedLines)));
}

// What a money account has beyond its row of Savings, and the first account of a book without one.
void moneyAccounts(Connection &book)
{
    book.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Sav_Code INTEGER PRIMARY KEY NOT NULL, "
                             "Mac_Kind TEXT NOT NULL DEFAULT 'Bank', Mac_Closed INTEGER NOT NULL DEFAULT 0)")
                  .arg(QLatin1String(MoneyAccounts::kOwnTable)));
    // the two sides of a transfer find each other by their shared code
    book.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS tillbook_transfers_Fluxo ON Fluxo(Flx_CodTransacao) "
                             "WHERE Flx_CodTransacao IS NOT NULL"));
    SqliteStatement any(book.handle(), QStringLiteral("SELECT 1 FROM Savings LIMIT 1"));
    if (!any.step())
        MoneyAccounts::addFirst(book);
}

// The money accounts' balances, summed from an index of their own.
void moneyAccountIndex(Connection &book)
{
    MoneyAccounts::ensureIndex(book);
}

// What the bank says: the vendors chosen for payees, the statements' closing balances and the
// reconciliations; the imported lines found by their entry, to tell an entry that came from the
// bank; and the entries found by their code, which a line that pays one or a reconciliation
// writes to.
void bankAgreement(Connection &book)
{
    book.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS tillbook_code_Fluxo ON Fluxo(Flx_Codigo)"));
    book.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Pay_Payee TEXT PRIMARY KEY NOT NULL, "
                             "Fornecedor_Codigo INTEGER NOT NULL)")
                  .arg(QLatin1String(BookUpgrade::kPayeeVendors)));
    book.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Sav_Code INTEGER PRIMARY KEY NOT NULL, "
                             "Stb_Date TEXT NOT NULL, Stb_Cents INTEGER NOT NULL, Stb_ImportedOn TEXT)")
                  .arg(QLatin1String(BookUpgrade::kStatementBalances)));
    book.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Sav_Code INTEGER NOT NULL, Rec_Date TEXT NOT NULL, "
                             "Rec_Cents INTEGER NOT NULL, Rec_DoneOn TEXT, PRIMARY KEY (Sav_Code, Rec_Date))")
                  .arg(QLatin1String(BookUpgrade::kReconciliations)));
    book.exec(
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1_Codigo ON %1(Imp_Codigo)").arg(QLatin1String(BookUpgrade::kImportedLines)));
}

// Finding and undoing: the copies of a series know it; a deleted entry waits in the bin, every
// column as it was stored, until it is put back; the ledger shows one vendor's or one account's
// entries, or the unpaid ones, from an index of their own.
void findAndUndo(Connection &book)
{
    book.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Flx_Codigo INTEGER PRIMARY KEY NOT NULL, "
                             "Ser_Code INTEGER NOT NULL)")
                  .arg(QLatin1String(BookUpgrade::kSeries)));
    book.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_Code ON %1(Ser_Code)").arg(QLatin1String(BookUpgrade::kSeries)));
    // the ledger's columns without a type: a value is kept exactly as the ledger held it
    QStringList columns;
    for (const FieldDef &field : Schema::fieldsOf("Fluxo"))
        columns << field.name;
    book.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Bin_Id INTEGER PRIMARY KEY, Bin_Deletion INTEGER NOT NULL, "
                             "Bin_DeletedOn TEXT NOT NULL, Bin_What TEXT NOT NULL, Ser_Code INTEGER, %2)")
                  .arg(QLatin1String(BookUpgrade::kBin), columns.join(QLatin1String(", "))));
    book.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_Deletion ON %1(Bin_Deletion)").arg(QLatin1String(BookUpgrade::kBin)));
    book.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS tillbook_vendor_Fluxo ON Fluxo(Flx_DestinatarioCodigo)"));
    book.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS tillbook_account_Fluxo ON Fluxo(Flx_AccCodigo)"));
    // the unpaid entries in the ledger's order: "Unpaid only" and a search of them read these
    // alone, without a look at every entry's paid date
    book.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS tillbook_unpaid_order_Fluxo ON Fluxo(Flx_Data COLLATE NOCASE, "
                             "Flx_Mes COLLATE NOCASE, Flx_DC COLLATE NOCASE, Flx_Codigo) WHERE %1")
                  .arg(DueSummary::sqlUnpaid(LedgerColumn::paidDate)));
}

struct Step {
    void (*run)(Connection &);
};
// Never reordered or changed once released: a new addition is a new step at the end.
const Step kSteps[] = {{orderIndexes},      {unpaidIndex},   {importedLines}, {moneyAccounts},
                       {moneyAccountIndex}, {bankAgreement}, {findAndUndo}};
}

int BookUpgrade::latestVersion()
{
    return int(std::size(kSteps));
}

int BookUpgrade::versionOf(sqlite3 *book)
{
    SqliteStatement version(book, QStringLiteral("PRAGMA user_version"));
    // one below any this program gives is another program's mark: the book has had no step
    return version.step() ? std::max(sqlite3_column_int(version.get(), 0), 0) : 0;
}

QString BookUpgrade::tooNew(Connection &book)
{
    const int version = versionOf(book.handle());
    if (version <= latestVersion())
        return QString();
    return QStringLiteral("The book %1 was written by a newer Tillbook (book version %2; this one knows versions up to %3): "
                          "it is open only for reading and changes cannot be saved. Use the newer Tillbook to work in it.")
        .arg(book.path(), QString::number(version), QString::number(latestVersion()));
}

void BookUpgrade::run(Connection &book)
{
    if (const QString why = tooNew(book); !why.isEmpty())
        throw DataError(why);
    const int from = versionOf(book.handle());
    if (from == latestVersion())
        return;
    book.inOneTransaction([&] {
        for (int step = from; step < latestVersion(); ++step)
            kSteps[step].run(book);
        book.exec(QStringLiteral("PRAGMA user_version = %1").arg(latestVersion()));
    });
}

void BookUpgrade::atOpen(Connection &book)
{
    if (book.isReadOnly()) {
        if (const QString why = tooNew(book); !why.isEmpty())
            book.reopenForReading(why);
        return; // a book only read is left as it is
    }
    try {
        run(book);
    } catch (const DataError &e) {
        const QString why = tooNew(book);
        book.reopenForReading(!why.isEmpty() ? why
                                             : QStringLiteral("The book %1 could not be brought up to this version of "
                                                              "Tillbook (%2): it is open only for reading and changes "
                                                              "cannot be saved.")
                                                   .arg(book.path(), e.message()));
    }
}
