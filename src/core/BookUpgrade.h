#pragma once
#include <QString>

class Connection;
struct sqlite3;

// The book's version (PRAGMA user_version): everything the program adds to a book (its indexes,
// its own tables, the first money account) is a numbered step, and a book is taken forward through
// the steps it has not had, in one transaction. The book's seven tables are never changed in shape,
// so that other programs go on reading every row they know. A book of no version is one from before
// versions (or another program's): it has every step.
namespace BookUpgrade {
// The program's table of the bank's own ids of the lines it imported.
inline constexpr const char *kImportedLines = "TillbookImported";
// The vendor a person once chose for a payee (its cleaned, folded text) in an import's preview.
inline constexpr const char *kPayeeVendors = "tillbook_payee_vendors";
// The closing balance of each money account's last OFX statement: the bank's word on it.
inline constexpr const char *kStatementBalances = "tillbook_statement_balances";
// The reconciliations finished: per money account, each statement's date and closing balance.
inline constexpr const char *kReconciliations = "tillbook_reconciliations";
// The series each copy belongs to (Ser_Code: the code of the entry it was copied from).
inline constexpr const char *kSeries = "tillbook_series";
// The deleted entries: each row of the ledger as it was, with the deletion it went in (one entry,
// a series' rest, a transfer's two sides), when and what it was.
inline constexpr const char *kBin = "tillbook_bin";

int latestVersion();
int versionOf(sqlite3 *book);

// Why the book cannot be taken forward by this program (it is of a newer version); empty when it
// can.
QString tooNew(Connection &book);
// Runs the steps the book has not had; throws DataError, the book as it was, when one fails or the
// book is of a newer version.
void run(Connection &book);
// When a book opens: a book of a newer version, or one that cannot be taken forward (a full disk,
// a read-only file), opens for reading only, saying why.
void atOpen(Connection &book);
}
