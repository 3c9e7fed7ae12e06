#pragma once
#include "core/Connection.h"
#include "core/DataSource.h"
#include "core/Query.h"
#include "core/BookTables.h"
#include "core/LedgerUndo.h"

#include <QLockFile>
#include <memory>
#include <optional>

// The open book: the one connection to it, its tables with one field object per column
// (ledger.amount), the accounts' totals and the data sources. One instance, bookData, lives for
// the whole run.
class BookData : public QObject {
    Q_OBJECT
public:
    explicit BookData(const QString &bookPath, QObject *parent = nullptr);
    ~BookData() override;

    // Opens the tables in their order; the first that fails ends it, its message is returned and
    // the tables after it stay closed. Empty when all opened.
    QString openTables();
    // One program at a time per book. Empty when the book is now this program's; else why not,
    // in the user's words. A lock left by a program that ended without letting go (a crash), or
    // one that cannot be read, is taken over.
    QString lockBook();

    // Why the book is not fully open (reported at start), empty when every table opened.
    const QString &openFailure() const { return m_openFailure; }
    void setOpenFailure(const QString &why) { m_openFailure = why; }

    // Raises a code counter of Informativo by one, posts it and returns the new code. The row is
    // read again first, so the code follows what the file holds; a counter that cannot be raised
    // any further is refused before anything is written.
    qint64 drawCode(Field &counter);

    // An entry carries the name of its vendor and of its account beside their codes, for the
    // grid, the reports and the searches: the current row of vendors (or accounts) being
    // saved under a new name writes that name into its entries, inside the open transaction.
    void carryNameToLedger(Table &names);
    // The company's name, street and city line (Company Setup), those that are filled in, for
    // the head of every report page.
    QStringList letterhead() const;
    // Makes accountTotals sum the entries due from `from` to `to` (both included; invalid dates:
    // every entry) of one money account, or of every one when none is given.
    void selectAccountTotals(const QDate &from, const QDate &to, std::optional<qint64> moneyAccount);
    // The code of the account (accounts) or vendor (vendors) a person names in words: by
    // its name, or by its code where a name is shared. Throws DataError saying why none is meant.
    qint64 codeNamed(Table &names, const QString &text);

    Connection connection;

#define TB_TABLE(table, Type, role, sortKeys)
#define TB_COLUMN(table, column, name, kind, size, required)
#define TB_END(table, Type, role) Type##Table role{connection};
#include "core/SchemaColumns.def"
#undef TB_TABLE
#undef TB_COLUMN
#undef TB_END

    // the money paid out per account, for the graph
    Query accountTotals{connection,
                        QStringLiteral("accountTotals"),
                        {{LedgerColumn::accountCode, FieldKind::Integer},
                         {LedgerColumn::accountName, FieldKind::Text, 60},
                         {QStringLiteral("totalamount"), FieldKind::Text, 510}}};
    Field *accountTotalsCode = accountTotals.field(LedgerColumn::accountCode);
    Field *accountTotalsName = accountTotals.field(LedgerColumn::accountName);
    Field *accountTotalsAmount = accountTotals.field(QStringLiteral("totalamount"));

    DataSource accountsSource{accounts};
    DataSource usersSource{users};
    DataSource vendorsSource{vendors};
    DataSource companySource{company};
    DataSource ledgerSource{ledger};
    DataSource savingsSource{savings};
    // the ledger's saves and deletes since the book was opened, for Undo
    LedgerUndo ledgerUndo;

private:
    QString m_openFailure;
    std::unique_ptr<QLockFile> m_lock;
};

extern BookData *bookData;
