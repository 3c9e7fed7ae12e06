// The grid model over a table: consistent for views, and it reads only the rows a view paints.
#include "TestBook.h"
#include "widgets/DatasetModel.h"

#include <QAbstractItemModelTester>
#include <QTableView>
#include <sqlite3.h>

namespace {
int rowFetches = 0;

int countRowFetches(unsigned, void *, void *statement, void *)
{
    const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
    if (sql && QByteArray(sql).startsWith("SELECT rowid, "))
        ++rowFetches;
    return 0;
}
}

class TestDatasetModel : public QObject {
    Q_OBJECT
private slots:
    void staysConsistentThroughEdits()
    {
        TestBook book;
        Tdm &data = book.open();
        DatasetModel model(data.tbContas, {{QStringLiteral("Acc_Name"), QStringLiteral("Description")}});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 9);
        data.tbContas.Append();
        data.tbContasAcc_Name->SetAsString(QStringLiteral("Aaa first"));
        data.tbContas.Post();
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Aaa first"));
        data.tbContas.Last();
        data.tbContas.Edit();
        data.tbContasAcc_Name->SetAsString(QStringLiteral("Changed"));
        QCOMPARE(model.index(9, 0).data().toString(), QStringLiteral("Changed")); // shown while editing
        data.tbContas.Cancel();
        QVERIFY(model.index(9, 0).data().toString() != QStringLiteral("Changed"));
        data.tbContas.Delete();
        QCOMPARE(model.rowCount(), 9);
    }

    void aViewReadsOnlyWhatItPaints()
    {
        TestBook book;
        QStringList values;
        for (int i = 1; i <= 20000; ++i)
            values << QStringLiteral("(%1, '2024-01-01', '01', 'D', %2)").arg(i).arg(-i);
        book.sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor) VALUES ")
                  + values.join(QLatin1Char(','))});
        Tdm &data = book.open();
        DatasetModel model(data.tbFluxo, {{QStringLiteral("Flx_Codigo"), QStringLiteral("Code")},
                                          {QStringLiteral("Flx_Valor"), QStringLiteral("Amount")}});
        QTableView view;
        view.resize(400, 300);
        view.setModel(&model);
        sqlite3_trace_v2(data.BancoDados.handle(), SQLITE_TRACE_STMT, countRowFetches, nullptr);
        rowFetches = 0;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.scrollToBottom();
        QTest::qWait(50);
        QCOMPARE(model.index(19999, 1).data().toString(), QStringLiteral("-20,000.00"));
        QVERIFY2(rowFetches > 0 && rowFetches < 20, qPrintable(QString::number(rowFetches)));
        sqlite3_trace_v2(data.BancoDados.handle(), 0, nullptr, nullptr);
    }
};

QTEST_MAIN(TestDatasetModel)
#include "test_dataset_model.moc"
