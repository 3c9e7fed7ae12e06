// The dataset layer on a real book: what every window relies on.
#include "TestBook.h"
#include "core/Choices.h"
#include "core/Clock.h"
#include "core/DataError.h"
#include "core/Schema.h"
#include "core/Transfers.h"

#include <QSignalSpy>

// Checks the dataset layer from reading and moving to editing, sorting, filtering, transactions
// and queries. Before each test init() writes four known accounts and opens the book, so expected
// positions count from zero in the order alpha, Beta, Rent, rent. A test acts through bookData and
// then compares both what the dataset shows and what SQL run by TestBook finds in the file. Rows
// that must look as if another program wrote them are put in by SQL, after which the book is
// opened again or the table refreshed. The book and the clock are reset after each test.
class TestDataset : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;

    // Accounts in file order; by name (case folded) they read alpha, Beta, Rent, rent.
    void fourAccounts()
    {
        // The accounts a TestBook brings along are removed first. Rent and rent are equal once
        // case is folded, which lets the tests see that such rows keep a steady order and that
        // locate() still tells them apart.
        book->sql({QStringLiteral("DELETE FROM Contas"),
                   QStringLiteral("INSERT INTO Contas (Acc_Codigo, Acc_Name, Acc_DC, Acc_PR) VALUES "
                                  "(1, 'Rent', 'D', 'P'), (2, 'alpha', 'C', 'R'), (3, 'Beta', 'D', 'P'), "
                                  "(4, 'rent', 'C', 'R')")});
    }
    // Walks the whole table and gives the account names in the order shown. The current row is
    // bookmarked and restored, so a test can call this and go on checking the position; an empty
    // table gives an empty list.
    QStringList names(Dataset &table)
    {
        QStringList out;
        const auto bookmark = table.bookmark();
        table.first();
        while (!table.atEnd()) {
            out << table.field(QStringLiteral("Acc_Name"))->asString();
            table.next();
        }
        table.goToBookmark(bookmark);
        return out;
    }

