// The book file: a fresh one, one with a table or column missing, and files that cannot be used.
#include "TestBook.h"
#include "app/Principal.h"
#include "app/Startup.h"
#include "widgets/Messages.h"

#include <QCryptographicHash>
#include <QFile>

namespace {
QByteArray digest(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
}

class TestBookFile : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::setScripted(true); }
    void cleanup() { qunsetenv("TILLBOOK_INITIAL_PASSWORD"); }

    void aMissingBookIsMadeFresh()
    {
        TestBook book(TestBook::NoFile);
        qputenv("TILLBOOK_INITIAL_PASSWORD", "Secret9");
        Tdm data(Book::path());
        QCOMPARE(data.BancoDados.Database(), book.path());
        openBook(data);
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        QVERIFY(QFile::exists(book.path()));
        QVERIFY(data.tbSavings.Active());

        for (const TableDef &t : Schema::tables())
            QCOMPARE(book.rows(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(t.name)).size(),
                     t.fields.size());
        QCOMPARE(book.rows("SELECT Par_FirstTime FROM Parametros"), QStringList{"0"});
        QCOMPARE(book.value("SELECT count(*) FROM Informativo"), QStringLiteral("1"));
        QCOMPARE(book.value("SELECT Repr_Name, Repr_nivel, Repr_Locked FROM Representantes"),
                 QStringLiteral("Administrator|9|0"));
        const QString stored = book.value("SELECT Repr_Password FROM Representantes");
        QVERIFY(Password::isHash(stored));
        QVERIFY(Password::verify(stored, QStringLiteral("secret9"))); // lowered, as the login box types it
        QVERIFY(!Password::verify(stored, QStringLiteral("Secret9")));

        const QStringList accounts = book.rows("SELECT Acc_Name, Acc_DC, Acc_PR FROM Contas");
        QVERIFY(accounts.contains("Mortgage|D|P"));
        QVERIFY(accounts.contains("Grocery|D|P"));
        QVERIFY(accounts.contains("Salary|C|R"));
        QCOMPARE(book.value("SELECT Inf_Contas = max(Acc_Codigo) FROM Informativo, Contas"), QStringLiteral("1"));
        QCOMPARE(book.value("SELECT count(DISTINCT Acc_Codigo) = count(*) FROM Contas"), QStringLiteral("1"));
    }

    void aMissingTableOrColumnStopsTheOpening_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column"); // empty: the whole table is missing
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("opened");
        QTest::newRow("vendors without notes") << "Fornecedores" << "For_Memo"
                                               << "The table Fornecedores of the book %1 has no column For_Memo." << 2;
        QTest::newRow("ledger without month") << "Fluxo" << "Flx_Mes"
                                              << "The table Fluxo of the book %1 has no column Flx_Mes." << 5;
        QTest::newRow("no savings table") << "Savings" << ""
                                          << "The book %1 has no table Savings." << 6;
    }
    void aMissingTableOrColumnStopsTheOpening()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, message);
        QFETCH(int, opened);
        TestBook book;
        if (column.isEmpty())
            book.sql({QStringLiteral("DROP TABLE %1").arg(table)});
        else
            book.sql({QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column)});
        const QByteArray before = digest(book.path());

        Tdm &data = book.open();
        QCOMPARE(book.openError(), message.arg(book.path()));
        const QList<Dataset *> order{&data.tbContas,    &data.tbRepresentantes, &data.tbFornecedores, &data.tbInformativo,
                                     &data.tbParametros, &data.tbFluxo,          &data.tbSavings};
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(order[i]->Active(), i < opened);
        book.close();
        QCOMPARE(digest(book.path()), before); // nothing in the file was changed
    }

    void aBookWithExtraColumnsOpens()
    {
        TestBook book;
        book.sql({QStringLiteral("ALTER TABLE Contas ADD COLUMN Acc_Extra TEXT")});
        book.open();
        QCOMPARE(book.openError(), QString());
        QCOMPARE(dm->tbContas.RecordCount(), 9);
    }

    // Whatever is wrong with the book, start-up says so, naming the book, and the main window opens.
    void unusableBooksAreReportedAndStartGoesOn_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("says");
        QTest::newRow("folder cannot be created") << "folder" << "cannot be created";
        QTest::newRow("not an SQLite database") << "garbage" << "is not a Tillbook book";
        QTest::newRow("locked by another program") << "locked" << "in use by another program";
    }
    void unusableBooksAreReportedAndStartGoesOn()
    {
        QFETCH(QString, problem);
        QFETCH(QString, says);
        TestBook book;
        QString path = book.path();
        QSqlDatabase other;
        if (problem == "folder") {
            path = book.path() + QStringLiteral("/inside/tillbook.db"); // a file stands where the folder must be
        } else if (problem == "garbage") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(4096, 'x'));
        } else {
            other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE"));
        }
        {
            TfmPrincipal principal;
            Tdm data(path);
            dm = &data;
            openBook(data);
            principal.show();
            QVERIFY(QTest::qWaitForWindowExposed(&principal));
            QCOMPARE(Messages::shown().size(), 1);
            const QString text = Messages::shown().first().text;
            QVERIFY2(text.contains(path) && text.contains(says), qPrintable(text));
            QCOMPARE(Messages::shown().first().kind, Messages::Shown::Error);
            QCOMPARE(Messages::shown().first().title, QStringLiteral("Tillbook "));
            QVERIFY(!data.tbContas.Active());
            dm = nullptr;
        }
        if (other.isValid()) {
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        }
    }
};

QTEST_MAIN(TestBookFile)
#include "test_book.moc"
