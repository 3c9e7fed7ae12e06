#include "core/BookSafety.h"

#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Sqlite.h"

#include <QStringList>
#include <sqlite3.h>

QString BookSafety::codeIn(sqlite3 *db)
{
    constexpr int named = 3; // a file may hold thousands: the message names the first few
    SqliteStatement code(db, QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') "
                                            "ORDER BY type, name LIMIT %1")
                                 .arg(named + 1));
    QStringList found;
    while (code.step())
        found << QStringLiteral("the %1 %2")
                     .arg(SqliteValues::column(code.get(), 0).toString(), SqliteValues::column(code.get(), 1).toString());
    if (found.size() > named)
        found.last() = QStringLiteral("more");
    return found.join(QStringLiteral(", "));
}

void BookSafety::checkBackup(sqlite3 *db, const QString &file)
{
    if (const QString code = codeIn(db); !code.isEmpty())
        throw DataError(QStringLiteral("The file %1 holds %2, which a Tillbook backup never has: it could change or hide "
                                       "entries, so it was not restored; the book was not changed.")
                            .arg(file, code));
}

void BookSafety::readOnlyWhenCoded(Connection &book)
{
    const QString code = codeIn(book.handle());
    if (!code.isEmpty())
        book.reopenForReading(QStringLiteral("The book %1 holds %2, which Tillbook never makes: it could change or hide "
                                             "entries, so the book is open only for reading and changes cannot be saved. "
                                             "Restore a backup made before it (Maintenance > Restore Database) to work "
                                             "again; this book is then kept beside it as it is.")
                                  .arg(book.path(), code));
}

namespace {
// Each counter beside the code it gives; the highest code is read as SQLite reads a number, so
// that a code stored as text or as a real counts as the program would give it.
struct CountedCode {
    const char *counter, *table, *code;
};
constexpr CountedCode kCountedCodes[] = {
    {"Inf_Fluxo", "Fluxo", "Flx_Codigo"},   {"Inf_Fornecedor", "Fornecedores", "For_Codigo"},
    {"Inf_Contas", "Contas", "Acc_Codigo"}, {"Inf_Representantes", "Representantes", "Repr_Code"},
    {"Inf_Banco", "Savings", "Sav_Code"},   {"Inf_CodTransacao", "Fluxo", "Flx_CodTransacao"}};

QString highestCode(const CountedCode &c)
{
    return QStringLiteral("coalesce((SELECT max(CAST(%1 AS INTEGER)) FROM %2), 0)")
        .arg(QLatin1String(c.code), QLatin1String(c.table));
}

// the counters are read from the first row, as Counter::raise does
bool needsMending(Connection &book)
{
    QStringList behind{QStringLiteral("NOT EXISTS (SELECT 1 FROM Informativo)"),
                       QStringLiteral("NOT EXISTS (SELECT 1 FROM Parametros)")};
    for (const CountedCode &c : kCountedCodes)
        behind << QStringLiteral("coalesce((SELECT %1 FROM Informativo ORDER BY rowid LIMIT 1), 0) < %2")
                      .arg(QLatin1String(c.counter), highestCode(c));
    SqliteStatement check(book.handle(), QStringLiteral("SELECT ") + behind.join(QStringLiteral(" OR ")));
    return check.step() && sqlite3_column_int(check.get(), 0) != 0;
}
}

void BookSafety::mendCounters(Connection &book)
{
    if (book.isReadOnly() || !needsMending(book))
        return;
    QStringList raised;
    for (const CountedCode &c : kCountedCodes)
        raised << QStringLiteral("%1 = CASE WHEN coalesce(%1, 0) < %2 THEN %2 ELSE %1 END") // only those behind
                      .arg(QLatin1String(c.counter), highestCode(c));
    try {
        book.inOneTransaction([&] {
            book.exec(
                QStringLiteral("INSERT INTO Informativo (Inf_Fluxo) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM Informativo)"));
            // as in a fresh book: a book with no setup row is at its first start
            book.exec(
                QStringLiteral("INSERT INTO Parametros (Par_FirstTime) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM Parametros)"));
            book.exec(QStringLiteral("UPDATE Informativo SET %1 WHERE rowid = (SELECT min(rowid) FROM Informativo)")
                          .arg(raised.join(QStringLiteral(", "))));
        });
    } catch (const DataError &e) {
        // a book whose counters stay behind would give a code twice: it is still read, not changed
        book.reopenForReading(QStringLiteral("The book %1 is open only for reading and changes cannot be saved: its code "
                                             "counters are behind the codes it holds and could not be raised (%2), and "
                                             "a new entry could take a code in use.")
                                  .arg(book.path(), e.message()));
    }
}