private slots:
    void init()
    {
        book = std::make_unique<TestBook>();
        // Written before open(), so that the datasets read these rows when they are first loaded.
        fourAccounts();
        book->open();
        QCOMPARE(book->openError(), QString());
    }
    void cleanup()
    {
        book.reset();
        // A test may have fixed the time, and the clock is shared by all of them.
        Clock::reset();
    }

    void rowsComeInSortOrder()
    {
        QCOMPARE(names(bookData->accounts), (QStringList{"alpha", "Beta", "Rent", "rent"}));
        QCOMPARE(bookData->accounts.recordCount(), 4);
        QCOMPARE(bookData->accounts.name->size(), 60);
    }

    void emptyFieldsReadAsBlankOrZero()
    {
        Table &t = bookData->accounts;
        t.first();
        QVERIFY(bookData->accounts.createdOn->isNull());
        QCOMPARE(bookData->accounts.builtIn->asString(), QString());
        QCOMPARE(bookData->accounts.savings->asInteger(), 0);
        // A null date reads as 12/30/1899, day zero of the serial date count, so isNull() is what
        // tells an empty date from a stored one.
        QCOMPARE(bookData->accounts.createdOn->asDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    }

    // A book written by another program: what it stored reads right through each field's kind.
    void foreignValuesRead_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<double>("asFloat");
        // An invalid date means that the row does not check asDateTime().
        QTest::addColumn<QDate>("asDate");
        // This is 2 to the power 53 plus 1, the first whole number a double cannot hold. The text
        // must keep the final 3, so it cannot have been made by way of asFloat().
        QTest::newRow("integer") << "Flx_Codigo"
                                 << "9007199254740993"
                                 << "9007199254740993" << 9007199254740993.0 << QDate();
        QTest::newRow("real") << "Flx_Valor"
                              << "-1234.5"
                              << "-1234.50" << -1234.5 << QDate();
        QTest::newRow("integer in a real column") << "Flx_Valor"
                                                  << "12"
                                                  << "12.00" << 12.0 << QDate();
        // Text that is no number shows as blank, like a null, and counts as zero.
        QTest::newRow("empty text in an amount column") << "Flx_Valor"
                                                        << "''"
                                                        << "" << 0.0 << QDate();
        // The text is rounded to whole cents, 0.005 to 0.01, while asFloat() still gives the value
        // as stored.
        QTest::newRow("a part of a cent") << "Flx_Valor"
                                          << "0.005"
                                          << "0.01" << 0.005 << QDate();
        QTest::newRow("number kept as text") << "Flx_Valor"
                                             << "'7.25'"
                                             << "7.25" << 7.25 << QDate();
        // Also reads a date from an amount column: a null gives day zero whatever the kind of the
        // field.
        QTest::newRow("null real") << "Flx_Valor"
                                   << "NULL"
                                   << "" << 0.0 << QDate(1899, 12, 30);
        QTest::newRow("date") << "Flx_Data"
                              << "'2024-02-29'"
                              << "02/29/2024" << 0.0 << QDate(2024, 2, 29);
        // The time of day is dropped on reading, so 13:45 on March 1 compares equal to midnight of
        // that day.
        QTest::newRow("date with a time part") << "Flx_Data"
                                               << "'2024-03-01 13:45:00'"
                                               << "03/01/2024" << 0.0 << QDate(2024, 3, 1);
        QTest::newRow("non-ASCII text") << "Flx_Destinatario"
                                        << "'Café Müller 日本'"
                                        << "Café Müller 日本" << 0.0 << QDate();
    }
    void foreignValuesRead()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, asString);
        QFETCH(double, asFloat);
        QFETCH(QDate, asDate);
        // Closed while the SQL runs, so that the stored value is met by a fresh read of the file.
        book->close();
        // The ledger needs a code in each row. When the code itself is under test it is inserted
        // with the stored value at once; otherwise the row gets code 1 and the UPDATE fills the
        // column under test.
        const QString code = column == QLatin1String("Flx_Codigo") ? stored : QStringLiteral("1");
        book->sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo) VALUES (%1)").arg(code),
                   QStringLiteral("UPDATE Fluxo SET %1 = %2").arg(column, stored)});
        book->open();
        const Field *f = bookData->ledger.field(column);
        QCOMPARE(f->asString(), asString);
        // For date and text columns the 0.0 in the data is only a filler, so asFloat() is checked
        // on the number kinds alone.
        if (f->kind() != FieldKind::Date && f->kind() != FieldKind::Text)
            QCOMPARE(f->asFloat(), asFloat);
        if (asDate.isValid())
            QCOMPARE(f->asDateTime(), QDateTime(asDate, QTime(0, 0)));
    }

    void valuesTheFieldRejects_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters for a code") << "Acc_Codigo"
                                            << "12a"
                                            << "'12a' is not a valid integer value";
        // A fraction is refused, not rounded to 1 or 2.
        QTest::newRow("a fraction for a code") << "Acc_Codigo"
                                               << "1.5"
                                               << "'1.5' is not a valid integer value";
        QTest::newRow("letters for a date") << "Acc_DataInclusao"
                                            << "13/45/2024"
                                            << "'13/45/2024' is not a valid date";
    }
    void valuesTheFieldRejects()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Table &t = bookData->accounts;
        t.edit();
        // Read before the attempt, because the refused value must leave the field exactly as it
        // was.
        const QString before = t.field(field)->asString();
        try {
            t.field(field)->setAsString(typed);
            QFAIL("the value was taken");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), message);
        }
        // A refusal does not end the edit: the user can correct the value and post the same row.
        QCOMPARE(t.state(), Dataset::Editing);
        QCOMPARE(t.field(field)->asString(), before);
    }

    void writingNeedsEditState()
    {
        // The table is only browsing here, and a field takes a value only after edit() or
        // append().
        QVERIFY_THROWS_EXCEPTION(DataError, bookData->accounts.name->setAsString(QStringLiteral("x")));
    }

    void postWritesResortsAndStaysOnTheRow()
    {
        Table &t = bookData->accounts;
        t.first(); // alpha
        t.edit();
        bookData->accounts.name->setAsString(QStringLiteral("Zebra"));
        // Until post() the change lives in the dataset alone; the file still has the old name.
        QCOMPARE(book->value("SELECT Acc_Name FROM Contas WHERE Acc_Codigo = 2"), QStringLiteral("alpha"));
        t.post();
        QCOMPARE(t.state(), Dataset::Browsing);
        QCOMPARE(book->value("SELECT Acc_Name FROM Contas WHERE Acc_Codigo = 2"), QStringLiteral("Zebra"));
        QCOMPARE(bookData->accounts.code->asInteger(), 2);
        // The current row follows the record and not the position: alpha was row 0 and, as Zebra,
        // it sorts last and is row 3.
        QCOMPARE(t.currentRow(), 3);
        QCOMPARE(names(t), (QStringList{"Beta", "Rent", "rent", "Zebra"}));

        // The same for a new row: appended at the end, Insurance sorts between Beta and Rent once
        // posted and is still the current row.
        t.append();
        bookData->accounts.code->setAsInteger(5);
        bookData->accounts.name->setAsString(QStringLiteral("Insurance"));
        t.post();
        QCOMPARE(bookData->accounts.name->asString(), QStringLiteral("Insurance"));
        QCOMPARE(names(t), (QStringList{"Beta", "Insurance", "Rent", "rent", "Zebra"}));
        QCOMPARE(book->value("SELECT count(*) FROM Contas"), QStringLiteral("5"));
    }

    // A post with nothing being edited returns without even announcing a change of state, so
    // callers need not check the state first.
    void postOutsideEditingDoesNothing()
    {
        QSignalSpy spy(&bookData->accounts, &Dataset::stateChanged);
        bookData->accounts.post();
        QCOMPARE(spy.count(), 0);
    }

    void cancelDropsTheChange()
    {
        Table &t = bookData->accounts;
        t.last();
        t.edit();
        bookData->accounts.name->setAsString(QStringLiteral("changed"));
        t.cancel();
        QCOMPARE(bookData->accounts.name->asString(), QStringLiteral("rent"));
        // Cancelling a new row removes it and goes back to the row that was current before
        // append(), here the last one, row 3.
        t.append();
        t.cancel();
        QCOMPARE(t.currentRow(), 3);
        // The check for a null name would catch the cancelled blank row if it had reached the
        // file.
        QCOMPARE(book->value("SELECT count(*) FROM Contas WHERE Acc_Name = 'changed' OR Acc_Name IS NULL"), QStringLiteral("0"));
    }

    void movingWhileEditingPostsFirst_data()
    {
        QTest::addColumn<QString>("move");
        // Each name picks one branch of the test below; refresh is the one left for the final
        // else.
        for (const char *m : {"first", "next", "prior", "last", "goTo", "append", "locate", "refresh"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }
    void movingWhileEditingPostsFirst()
    {
        QFETCH(QString, move);
        Table &t = bookData->accounts;
        t.goTo(1); // Beta
        t.edit();
        // Not a sort field, so the posted row stays at its place and only the write itself is
        // under test.
        bookData->accounts.payOrReceive->setAsString(QStringLiteral("X"));
        if (move == "first")
            t.first();
        else if (move == "next")
            t.next();
        else if (move == "prior")
            t.prior();
        else if (move == "last")
            t.last();
        else if (move == "goTo")
            t.goTo(3);
        else if (move == "append")
            t.append();
        else if (move == "locate")
            t.locate(QStringLiteral("Acc_Name"), QStringLiteral("rent"));
        else
            t.refresh();
        QCOMPARE(book->value("SELECT Acc_PR FROM Contas WHERE Acc_Codigo = 3"), QStringLiteral("X"));
        // append() posts the old row and then begins a new one, so it ends in Inserting; the other
        // moves end in Browsing.
        QCOMPARE(t.state(), move == "append" ? Dataset::Inserting : Dataset::Browsing);
    }

    // With no row to edit, edit() acts as append(), so a window can let the user type into an
    // empty table without a special case.
    void editOnAnEmptyTableBeginsANewRow()
    {
        book->close();
        book->sql({QStringLiteral("DELETE FROM Contas")});
        book->open();
        QVERIFY(bookData->accounts.isEmpty());
        bookData->accounts.edit();
        QCOMPARE(bookData->accounts.state(), Dataset::Inserting);
        bookData->accounts.name->setAsString(QStringLiteral("Rent"));
        bookData->accounts.post();
        QCOMPARE(book->rows("SELECT Acc_Name FROM Contas"), QStringList{"Rent"});
    }

    void deleteMakesTheNextRowCurrent_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("current");
        QTest::newRow("first") << 0 << "Beta";
        QTest::newRow("middle") << 1 << "Rent";
        // There is no row after the last, so the one before it becomes current: rent at position 3
        // goes and Rent at position 2 is left.
        QTest::newRow("last: the one before") << 3 << "Rent";
    }
    void deleteMakesTheNextRowCurrent()
    {
        QFETCH(int, at);
        QFETCH(QString, current);
        Table &t = bookData->accounts;
        t.goTo(at);
        // Kept before the removal, since afterwards the field reads the row that took its place.
        const QString gone = bookData->accounts.name->asString();
        t.remove();
        QCOMPARE(bookData->accounts.name->asString(), current);
        QCOMPARE(t.recordCount(), 3);
        QCOMPARE(book->value(QStringLiteral("SELECT count(*) FROM Contas WHERE Acc_Name = '%1'").arg(gone)), QStringLiteral("0"));
    }

    void deleteOnAnEmptyTableDoesNothing()
    {
        Table &t = bookData->ledger;
        // The setup adds no ledger rows, so this table is empty without further work.
        QVERIFY(t.isEmpty());
        t.remove();
        QVERIFY(t.isEmpty());
        QCOMPARE(t.state(), Dataset::Browsing);
    }

    void locate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("found");
        // The expected position counted from zero. The search starts on row 1, so a search that
        // fails must report 1 again.
        QTest::addColumn<int>("recNo");
        QTest::newRow("exact") << "Acc_Name" << QVariant("Rent") << true << 2;
        QTest::newRow("case-sensitive") << "Acc_Name" << QVariant("rent") << true << 3;
        QTest::newRow("no partial match") << "Acc_Name" << QVariant("Ren") << false << 1;
        QTest::newRow("other case only") << "Acc_Name" << QVariant("ALPHA") << false << 1;
        QTest::newRow("whole number") << "Acc_Codigo" << QVariant(4) << true << 3;
        // Text is converted to the kind of the field, so "1" finds the account with code 1, Rent
        // at row 2; the text x cannot be converted and finds nothing.
        QTest::newRow("whole number as text") << "Acc_Codigo" << QVariant("1") << true << 2;
        // Beta and Rent both have D. Beta comes first in name order although Rent comes first in
        // the file.
        QTest::newRow("first of two in order") << "Acc_DC" << QVariant("D") << true << 1;
        QTest::newRow("text for a number") << "Acc_Codigo" << QVariant("x") << false << 1;
    }
    void locate()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, found);
        QFETCH(int, recNo);
        // Starts away from row 0, so that a failed search that jumped to the first row would be
        // noticed.
        bookData->accounts.goTo(1);
        QCOMPARE(bookData->accounts.locate(field, value), found);
        QCOMPARE(bookData->accounts.currentRow(), recNo);
    }

    // A list's choice is read by its code, from the row Locate would move to, and the current row
    // stays where it is: code|name|kind|other kind|Acc_PR, or nothing.
    void anAccountIsReadByItsCode_data()
    {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QString>("read");
        QTest::newRow("a payable") << QVariant(1) << "1|Rent|payable||P";
        QTest::newRow("a receivable") << QVariant(2) << "2|alpha|receivable||R";
        // Code 4 belongs to both rent and Aaron. The one first in name order wins, so Aaron is
        // read although it was added later.
        QTest::newRow("a code two rows share") << QVariant(4) << "4|Aaron|payable||P";
        QTest::newRow("an account of neither kind") << QVariant(5) << "5|Odd|neither|X|Q";
        QTest::newRow("no row of that code") << QVariant(9) << "";
        // The rows added below include one with a null code; an empty choice must not match it.
        QTest::newRow("no code chosen") << QVariant() << "";
    }
    void anAccountIsReadByItsCode()
    {
        QFETCH(QVariant, code);
        QFETCH(QString, read);
        // another program's rows: a code repeated (later in the file, first by name), none, and
        // one of neither kind; Beta stays current
        book->sql({QStringLiteral("INSERT INTO Contas (Acc_Codigo, Acc_Name, Acc_DC, Acc_PR) VALUES "
                                  "(4, 'Aaron', 'D', 'P'), (NULL, 'Nameless', 'D', 'P'), (5, 'Odd', 'X', 'Q')")});
        // The rows were added behind the dataset's back, so it has to read the file again. The
        // order is then Aaron, alpha, Beta, Nameless, Odd, Rent, rent, which puts Beta at row 2.
        bookData->accounts.refresh();
        bookData->accounts.goTo(2);
        const std::optional<AccountChoice> account = AccountChoice::read(bookData->accounts, code);
        const auto kindName = [](AccountKind kind) {
            return kind == AccountKind::Payable ? "payable" : kind == AccountKind::Receivable ? "receivable" : "neither";
        };
        // An absent account becomes an empty string, so both outcomes can be compared with the one
        // expected text.
        QCOMPARE(account ? QStringLiteral("%1|%2|%3|%4|%5")
                               .arg(account->code)
                               .arg(account->name, kindName(account->kind), account->otherKind, account->payOrReceive)
                         : QString(),
                 read);
        QCOMPARE(bookData->accounts.name->asString(), QStringLiteral("Beta"));
    }

    // Transactions are counted: an inner commit only lowers the count, and the file changes when
    // the outermost one ends.
    void nestedTransactionsEndAtTheOutermost()
    {
        Connection &c = bookData->connection;
        Table &t = bookData->accounts;
        c.startTransaction();
        c.startTransaction();
        t.first();
        t.remove();
        c.commit(); // inner: nothing is kept yet
        QVERIFY(c.inTransaction());
        // Still four rows, though the dataset has removed one: this count is taken from outside
        // the open transaction.
        QCOMPARE(book->value("SELECT count(*) FROM Contas"), QStringLiteral("4"));
        // One rollback is enough here, because the inner commit has already ended one of the two
        // levels. It also undoes the removal that the inner commit had accepted.
        c.rollback();
        QVERIFY(!c.inTransaction());
        QCOMPARE(book->value("SELECT count(*) FROM Contas"), QStringLiteral("4"));
        // The dataset has to be restored along with the file, or its list would still lack alpha.
        QCOMPARE(names(t), (QStringList{"alpha", "Beta", "Rent", "rent"}));

        // The same removal with a matching commit at the outermost level, to show that the change
        // is then kept.
        c.startTransaction();
        t.last();
        t.remove();
        c.commit();
        QCOMPARE(book->value("SELECT count(*) FROM Contas"), QStringLiteral("3"));
    }

    void commitAndRollbackNeedATransaction_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("Commit") << true;
        QTest::newRow("Rollback") << false;
    }
    void commitAndRollbackNeedATransaction()
    {
        QFETCH(bool, commit);
        try {
            commit ? bookData->connection.commit() : bookData->connection.rollback();
            QFAIL("no error");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid operation in AutoCommit mode"));
        }
    }

    void rollbackUndoesAnAppendedRow()
    {
        bookData->connection.startTransaction();
        bookData->accounts.append();
        bookData->accounts.name->setAsString(QStringLiteral("Temporary"));
        bookData->accounts.post();
        // The posted row is visible while the transaction is open, which makes the drop back to 4
        // the work of the rollback.
        QCOMPARE(bookData->accounts.recordCount(), 5);
        bookData->connection.rollback();
        QCOMPARE(bookData->accounts.recordCount(), 4);
        QCOMPARE(names(bookData->accounts), (QStringList{"alpha", "Beta", "Rent", "rent"}));
    }

    void aLedgerRowNeedsItsCode()
    {
        Table &f = bookData->ledger;
        f.append();
        bookData->ledger.vendorName->setAsString(QStringLiteral("Acme"));
        try {
            f.post();
            QFAIL("posted without a code");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), QStringLiteral("Field 'Flx_Codigo' must have a value"));
        }
        // The failed post keeps the row in hand, so the code can be filled in and the post tried
        // again.
        QCOMPARE(f.state(), Dataset::Inserting);
        QCOMPARE(book->value("SELECT count(*) FROM Fluxo"), QStringLiteral("0"));
    }

    void ledgerOrderPutsCreditsBeforeDebits()
    {
        Table &f = bookData->ledger;
        // Adds one ledger row the way a window would. The month is taken from the first two
        // characters of the date, so 03/05/2024 gives 03.
        auto add = [&](qint64 code, const char *date, const char *dc) {
            f.append();
            bookData->ledger.code->setAsInteger(code);
            bookData->ledger.dueDate->setAsString(QString::fromLatin1(date));
            bookData->ledger.month->setAsString(QString::fromLatin1(date).left(2));
            bookData->ledger.debitOrCredit->setAsString(QString::fromLatin1(dc));
            f.post();
        };
        add(1, "03/05/2024", "D");
        add(2, "03/05/2024", "C");
        add(3, "03/04/2024", "D");
        add(4, "03/05/2024", "C");
        QStringList order;
        for (f.first(); !f.atEnd(); f.next())
            order << bookData->ledger.code->asString();
        // Row 3 has the earlier date and leads. On March 5 the credits 2 and 4 come before the
        // debit 1, although 1 was posted first, and the two credits keep the order of their codes.
        QCOMPARE(order, (QStringList{"3", "2", "4", "1"}));
        f.refresh(); // the file's own order agrees with the order kept while posting
        order.clear();
        for (f.first(); !f.atEnd(); f.next())
            order << bookData->ledger.code->asString();
        QCOMPARE(order, (QStringList{"3", "2", "4", "1"}));
        // Typed as month, day and year, but stored with the year first, so that dates compared as
        // text sort by time.
        QCOMPARE(book->value("SELECT Flx_Data FROM Fluxo WHERE Flx_Codigo = 3"), QStringLiteral("2024-03-04"));
    }

    void aDateFromNowKeepsOnlyTheDate()
    {
        Clock::setNow(QDateTime(QDate(2025, 7, 4), QTime(18, 30, 15)));
        bookData->accounts.edit();
        bookData->accounts.createdOn->setAsDateTime(Clock::now());
        bookData->accounts.post();
        // Read from the current row after the post, so the test does not depend on which account
        // was being edited.
        const qint64 code = bookData->accounts.code->asInteger();
        QCOMPARE(book->value(QStringLiteral("SELECT Acc_DataInclusao FROM Contas WHERE Acc_Codigo = %1").arg(code)),
                 QStringLiteral("2025-07-04"));
        QCOMPARE(bookData->accounts.createdOn->asDateTime(), QDateTime(QDate(2025, 7, 4), QTime(0, 0)));
    }

    void disconnectClosesEveryDataset()
    {
        // Opened here so that a query, and not only tables, is among the datasets the disconnect
        // has to close.
        bookData->accountTotals.open();
        bookData->connection.close();
        QVERIFY(!bookData->connection.isOpen());
        for (Dataset *d : std::initializer_list<Dataset *>{&bookData->accounts, &bookData->users, &bookData->vendors,
                                                           &bookData->counters, &bookData->company, &bookData->ledger,
                                                           &bookData->savings, &bookData->accountTotals})
            QVERIFY2(!d->isActive(), qPrintable(d->datasetName()));
        // A field of a closed dataset raises an error and does not return the last value it held.
        QVERIFY_THROWS_EXCEPTION(DataError, bookData->accounts.name->asString());
        bookData->accounts.open(); // opening connects first
        QVERIFY(bookData->connection.isOpen());
        QCOMPARE(bookData->accounts.recordCount(), 4);
    }

    void bookmarksReturnToTheRowAfterItMoved()
    {
        Table &t = bookData->accounts;
        t.locate(QStringLiteral("Acc_Name"), QStringLiteral("Beta"));
        // The bookmark stands for the record, not for its position: when alpha is renamed zz and
        // goes to the end, Beta moves from row 1 to row 0 and is still found.
        const auto mark = t.bookmark();
        t.first();
        t.edit();
        bookData->accounts.name->setAsString(QStringLiteral("zz")); // alpha moves to the end
        t.post();
        QVERIFY(t.goToBookmark(mark));
        QCOMPARE(bookData->accounts.name->asString(), QStringLiteral("Beta"));
        QCOMPARE(t.currentRow(), 0);
    }

    void eofAndBofBoundTheWalk()
    {
        Table &t = bookData->accounts;
        t.first();
        QVERIFY(t.atStart() && !t.atEnd());
        t.prior();
        QVERIFY(t.atStart());
        QCOMPARE(t.currentRow(), 0);
        t.last();
        // last() reports the end at once, whereas a walk with next() reports it only after trying
        // to go past the last row. That difference is why loops of the form first, atEnd, next
        // also visit the last row.
        QVERIFY(t.atEnd());
        t.next();
        QVERIFY(t.atEnd());
        QCOMPARE(t.currentRow(), 3);
        bookData->ledger.first();
        // An empty table is at its start and its end together, so such a loop does not run at all.
        QVERIFY(bookData->ledger.atEnd() && bookData->ledger.atStart());
    }

    void disableControlsIsCounted()
    {
        Table &t = bookData->accounts;
        QSignalSpy scrolls(&t, &Dataset::scrolled);
        t.disableControls();
        t.disableControls();
        t.next();
        // Two calls to disableControls() need two to enableControls(); after the first of them the
        // signals are still held back.
        t.enableControls();
        t.next();
        QCOMPARE(scrolls.count(), 0);
        t.enableControls();
        // Two moves were made while the signals were off, yet they are announced as one when the
        // count returns to zero.
        QCOMPARE(scrolls.count(), 1);
        t.next();
        QCOMPARE(scrolls.count(), 2);
    }

    void indexFieldNamesResorts()
    {
        Table &t = bookData->accounts;
        t.setIndexFieldNames(QStringLiteral("Acc_Codigo Desc"));
        // Sorted by code from 4 down to 1; the names would come out differently under any order by
        // name.
        QCOMPARE(names(t), (QStringList{"rent", "Beta", "alpha", "Rent"}));
    }

    // A filter keeps only the rows that meet it, in the table's order; Locate and the first row
    // within bounds look among them alone, and the current row stays wherever it still is.
    void aFilterKeepsOnlyTheRowsThatMeetIt_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("current"); // made current before the filter is set
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("currentAfter");
        QTest::newRow("payables, a payable current") << "Acc_DC = 'D'"
                                                     << "Rent" << QStringList{"Beta", "Rent"} << "Rent";
        QTest::newRow("receivables, a receivable current") << "Acc_DC = 'C'"
                                                           << "rent" << QStringList{"alpha", "rent"} << "rent";
        // With no row left there is no current row either, so the expected name is blank.
        QTest::newRow("none meets it") << "Acc_DC = 'X'"
                                       << "Beta" << QStringList{} << "";
        QTest::newRow("every row") << ""
                                   << "Beta" << QStringList{"alpha", "Beta", "Rent", "rent"} << "Beta";
    }
    void aFilterKeepsOnlyTheRowsThatMeetIt()
    {
        QFETCH(QString, filter);
        QFETCH(QString, current);
        QFETCH(QStringList, rows);
        QFETCH(QString, currentAfter);
        Table &t = bookData->accounts;
        QVERIFY(t.locate(AccountColumn::name, current));
        t.setFilter(filter);
        // Checked again after refresh() below: the filter has to survive a new read of the file
        // and not merely thin out the rows already loaded.
        QCOMPARE(names(t), rows);
        QCOMPARE(t.recordCount(), int(rows.size()));
        QCOMPARE(t.isEmpty() ? QString() : t.field(AccountColumn::name)->asString(), currentAfter);
        t.refresh();
        QCOMPARE(names(t), rows);
    }

    void locateLooksOnlyAmongTheFilteredRows()
    {
        Table &t = bookData->accounts;
        // Leaves Beta with code 3 and Rent with code 1, in that order.
        t.setFilter(QStringLiteral("Acc_DC = 'D'"));
        t.last();
        QVERIFY(!t.locate(AccountColumn::name, QStringLiteral("alpha")));
        // Code 2 is alpha, which the filter leaves out. Both failed searches must leave Rent
        // current.
        QVERIFY(!t.locateFirstBetween(AccountColumn::code, 2, 2));
        QCOMPARE(t.field(AccountColumn::name)->asString(), QStringLiteral("Rent"));
        // Of the rows kept only Beta has a code from 2 to 4. The bounds also cover alpha and rent,
        // but those are filtered out.
        QVERIFY(t.locateFirstBetween(AccountColumn::code, 2, 4));
        QCOMPARE(t.field(AccountColumn::name)->asString(), QStringLiteral("Beta"));
        // Lifting the filter brings the other rows back without moving off Beta.
        t.setFilter(QString());
        QCOMPARE(t.field(AccountColumn::name)->asString(), QStringLiteral("Beta"));
        QVERIFY(t.locate(AccountColumn::name, QStringLiteral("alpha")));
        // the first match in order is left out: the first among the rows kept is found
        t.setFilter(QStringLiteral("Acc_Codigo <> 3"));
        // Beta has code 3 and is left out, so the first debit account among the rows kept is Rent.
        QVERIFY(t.locate(AccountColumn::debitOrCredit, QStringLiteral("D")));
        QCOMPARE(t.field(AccountColumn::name)->asString(), QStringLiteral("Rent"));
    }

    // The money paid out per account, for the graph; money moved between two money accounts is
    // no expense.
    void accountTotalsSumsTheDebitsPerAccount()
    {
        book->close();
        // Rent comes to -100 - 50.5 - 1000 = -1150.5: the amount kept as text with a thousands
        // comma counts, and the empty one adds nothing. Food is -20 - 0.1 - 0.2 = -20.3. Salary is
        // a credit and does not appear.
        book->sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_AccCodigo, Flx_AccName, Flx_DC, Flx_Valor) VALUES "
                                  "(1, 1, 'Rent', 'D', -100), (2, 1, 'Rent', 'D', -50.5), (3, 2, 'Salary', 'C', 900), "
                                  "(4, 3, 'Food', 'D', -20), (5, 3, 'Food', 'D', -0.1), (6, 3, 'Food', 'D', -0.2), "
                                  "(7, 1, 'Rent', 'D', '-1,000.00'), (8, 1, 'Rent', 'D', '')"),
                   QStringLiteral("INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount) "
                                  "VALUES (9, 'Savings', '222', 0)")});
        book->open();
        const QList<MoneyAccount> accounts = MoneyAccounts::all(bookData->connection.handle());
        // Moves 250.00 between the two money accounts. The totals below must come out as if it had
        // not been made.
        Transfers::make(bookData->connection, {accounts.first(), accounts.last(), Clock::today(), Money::fromCents(25000), {}});
        Query &q = bookData->accountTotals;
        q.open();
        QStringList rows;
        for (q.first(); !q.atEnd(); q.next())
            rows << bookData->accountTotalsName->asString() + "=" + bookData->accountTotalsAmount->asString();
        QCOMPARE(rows, (QStringList{"Food=-20.3", "Rent=-1150.5"})); // sums of whole cents
        // A query gives computed rows that belong to no single record, so it cannot be put into
        // the editing state.
        QVERIFY_THROWS_EXCEPTION(DataError, q.edit());
    }

    void queryParameters()
    {
        Query q(bookData->connection, QStringLiteral("qryTest"));
        q.sql().add(QStringLiteral("select Acc_Name from Contas where Acc_Name like :pNome"));
        q.sql().add(QStringLiteral("order by Acc_Codigo"));
        // The quote would end the text and make the condition true for every row if it were pasted
        // into the statement. Bound as a value it is just an odd name, and no account matches it.
        q.param(QStringLiteral("pNome")).setAsString(QStringLiteral("%ent' or 1=1 --"));
        q.open();
        QCOMPARE(q.recordCount(), 0);
        q.close();
        // A changed parameter takes effect with the next open(), so the query is closed first and
        // its SQL is left as it is.
        q.param(QStringLiteral("pNome")).setAsString(QStringLiteral("%ent"));
        q.open();
        // LIKE ignores the case of ASCII letters and the pattern fits both Rent and rent; by code,
        // Rent comes first.
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.field(QStringLiteral("Acc_Name"))->asString(), QStringLiteral("Rent"));
    }

    // Read as reached, a query holds one row beyond the current, and a walk to its end reads
    // the same rows as a whole read, declared or not; an empty one is empty at once. Read once, it
    // walks the same and lets each row go once passed.
    void aQueryReadAsReachedWalksEveryRow_data()
    {
        QTest::addColumn<bool>("declared");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("once");
        // In order of code, which the query asks for, and not in the name order of the accounts
        // table.
        const QStringList all{"Rent", "alpha", "Beta", "rent"};
        for (const bool once : {false, true}) {
            // Added to the row names so that the two passes of the loop do not produce the same
            // name twice.
            const char *how = once ? " (read once)" : "";
            QTest::addRow("declared%s", how) << true << "" << all << once;
            QTest::addRow("typed by its rows%s", how) << false << "" << all << once;
            QTest::addRow("one row%s", how) << true << "WHERE Acc_Codigo = 3" << QStringList{"Beta"} << once;
            QTest::addRow("no row%s", how) << true << "WHERE Acc_Codigo = 99" << QStringList{} << once;
        }
    }
    void aQueryReadAsReachedWalksEveryRow()
    {
        QFETCH(bool, declared);
        QFETCH(QString, where);
        QFETCH(QStringList, expected);
        QFETCH(bool, once);
        // With declared fields the kinds are known beforehand; with an empty list the query has to
        // work them out from the rows it reads.
        Query q(bookData->connection, QStringLiteral("qryTest"), declared ? Schema::fieldsOf("Contas") : QList<FieldDef>{});
        if (once)
            q.setReadOnce(true);
        else
            q.setReadAsReached(true);
        q.sql().add(QStringLiteral("select Acc_DC, Acc_Name, Acc_Codigo from Contas %1 order by Acc_Codigo").arg(where));
        q.open();
        // Known right after open() without a walk, because one row is read ahead.
        QCOMPARE(q.isEmpty(), expected.isEmpty());
        QVERIFY(q.recordCount() <= 2); // the current row and the next
        QStringList walked;
        for (q.first(); !q.atEnd(); q.next()) {
            walked << q.field(QStringLiteral("Acc_Name"))->asString();
            // After k rows walked at most k + 1 may have been read: the current one and the one
            // that tells whether the end has come.
            QVERIFY(q.recordCount() <= walked.size() + 1);
        }
        QCOMPARE(walked, expected);
        // At the end of the walk the count is the full number of rows, also when they were let go
        // on the way.
        QCOMPARE(q.recordCount(), expected.size());
        if (once) {
            // With a single row the first is also the last and may still be held, so this is
            // checked only from two rows on.
            if (expected.size() > 1)
                QVERIFY(!q.goToBookmark(0)); // the first row is no longer held
            return;
        }
        // back to the first and on again: the rows read are kept
        q.first();
        // For the query without rows value(0) is an empty string, and reading the field must give
        // a blank as well.
        QCOMPARE(q.field(QStringLiteral("Acc_Name"))->asString(), expected.value(0));
    }
};

// No window is shown here, so the tests run without a display.
QTEST_GUILESS_MAIN(TestDataset)
#include "test_dataset.moc"
