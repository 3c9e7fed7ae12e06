// The cash-flow report of many rows laid out and written as a PDF.
//   bench_report [rows=10000] [runs=5]
#include "LedgerGenerator.h"
#include "Measure.h"

#include "data/Base.h"
#include "data/Query.h"
#include "reports/RelFluxo.h"
#include "reports/engine/Painter.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/tillbook.db");
    generateLedgerBook(path, rows);
    Tdm data(path);
    data.DataModuleCreate();
    Query query(data.BancoDados, QStringLiteral("ZQuery1"), Schema::fieldsOf("Fluxo"));
    std::vector<double> queries, layouts, pdfs;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        QList<Report::Page> laid;
        queries.push_back(timed([&] { RelFluxo::select(query, data.tbFluxo, QDate(2000, 1, 1), QDate(2030, 12, 31)); }));
        layouts.push_back(timed([&] {
            laid = RelFluxo::layout(QStringLiteral("01/01/2000"), QStringLiteral("12/31/2030"), QImage())
                       .run(query, QDateTime::currentDateTime());
        }));
        pdfs.push_back(timed([&] { Report::writePdf(laid, dir.path() + QStringLiteral("/cashflow.pdf")); }));
        pages = int(laid.size());
    }
    std::printf("cash-flow report of %d rows, %d pages, medians over %d runs:\n", rows, pages, runs);
    std::printf("  query:            %.3f s\n", median(queries));
    std::printf("  layout:           %.3f s\n", median(layouts));
    std::printf("  PDF:              %.3f s\n", median(pdfs));
    return 0;
}
