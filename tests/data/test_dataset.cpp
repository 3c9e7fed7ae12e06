// The dataset layer on a real book: what every window relies on.
#include "TestBook.h"
#include "core/Clock.h"
#include "core/DataError.h"
#include "core/Schema.h"

#include <QSignalSpy>

class TestDataset : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;

    // Accounts in file order; by name (case folded) they read alpha, Beta, Rent, rent.
    void fourAccounts()
    {
        book->sql({QStringLiteral("DELETE FROM Contas"),
                   QStringLiteral("INSERT INTO Contas (Acc_Codigo, Acc_Name, Acc_DC, Acc_PR) VALUES "
                                  "(1, 'Rent', 'D', 'P'), (2, 'alpha', 'C', 'R'), (3, 'Beta', 'D', 'P'), "
                                  "(4, 'rent', 'C', 'R')")});
    }
    QStringList names(Dataset &table)
    {
        QStringList out;
        const auto bookmark = table.GetBookmark();
        table.First();
        while (!table.Eof()) {
            out << table.FieldByName(QStringLiteral("Acc_Name"))->AsString();
            table.Next();
        }
        table.GotoBookmark(bookmark);
        return out;
    }

private slots:
    void init()
    {
        book = std::make_unique<TestBook>();
        fourAccounts();
        book->open();
        QCOMPARE(book->openError(), QString());
    }
    void cleanup()
    {
        book.reset();
        Clock::reset();
    }

    void rowsComeInSortOrder()
    {
        QCOMPARE(names(bookData->accounts), (QStringList{"alpha", "Beta", "Rent", "rent"}));
        QCOMPARE(bookData->accounts.RecordCount(), 4);
        QCOMPARE(bookData->accounts.name->Size(), 60);
    }

    void emptyFieldsReadAsBlankOrZero()
    {
        Table &t = bookData->accounts;
        t.First();
        QVERIFY(bookData->accounts.createdOn->IsNull());
        QCOMPARE(bookData->accounts.builtIn->AsString(), QString());
        QCOMPARE(bookData->accounts.savings->AsInteger(), 0);
        QCOMPARE(bookData->accounts.createdOn->AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    }

    // A book written by another program: what it stored reads right through each field's kind.
    void foreignValuesRead_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<double>("asFloat");
        QTest::addColumn<QDate>("asDate");
        QTest::newRow("integer") << "Flx_Codigo"
                                 << "9007199254740993"
                                 << "9007199254740993" << 9007199254740993.0 << QDate();
        QTest::newRow("real") << "Flx_Valor"
                              << "-1234.5"
                              << "-1234.50" << -1234.5 << QDate();
        QTest::newRow("integer in a real column") << "Flx_Valor"
                                                  << "12"
                                                  << "12.00" << 12.0 << QDate();
        QTest::newRow("empty text in an amount column") << "Flx_Valor"
                                                        << "''"
                                                        << "" << 0.0 << QDate();
        QTest::newRow("a part of a cent") << "Flx_Valor"
                                          << "0.005"
                                          << "0.01" << 0.005 << QDate();
        QTest::newRow("number kept as text") << "Flx_Valor"
                                             << "'7.25'"
                                             << "7.25" << 7.25 << QDate();
        QTest::newRow("null real") << "Flx_Valor"
                                   << "NULL"
                                   << "" << 0.0 << QDate(1899, 12, 30);
        QTest::newRow("date") << "Flx_Data"
                              << "'2024-02-29'"
                              << "02/29/2024" << 0.0 << QDate(2024, 2, 29);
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
        book->close();
        const QString code = column == QLatin1String("Flx_Codigo") ? stored : QStringLiteral("1");
        book->sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo) VALUES (%1)").arg(code),
                   QStringLiteral("UPDATE Fluxo SET %1 = %2").arg(column, stored)});
        book->open();
        const Field *f = bookData->ledger.FieldByName(column);
        QCOMPARE(f->AsString(), asString);
        if (f->Kind() != FieldKind::Date && f->Kind() != FieldKind::Text)
            QCOMPARE(f->AsFloat(), asFloat);
        if (asDate.isValid())
            QCOMPARE(f->AsDateTime(), QDateTime(asDate, QTime(0, 0)));
    }

    void valuesTheFieldRejects_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters for a code") << "Acc_Codigo"
                                            << "12a"
                                            << "'12a' is not a valid integer value";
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
        t.Edit();
        const QString before = t.FieldByName(field)->AsString();
        try {
            t.FieldByName(field)->SetAsString(typed);
            QFAIL("the value was taken");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(t.state(), Dataset::dsEdit);
        QCOMPARE(t.FieldByName(field)->AsString(), before);
    }

    void writingNeedsEditState()
    {
        QVERIFY_THROWS_EXCEPTION(DataError, bookData->accounts.name->SetAsString(QStringLiteral("x")));
    }

    void postWritesResortsAndStaysOnTheRow()
    {
        Table &t = bookData->accounts;
        t.First(); // alpha
        t.Edit();
        bookData->accounts.name->SetAsString(QStringLiteral("Zebra"));
        QCOMPARE(book->value("SELECT Acc_Name FROM Contas WHERE Acc_Codigo = 2"), QStringLiteral("alpha"));
        t.Post();
        QCOMPARE(t.state(), Dataset::dsBrowse);
        QCOMPARE(book->value("SELECT Acc_Name FROM Contas WHERE Acc_Codigo = 2"), QStringLiteral("Zebra"));
        QCOMPARE(bookData->accounts.code->AsInteger(), 2);
        QCOMPARE(t.RecNo(), 3);
        QCOMPARE(names(t), (QStringList{"Beta", "Rent", "rent", "Zebra"}));

        t.Append();
        bookData->accounts.code->SetAsInteger(5);
        bookData->accounts.name->SetAsString(QStringLiteral("Insurance"));
        t.Post();
        QCOMPARE(bookData->accounts.name->AsString(), QStringLiteral("Insurance"));
        QCOMPARE(names(t), (QStringList{"Beta", "Insurance", "Rent", "rent", "Zebra"}));
        QCOMPARE(book->value("SELECT count(*) FROM Contas"), QStringLiteral("5"));
    }

    void postOutsideEditingDoesNothing()
    {
        QSignalSpy spy(&bookData->accounts, &Dataset::stateChanged);
        bookData->accounts.Post();
        QCOMPARE(spy.count(), 0);
    }

    void cancelDropsTheChange()
    {
        Table &t = bookData->accounts;
        t.Last();
        t.Edit();
        bookData->accounts.name->SetAsString(QStringLiteral("changed"));
        t.Cancel();
        QCOMPARE(bookData->accounts.name->AsString(), QStringLiteral("rent"));
        t.Append();
        t.Cancel();
        QCOMPARE(t.RecNo(), 3);
        QCOMPARE(book->value("SELECT count(*) FROM Contas WHERE Acc_Name = 'changed' OR Acc_Name IS NULL"), QStringLiteral("0"));
    }

    void movingWhileEditingPostsFirst_data()
    {
        QTest::addColumn<QString>("move");
        for (const char *m : {"First", "Next", "Prior", "Last", "MoveTo", "Append", "Locate", "Refresh"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }
    void movingWhileEditingPostsFirst()
    {
        QFETCH(QString, move);
        Table &t = bookData->accounts;
        t.MoveTo(1); // Beta
        t.Edit();
        bookData->accounts.payOrReceive->SetAsString(QStringLiteral("X"));
        if (move == "First")
            t.First();
        else if (move == "Next")
            t.Next();
        else if (move == "Prior")
            t.Prior();
        else if (move == "Last")
            t.Last();
        else if (move == "MoveTo")
            t.MoveTo(3);
        else if (move == "Append")
            t.Append();
        else if (move == "Locate")
            t.Locate(QStringLiteral("Acc_Name"), QStringLiteral("rent"));
        else
            t.Refresh();
        QCOMPARE(book->value("SELECT Acc_PR FROM Contas WHERE Acc_Codigo = 3"), QStringLiteral("X"));
        QCOMPARE(t.state(), move == "Append" ? Dataset::dsInsert : Dataset::dsBrowse);
    }

    void editOnAnEmptyTableBeginsANewRow()
    {
        book->close();
        book->sql({QStringLiteral("DELETE FROM Parametros")});
        book->open();
        QVERIFY(bookData->company.IsEmpty());
        bookData->company.Edit();
        QCOMPARE(bookData->company.state(), Dataset::dsInsert);
        bookData->company.firstRunDone->SetAsInteger(1);
        bookData->company.Post();
        QCOMPARE(book->rows("SELECT Par_FirstTime FROM Parametros"), QStringList{"1"});
    }

    void deleteMakesTheNextRowCurrent_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("current");
        QTest::newRow("first") << 0 << "Beta";
        QTest::newRow("middle") << 1 << "Rent";
        QTest::newRow("last: the one before") << 3 << "Rent";
    }
    void deleteMakesTheNextRowCurrent()
    {
        QFETCH(int, at);
        QFETCH(QString, current);
        Table &t = bookData->accounts;
        t.MoveTo(at);
        const QString gone = bookData->accounts.name->AsString();
        t.Delete();
        QCOMPARE(bookData->accounts.name->AsString(), current);
        QCOMPARE(t.RecordCount(), 3);
        QCOMPARE(book->value(QStringLiteral("SELECT count(*) FROM Contas WHERE Acc_Name = '%1'").arg(gone)), QStringLiteral("0"));
    }

    void deleteOnAnEmptyTableDoesNothing()
    {
        Table &t = bookData->ledger;
        QVERIFY(t.IsEmpty());
        t.Delete();
        QVERIFY(t.IsEmpty());
        QCOMPARE(t.state(), Dataset::dsBrowse);
    }

    void locate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("recNo");
        QTest::newRow("exact") << "Acc_Name" << QVariant("Rent") << true << 2;
        QTest::newRow("case-sensitive") << "Acc_Name" << QVariant("rent") << true << 3;
        QTest::newRow("no partial match") << "Acc_Name" << QVariant("Ren") << false << 1;
        QTest::newRow("other case only") << "Acc_Name" << QVariant("ALPHA") << false << 1;
        QTest::newRow("whole number") << "Acc_Codigo" << QVariant(4) << true << 3;
        QTest::newRow("whole number as text") << "Acc_Codigo" << QVariant("1") << true << 2;
        QTest::newRow("first of two in order") << "Acc_DC" << QVariant("D") << true << 1;
        QTest::newRow("text for a number") << "Acc_Codigo" << QVariant("x") << false << 1;
    }
    void locate()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, found);
        QFETCH(int, recNo);
        bookData->accounts.MoveTo(1);
        QCOMPARE(bookData->accounts.Locate(field, value), found);
        QCOMPARE(bookData->accounts.RecNo(), recNo);
    }

    void nestedTransactionsEndAtTheOutermost()
    {
        Connection &c = bookData->connection;
        Table &t = bookData->accounts;
        c.StartTransaction();
        c.StartTransaction();
        t.First();
        t.Delete();
        c.Commit(); // inner: nothing is kept yet
        QVERIFY(c.InTransaction());
        QCOMPARE(book->value("SELECT count(*) FROM Contas"), QStringLiteral("4"));
        c.Rollback();
        QVERIFY(!c.InTransaction());
        QCOMPARE(book->value("SELECT count(*) FROM Contas"), QStringLiteral("4"));
        QCOMPARE(names(t), (QStringList{"alpha", "Beta", "Rent", "rent"}));

        c.StartTransaction();
        t.Last();
        t.Delete();
        c.Commit();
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
            commit ? bookData->connection.Commit() : bookData->connection.Rollback();
            QFAIL("no error");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid operation in AutoCommit mode"));
        }
    }

    void rollbackUndoesAnAppendedRow()
    {
        bookData->connection.StartTransaction();
        bookData->accounts.Append();
        bookData->accounts.name->SetAsString(QStringLiteral("Temporary"));
        bookData->accounts.Post();
        QCOMPARE(bookData->accounts.RecordCount(), 5);
        bookData->connection.Rollback();
        QCOMPARE(bookData->accounts.RecordCount(), 4);
        QCOMPARE(names(bookData->accounts), (QStringList{"alpha", "Beta", "Rent", "rent"}));
    }

    void aLedgerRowNeedsItsCode()
    {
        Table &f = bookData->ledger;
        f.Append();
        bookData->ledger.vendorName->SetAsString(QStringLiteral("Acme"));
        try {
            f.Post();
            QFAIL("posted without a code");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), QStringLiteral("Field 'Flx_Codigo' must have a value"));
        }
        QCOMPARE(f.state(), Dataset::dsInsert);
        QCOMPARE(book->value("SELECT count(*) FROM Fluxo"), QStringLiteral("0"));
    }

    void ledgerOrderPutsCreditsBeforeDebits()
    {
        Table &f = bookData->ledger;
        auto add = [&](qint64 code, const char *date, const char *dc) {
            f.Append();
            bookData->ledger.code->SetAsInteger(code);
            bookData->ledger.dueDate->SetAsString(QString::fromLatin1(date));
            bookData->ledger.month->SetAsString(QString::fromLatin1(date).left(2));
            bookData->ledger.debitOrCredit->SetAsString(QString::fromLatin1(dc));
            f.Post();
        };
        add(1, "03/05/2024", "D");
        add(2, "03/05/2024", "C");
        add(3, "03/04/2024", "D");
        add(4, "03/05/2024", "C");
        QStringList order;
        for (f.First(); !f.Eof(); f.Next())
            order << bookData->ledger.code->AsString();
        QCOMPARE(order, (QStringList{"3", "2", "4", "1"}));
        f.Refresh(); // the file's own order agrees with the order kept while posting
        order.clear();
        for (f.First(); !f.Eof(); f.Next())
            order << bookData->ledger.code->AsString();
        QCOMPARE(order, (QStringList{"3", "2", "4", "1"}));
        QCOMPARE(book->value("SELECT Flx_Data FROM Fluxo WHERE Flx_Codigo = 3"), QStringLiteral("2024-03-04"));
    }

    void aDateFromNowKeepsOnlyTheDate()
    {
        Clock::setNow(QDateTime(QDate(2025, 7, 4), QTime(18, 30, 15)));
        bookData->accounts.Edit();
        bookData->accounts.createdOn->SetAsDateTime(Clock::now());
        bookData->accounts.Post();
        const qint64 code = bookData->accounts.code->AsInteger();
        QCOMPARE(book->value(QStringLiteral("SELECT Acc_DataInclusao FROM Contas WHERE Acc_Codigo = %1").arg(code)),
                 QStringLiteral("2025-07-04"));
        QCOMPARE(bookData->accounts.createdOn->AsDateTime(), QDateTime(QDate(2025, 7, 4), QTime(0, 0)));
    }

    void disconnectClosesEveryDataset()
    {
        bookData->accountTotals.Open();
        bookData->connection.Disconnect();
        QVERIFY(!bookData->connection.Connected());
        for (Dataset *d : std::initializer_list<Dataset *>{&bookData->accounts, &bookData->users, &bookData->vendors,
                                                           &bookData->counters, &bookData->company, &bookData->ledger,
                                                           &bookData->savings, &bookData->accountTotals})
            QVERIFY2(!d->Active(), qPrintable(d->Name()));
        QVERIFY_THROWS_EXCEPTION(DataError, bookData->accounts.name->AsString());
        bookData->accounts.Open(); // opening connects first
        QVERIFY(bookData->connection.Connected());
        QCOMPARE(bookData->accounts.RecordCount(), 4);
    }

    void bookmarksReturnToTheRowAfterItMoved()
    {
        Table &t = bookData->accounts;
        t.Locate(QStringLiteral("Acc_Name"), QStringLiteral("Beta"));
        const auto mark = t.GetBookmark();
        t.First();
        t.Edit();
        bookData->accounts.name->SetAsString(QStringLiteral("zz")); // alpha moves to the end
        t.Post();
        QVERIFY(t.GotoBookmark(mark));
        QCOMPARE(bookData->accounts.name->AsString(), QStringLiteral("Beta"));
        QCOMPARE(t.RecNo(), 0);
    }

    void eofAndBofBoundTheWalk()
    {
        Table &t = bookData->accounts;
        t.First();
        QVERIFY(t.Bof() && !t.Eof());
        t.Prior();
        QVERIFY(t.Bof());
        QCOMPARE(t.RecNo(), 0);
        t.Last();
        QVERIFY(t.Eof());
        t.Next();
        QVERIFY(t.Eof());
        QCOMPARE(t.RecNo(), 3);
        bookData->ledger.First();
        QVERIFY(bookData->ledger.Eof() && bookData->ledger.Bof());
    }

    void disableControlsIsCounted()
    {
        Table &t = bookData->accounts;
        QSignalSpy scrolls(&t, &Dataset::scrolled);
        t.DisableControls();
        t.DisableControls();
        t.Next();
        t.EnableControls();
        t.Next();
        QCOMPARE(scrolls.count(), 0);
        t.EnableControls();
        QCOMPARE(scrolls.count(), 1);
        t.Next();
        QCOMPARE(scrolls.count(), 2);
    }

    void indexFieldNamesResorts()
    {
        Table &t = bookData->accounts;
        t.setIndexFieldNames(QStringLiteral("Acc_Codigo Desc"));
        QCOMPARE(names(t), (QStringList{"rent", "Beta", "alpha", "Rent"}));
    }

    void accountTotalsSumsTheDebitsPerAccount()
    {
        book->close();
        book->sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_AccCodigo, Flx_AccName, Flx_DC, Flx_Valor) VALUES "
                                  "(1, 1, 'Rent', 'D', -100), (2, 1, 'Rent', 'D', -50.5), (3, 2, 'Salary', 'C', 900), "
                                  "(4, 3, 'Food', 'D', -20), (5, 3, 'Food', 'D', -0.1), (6, 3, 'Food', 'D', -0.2), "
                                  "(7, 1, 'Rent', 'D', '-1,000.00'), (8, 1, 'Rent', 'D', '')")});
        book->open();
        Query &q = bookData->accountTotals;
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next())
            rows << bookData->accountTotalsName->AsString() + "=" + bookData->accountTotalsAmount->AsString();
        QCOMPARE(rows, (QStringList{"Food=-20.3", "Rent=-1150.5"})); // sums of whole cents
        QVERIFY_THROWS_EXCEPTION(DataError, q.Edit());
    }

    void queryParameters()
    {
        Query q(bookData->connection, QStringLiteral("qryTest"));
        q.SQL().Add(QStringLiteral("select Acc_Name from Contas where Acc_Name like :pNome"));
        q.SQL().Add(QStringLiteral("order by Acc_Codigo"));
        q.ParamByName(QStringLiteral("pNome")).SetAsString(QStringLiteral("%ent' or 1=1 --"));
        q.Open();
        QCOMPARE(q.RecordCount(), 0);
        q.Close();
        q.ParamByName(QStringLiteral("pNome")).SetAsString(QStringLiteral("%ent"));
        q.Open();
        QCOMPARE(q.RecordCount(), 2);
        QCOMPARE(q.FieldByName(QStringLiteral("Acc_Name"))->AsString(), QStringLiteral("Rent"));
    }

    // Read as reached, a query holds one row beyond the current, and a walk to its end reads
    // the same rows as a whole read, declared or not; an empty one is empty at once.
    void aQueryReadAsReachedWalksEveryRow_data()
    {
        QTest::addColumn<bool>("declared");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"Rent", "alpha", "Beta", "rent"};
        QTest::newRow("declared") << true << "" << all;
        QTest::newRow("typed by its rows") << false << "" << all;
        QTest::newRow("one row") << true << "WHERE Acc_Codigo = 3" << QStringList{"Beta"};
        QTest::newRow("no row") << true << "WHERE Acc_Codigo = 99" << QStringList{};
    }
    void aQueryReadAsReachedWalksEveryRow()
    {
        QFETCH(bool, declared);
        QFETCH(QString, where);
        QFETCH(QStringList, expected);
        Query q(bookData->connection, QStringLiteral("qryTest"), declared ? Schema::fieldsOf("Contas") : QList<FieldDef>{});
        q.setReadAsReached(true);
        q.SQL().Add(QStringLiteral("select Acc_DC, Acc_Name, Acc_Codigo from Contas %1 order by Acc_Codigo").arg(where));
        q.Open();
        QCOMPARE(q.IsEmpty(), expected.isEmpty());
        QVERIFY(q.RecordCount() <= 2); // the current row and the next
        QStringList walked;
        for (q.First(); !q.Eof(); q.Next()) {
            walked << q.FieldByName(QStringLiteral("Acc_Name"))->AsString();
            QVERIFY(q.RecordCount() <= walked.size() + 1);
        }
        QCOMPARE(walked, expected);
        QCOMPARE(q.RecordCount(), expected.size());
        // back to the first and on again: the rows read are kept
        q.First();
        QCOMPARE(q.FieldByName(QStringLiteral("Acc_Name"))->AsString(), expected.value(0));
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "test_dataset.moc"
