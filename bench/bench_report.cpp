// The cash-flow report of many rows laid out and written as a PDF, in the program and by the
// command beside the sqlite3 shell.
//   bench_report [rows=10000] [runs=5]
#include "LedgerGenerator.h"
#include "Measure.h"

#include "core/BookData.h"
#include "core/Query.h"
#include "print/CashFlowReport.h"
#include "print/Painter.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/tillbook.db");
    generateLedgerBook(path, rows);
    BookData data(path);
    data.openTables();
    Query query(data.connection, QStringLiteral("reportRows"), Schema::fieldsOf("Fluxo"));
    query.setReadAsReached(true); // as the report windows and the command read it
    const auto layout = [] {
        return CashFlowReport::layout(QStringLiteral("01/01/2000"), QStringLiteral("12/31/2030"), QImage());
    };
    double before = 0, held = 0, after = 0;
    {
        // as the preview does: every page held, then the rows closed and the memory given back
        before = currentMegabytes();
        CashFlowReport::select(query, data.ledger, QDate(2000, 1, 1), QDate(2030, 12, 31));
        {
            const QList<Report::Page> laid = layout().run(query, QDateTime::currentDateTime());
            held = currentMegabytes();
        }
        query.close();
        malloc_trim(0);
        after = currentMegabytes();
    }
    std::vector<double> firsts, layouts, pdfs;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        firsts.push_back(timed([&] {
            CashFlowReport::select(query, data.ledger, QDate(2000, 1, 1), QDate(2030, 12, 31));
            Report::Pagination(layout(), query, QDateTime::currentDateTime()).next();
        }));
        QList<Report::Page> laid;
        layouts.push_back(timed([&] {
            CashFlowReport::select(query, data.ledger, QDate(2000, 1, 1), QDate(2030, 12, 31));
            laid = layout().run(query, QDateTime::currentDateTime());
        }));
        pdfs.push_back(timed([&] { Report::writePdf(laid, dir.path() + QStringLiteral("/cashflow.pdf")); }));
        pages = int(laid.size());
    }
    std::printf("cash-flow report of %d rows, %d pages, medians over %d runs:\n", rows, pages, runs);
    std::printf("  first page:       %.3f s (the query opened, the first page laid out)\n", median(firsts));
    std::printf("  whole layout:     %.3f s (the query read as the pages need it)\n", median(layouts));
    std::printf("  PDF:              %.3f s\n", median(pdfs));
    std::printf("  memory in use:    %.0f MB before, %.0f MB with every page, %.0f MB once let go\n", before, held, after);

    // the command beside the sqlite3 shell writing the same rows as CSV
    const QString sql = query.sql()
                            .text()
                            .replace(QStringLiteral(":pDataIni"), QStringLiteral("'2000-01-01'"))
                            .replace(QStringLiteral(":pDataFin"), QStringLiteral("'2030-12-31 23:59:59'"));
    auto command = [&](const QString &program, const QStringList &arguments) {
        return timed([&] {
            QProcess run;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("TILLBOOK_HOME"), dir.path());
            run.setProcessEnvironment(environment);
            run.setStandardOutputFile(QProcess::nullDevice());
            run.start(program, arguments);
            finished(run);
        });
    };
    std::vector<double> shell, csv, pdf;
    const QString from = QStringLiteral("01/01/2000"), to = QStringLiteral("12/31/2030");
    for (int run = 0; run < runs; ++run) {
        shell.push_back(command(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), path, sql}));
        csv.push_back(command(QStringLiteral(TILLBOOK_EXECUTABLE), {"report", "cashflow", "--from", from, "--to", to, "--csv",
                                                                    dir.path() + QStringLiteral("/c.csv")}));
        pdf.push_back(command(QStringLiteral(TILLBOOK_EXECUTABLE), {"report", "cashflow", "--from", from, "--to", to, "--pdf",
                                                                    dir.path() + QStringLiteral("/c.pdf")}));
    }
    std::printf("  sqlite3 shell CSV: %.3f s\n", median(shell));
    std::printf("  tillbook CSV:     %.3f s (%.2fx the shell)\n", median(csv), median(csv) / median(shell));
    std::printf("  tillbook PDF:     %.3f s\n", median(pdf));
    return 0;
}
