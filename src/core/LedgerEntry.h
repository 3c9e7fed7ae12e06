#pragma once
#include "core/Choices.h"
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QVariant>
#include <memory>

class Connection;
class SqliteStatement;
class BookData;

// One entry of the ledger as the program writes it, and the one place where what it stores is
// worked out: the amount at whole cents with the sign its account's kind gives, the debit or the
// credit column, the month text and the first due date. The ledger window's Save, the copies and
// the import all store an entry through it.
struct LedgerEntry {
    QDate due;
    QDate firstDue; // invalid: the entry's first due date is its due date
    qint64 vendorCode = 0;
    QString vendor;
    qint64 accountCode = 0;
    QString account;
    AccountKind kind = AccountKind::Neither;
    QString otherKind;           // the Flx_DC of an account of neither kind, stored as it is
    QString pr;                  // the account's Acc_PR
    std::optional<Money> amount; // as entered; the sign rule gives what is stored
    QString unreadAmount;        // why the stored amount counts as none (another program wrote it); "" when it reads
    QVariant debit, credit;      // as stored: an account of neither kind leaves them so
    QVariant invoice, notes;
    QDate paid;
    // the money account the entry belongs to, by its number (empty: the first account)
    QString moneyAccountNumber, moneyAccountName;
    QVariant transactionCode; // the code both legs of a transfer share; null for any other entry
    // Written only when the entry is added (an imported line is cleared, with its cheque's
    // number): the ledger's Save keeps what is stored.
    QVariant status, checkNumber;

    // The ledger's current entry as it is held now.
    static LedgerEntry current(const BookData &data);

    // Throws DataError when the entry may not be stored: no due date, an amount beyond the
    // largest one, or none in the place of a stored amount that cannot be read (it would be lost).
    void check() const;
    // The columns of Fluxo that the entry writes, with their values.
    QList<QPair<QLatin1String, QVariant>> columns() const;
};

// Adds entries to the ledger inside the caller's transaction, each with the code given.
class LedgerWriter {
public:
    explicit LedgerWriter(Connection &db);
    ~LedgerWriter();
    void insert(qint64 code, const LedgerEntry &entry);

private:
    std::unique_ptr<SqliteStatement> m_insert;
};
