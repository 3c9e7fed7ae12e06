/*
 * Fills a new book with repeatable test data, and can afterwards divide its entries among several
 * money accounts. The first job writes through its own SQLite connection in a single transaction:
 * accounts and vendors, then entries that refer to them by code and by name, then the running
 * balances and the counters in Informativo. The second job works on a book that is already open,
 * through that book's connection, and changes the entries the first one wrote. Names, codes and
 * debit or credit sides are computed by the same formulas wherever they appear, so these must stay
 * in step.
 */
#include "LedgerGenerator.h"

#include "core/Book.h"
#include "core/Connection.h"
#include "core/Sqlite.h"

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <sqlite3.h>
#include <stdexcept>

namespace {
// Accepts OK, DONE and ROW alike, so that one test serves open, exec, prepare and step. Other
// codes end the generation with the connection's own message.
void check(sqlite3 *db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local buffer is gone
// when this returns and the statement is stepped later.
void bindText(sqlite3_stmt *s, int i, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}
}

void generateLedgerBook(const QString &path, int entries)
{
    // Whatever stood at this path is lost, so callers that want to keep a book test for the file
    // first.
    QFile::remove(path);
    Book::createFresh(path);
    sqlite3 *db = nullptr;
    check(db, sqlite3_open(path.toUtf8().constData(), &db));
    // One transaction spares a commit for each inserted row. The accounts are cleared so that
    // codes 1 to 40 cannot collide with any a fresh book holds.
    check(db, sqlite3_exec(db, "BEGIN; DELETE FROM Contas;", nullptr, nullptr, nullptr));

    // The seed is fixed: the same number of entries gives the same ledger, and timings of
    // different runs can be compared.
    QRandomGenerator random(20261214);
    constexpr int kAccounts = 40;
    constexpr int kVendors = 200;
    sqlite3_stmt *s = nullptr;
    check(db, sqlite3_prepare_v2(db, "INSERT INTO Contas (Acc_Codigo, Acc_Name, Acc_DC, Acc_PR, Acc_Savings) VALUES (?,?,?,?,0)",
                                 -1, &s, nullptr));
    for (int a = 1; a <= kAccounts; ++a) {
        // Every fifth account (5, 10, up to 40) is a credit account, 8 of the 40. The entry loop
        // repeats this test and must agree with it.
        const bool debit = a % 5 != 0;
        sqlite3_bind_int64(s, 1, a);
        bindText(s, 2, QStringLiteral("Account %1").arg(a, 2, 10, QLatin1Char('0')));
        bindText(s, 3, debit ? QStringLiteral("D") : QStringLiteral("C"));
        bindText(s, 4, debit ? QStringLiteral("P") : QStringLiteral("R"));
        check(db, sqlite3_step(s));
        // A stepped statement has to be reset before it can be bound again.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    check(db, sqlite3_prepare_v2(db, "INSERT INTO Fornecedores (For_Codigo, For_Razao, For_Cidade) VALUES (?,?,'Springfield')",
                                 -1, &s, nullptr));
    for (int v = 1; v <= kVendors; ++v) {
        sqlite3_bind_int64(s, 1, v);
        bindText(s, 2, QStringLiteral("Vendor %1").arg(v, 3, 10, QLatin1Char('0')));
        check(db, sqlite3_step(s));
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);

