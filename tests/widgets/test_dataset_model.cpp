// The grid model over a table: consistent for views, and it reads only the rows a view paints;
// the grid paints every figure whole.
#include "TestBook.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DatasetModel.h"

#include <QAbstractItemModelTester>
#include <QPaintEngine>
#include <QTableView>
#include <sqlite3.h>

namespace {
// Global because SQLite calls back a plain function. It keeps its value between uses, so set it to
// 0 before measuring.
int rowFetches = 0;

// SQLite calls this as a statement starts, passing the prepared statement as the third argument.
// It counts queries, not rows: a SELECT returning many rows adds one.
int countRowFetches(unsigned, void *, void *statement, void *)
{
    const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
    // Recognises the dataset's row queries by their opening words. If that wording changes, the
    // count stays at 0, which the lower bound in aViewReadsOnlyWhatItPaints() catches.
    if (sql && QByteArray(sql).startsWith("SELECT rowid, "))
        ++rowFetches;
    return 0;
}

// A paint device that keeps the texts painted on it, as they were painted (cut or whole).
class PaintedTexts : public QPaintDevice {
public:
    explicit PaintedTexts(QSize size)
        : m_size(size)
    {
    }
    // Qt declares this const yet wants a pointer it can write through, hence the mutable m_engine.
    // The engine lives inside the device, so the pointer must not outlive it.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QStringList &texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt passes the pixel ratio as an integer multiplied by this scale, so a ratio of 1 is
            // the scale itself.
            return int(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        default:
            return m_size.width() * 254 / 960; // millimetres at 96 dots an inch
        }
    }

private:
    struct Engine : QPaintEngine {
        // Claiming all features keeps QPainter from emulating some of the drawing on its own, so
        // calls reach this engine directly.
        Engine()
            : QPaintEngine(AllFeatures)
        {
        }
        // QPainter refuses to paint if this returns false, and no text would be recorded.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        // A view shortens a text before drawing it, so one that was cut arrives here with its "…"
        // and can be told from a whole one.
        void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
        Type type() const override { return User; }
        QStringList texts;
    };
    QSize m_size;
    mutable Engine m_engine;
};
}

// Checks the dataset model through its own calls and through the views that paint it. Each test
// builds its own book, adds any rows it needs before open(), and declares model or grid
// afterwards, so these are destroyed before the data they read.
class TestDatasetModel : public QObject {
    Q_OBJECT
private slots:
    void staysConsistentThroughEdits()
    {
        TestBook book;
        BookData &data = book.open();
        DatasetModel model(data.accounts, {{QStringLiteral("Acc_Name"), QStringLiteral("Description")}});
        // Listens to the model's signals and fails the test if rows are inserted, removed or
        // changed without matching announcements. It has to exist before the first edit.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 9);
        data.accounts.append();
        data.accounts.name->setAsString(QStringLiteral("Aaa first"));
        data.accounts.post();
        QCOMPARE(model.rowCount(), 10);
        // Posting moves the new row to its sorted place, so it is expected at the top and not at
        // the end where append() might suggest.
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Aaa first"));
        data.accounts.last();
        data.accounts.edit();
        data.accounts.name->setAsString(QStringLiteral("Changed"));
        QCOMPARE(model.index(9, 0).data().toString(), QStringLiteral("Changed")); // shown while editing
        data.accounts.cancel();
        QVERIFY(model.index(9, 0).data().toString() != QStringLiteral("Changed"));
        // The cursor is still on the last row after cancel(), so this removes an existing account
        // and the count returns to 9.
        data.accounts.remove();
        QCOMPARE(model.rowCount(), 9);
    }

    void aViewReadsOnlyWhatItPaints()
    {
        TestBook book;
        QStringList values;
        // Row i holds the amount -i, so the last of the 20,000 rows can be recognised by its value
        // alone.
        for (int i = 1; i <= 20000; ++i)
            values << QStringLiteral("(%1, '2024-01-01', '01', 'D', %2)").arg(i).arg(-i);
        book.sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor) VALUES ")
                  + values.join(QLatin1Char(','))});
        BookData &data = book.open();
        DatasetModel model(data.ledger, {{QStringLiteral("Flx_Codigo"), QStringLiteral("Code")},
                                         {QStringLiteral("Flx_Valor"), QStringLiteral("Amount")}});
        QTableView view;
        view.resize(400, 300);
        view.setModel(&model);
        // Hooked in before the view is shown, so its first painting is counted; the counter is
        // cleared right after.
        sqlite3_trace_v2(data.connection.handle(), SQLITE_TRACE_STMT, countRowFetches, nullptr);
        rowFetches = 0;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.scrollToBottom();
        // Scrolling only schedules a repaint; the wait lets it happen, so its queries are part of
        // the count.
        QTest::qWait(50);
        QCOMPARE(model.index(19999, 1).data().toString(), QStringLiteral("-20,000.00"));
        // Fewer than 20 queries for 20,000 rows rules out one query per row. More than 0 proves
        // that the counter recognised the queries at all.
        QVERIFY2(rowFetches > 0 && rowFetches < 20, qPrintable(QString::number(rowFetches)));
        // A mask of 0 ends the tracing, so statements run while the book closes no longer reach
        // the callback.
        sqlite3_trace_v2(data.connection.handle(), 0, nullptr, nullptr);
    }

    // In the ledger's type and column widths, the largest amount the book takes and a balance of
    // millions are painted whole, never ending in "…".
    void aGridPaintsEveryFigureWhole()
    {
        TestBook book;
        // The second balance is the first plus the amount: 1,234,567.89 + 12.50 = 1,234,580.39.
        book.sql({QStringLiteral("INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Valor, Flx_ValorPrevisto) VALUES "
                                 "(1, '2026-03-01', -99999999999.99, 1234567.89), (2, '2026-03-02', 12.5, 1234580.39)")});
        BookData &data = book.open();
        DBGrid grid;
        // Named and sized in pixels so that text widths do not depend on the desktop's default
        // font.
        QFont type(QStringLiteral("Liberation Sans"));
        type.setPixelSize(15);
        grid.setFont(type);
        grid.setDataSource(data.ledgerSource, {{QStringLiteral("Flx_Valor"), QStringLiteral("US$"), {}, true},
                                               {QStringLiteral("Flx_ValorPrevisto"), QStringLiteral("$ Balance"), {}, true}});
        // Too narrow on purpose: the largest amount has 13 digits, which at this size need well
        // over 72 pixels, so the grid itself has to make the figure fit.
        grid.setColumnWidth(0, 72);
        grid.setColumnWidth(1, 72);
        grid.resize(200, 120);
        PaintedTexts painted(grid.viewport()->size());
        // Renders the viewport alone, so the column headings do not appear among the texts.
        grid.viewport()->render(&painted);
        // The texts come row by row, left to right. Comparing the whole list also catches a figure
        // that is missing or painted twice.
        QCOMPARE(painted.texts(), (QStringList{"-99,999,999,999.99", "1,234,567.89", "12.50", "1,234,580.39"}));
    }
};

QTEST_MAIN(TestDatasetModel)
#include "test_dataset_model.moc"