    check(db, sqlite3_prepare_v2(
                  db,
                  "INSERT INTO Fluxo (Flx_Codigo, Flx_Destinatario, Flx_DestinatarioCodigo, Flx_AccCodigo, Flx_AccName, Flx_DC,"
                  " Flx_PR, Flx_Data, Flx_DataOriginal, Flx_Mes, Flx_Valor, Flx_Debito, Flx_Credito, Flx_Documento, Flx_Obs,"
                  " Flx_Status) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)",
                  -1, &s, nullptr));
    const QDate first(2006, 1, 1);
    // 7304 days lie between the two dates. The draw below is bounded by days + 1, which it
    // excludes, so 2025-12-31 can come up too.
    const int days = int(first.daysTo(QDate(2025, 12, 31)));
    for (int e = 1; e <= entries; ++e) {
        const int account = 1 + int(random.bounded(kAccounts));
        const int vendor = 1 + int(random.bounded(kVendors));
        const bool debit = account % 5 != 0;
        const double amount = double(random.bounded(1, 500000)) / 100.0;
        // Written year first, the dates sort as text in calendar order, which the running balance
        // below relies on.
        const QString date = first.addDays(random.bounded(days + 1)).toString(QStringLiteral("yyyy-MM-dd"));
        sqlite3_bind_int64(s, 1, e);
        bindText(s, 2, QStringLiteral("Vendor %1").arg(vendor, 3, 10, QLatin1Char('0')));
        sqlite3_bind_int64(s, 3, vendor);
        sqlite3_bind_int64(s, 4, account);
        bindText(s, 5, QStringLiteral("Account %1").arg(account, 2, 10, QLatin1Char('0')));
        bindText(s, 6, debit ? QStringLiteral("D") : QStringLiteral("C"));
        bindText(s, 7, debit ? QStringLiteral("P") : QStringLiteral("R"));
        bindText(s, 8, date);
        bindText(s, 9, date);
        bindText(s, 10, date.mid(5, 2)); // the month of the date as the ledger shows it, MM/dd/yyyy
        sqlite3_bind_double(s, 11, debit ? -amount : amount);
        // Bindings survive a reset, so the unused side must be set to null or it would keep the
        // previous row's amount. For 12.34, account 7 gets -12.34 as value and debit, and account
        // 10 gets 12.34 as value and credit.
        if (debit) {
            sqlite3_bind_double(s, 12, -amount);
            sqlite3_bind_null(s, 13);
        } else {
            sqlite3_bind_null(s, 12);
            sqlite3_bind_double(s, 13, amount);
        }
        bindText(s, 14, QStringLiteral("INV-%1").arg(e));
        bindText(s, 15, QStringLiteral("generated entry"));
        check(db, sqlite3_step(s));
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    // The entry code ends the sort order and is unique, so no two rows tie and share a sum: values
    // of -100 and 40 give balances of -100 and -60. The 40 and 200 repeat kAccounts and kVendors
    // and must change with them.
    check(db,
          sqlite3_exec(db,
                       "UPDATE Fluxo SET Flx_ValorPrevisto = r.balance FROM (SELECT rowid AS id, sum(Flx_Valor) OVER ("
                       " ORDER BY Flx_Data, Flx_Mes, Flx_DC, Flx_Codigo) AS balance FROM Fluxo) AS r WHERE Fluxo.rowid = r.id;"
                       " UPDATE Informativo SET Inf_Contas = 40, Inf_Fornecedor = 200;",
                       nullptr, nullptr, nullptr));
    sqlite3_stmt *counter = nullptr;
    check(db, sqlite3_prepare_v2(db, "UPDATE Informativo SET Inf_Fluxo = ?", -1, &counter, nullptr));
    sqlite3_bind_int64(counter, 1, entries);
    check(db, sqlite3_step(counter));
    sqlite3_finalize(counter);
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

void spreadOverMoneyAccounts(Connection &book, int accounts)
{
    SqliteStatement count(book.handle(), QStringLiteral("SELECT count(*) FROM Savings"));
    // With one account asked for and one present, nothing is written, and the entries stay as they
    // were generated.
    if (!count.step() || sqlite3_column_int(count.get(), 0) >= accounts)
        return;
    book.inOneTransaction([&] {
        book.exec(QStringLiteral("UPDATE Savings SET Sav_SavingsAccName = 'Money account 1', Sav_SavingsAccNr = '1001', "
                                 "Sav_SavingsAmount = 1000.0 WHERE Sav_Code = (SELECT min(Sav_Code) FROM Savings)"));
        // Each insert takes the code after the highest so far. For a = 2 the row is 'Money account
        // 2', number '1002', opening with 2000.0.
        for (int a = 2; a <= accounts; ++a)
            book.exec(QStringLiteral("INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount) "
                                     "SELECT max(Sav_Code) + 1, 'Money account %1', '100%1', %2 FROM Savings")
                          .arg(a)
                          .arg(a * 1000.0, 0, 'f', 1));
        book.exec(QStringLiteral("UPDATE Informativo SET Inf_Banco = (SELECT max(Sav_Code) FROM Savings)"));
        // The remainder plus one runs from 1 to the number of accounts, matching the names and
        // numbers given above. With 3 accounts, entry 7 goes to 7 % 3 + 1 = 2, account '1002'.
        book.exec(QStringLiteral("UPDATE Fluxo SET Flx_SavingsAccNr = '100' || (Flx_Codigo % %1 + 1), "
                                 "Flx_SavingsAccName = 'Money account ' || (Flx_Codigo % %1 + 1)")
                      .arg(accounts));
    });
}
