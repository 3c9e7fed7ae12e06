// The cash-flow report of many rows in the preview (the first page, the last, the first again, and
// the memory it holds) and written by the command, as CSV beside the sqlite3 shell and as PDF.
//   bench_report [rows=10000] [runs=5]
#include "LedgerGenerator.h"
#include "Measure.h"

#include "core/BookData.h"
#include "core/Query.h"
#include "print/CashFlowReport.h"
#include "print/Painter.h"
#include "ui/windows/ReportPreview.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>

// Measures one generated book in two ways. First a ReportPreview is built, taken to its last page
// and back inside this process, with memory sampled after each step; then the sqlite3 shell and
// the tillbook command run as child processes. Both halves rest on the same Query: the preview
// paginates it, and its SQL text, with the dates put in, becomes the shell's statement. Times are
// gathered per run and printed as medians.
int main(int argc, char *argv[])
{
    // Qt picks its platform plugin while QApplication is constructed, so this must be set before
    // that; offscreen lets the widgets work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/tillbook.db");
    generateLedgerBook(path, rows);
    // Hands freed heap pages back to the system, so that what the generator released does not
    // inflate the first memory reading.
    malloc_trim(0);
    BookData data(path);
    // Code such as the main window's reaches the open book through this global pointer, so it is
    // set before the report code runs.
    bookData = &data;
    data.openTables();
    Query query(data.connection, QStringLiteral("reportRows"), CashFlowReport::fields());
    query.setReadOnce(true); // as the report windows and the command read it
    // Selects the rows afresh for each preview, because the loop closes the query at the end of a
    // run.
    const auto pagination = [&] {
        CashFlowReport::select(query, data.ledger, QDate(2000, 1, 1), QDate(2030, 12, 31));
        return std::make_unique<Report::Pagination>(
            CashFlowReport::layout(QStringLiteral("01/01/2000"), QStringLiteral("12/31/2030"), QImage()), query,
            QDateTime::currentDateTime());
    };
    // the preview as a person uses it: the first page, then the last, then the first again
    std::vector<double> firsts, lasts, backs;
    // The peak is the highest over the runs, while before and after are overwritten and so show
    // the last run.
    double before = 0, most = 0, after = 0;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        before = currentMegabytes();
        {
            // Declared outside the timed lambda so that the preview outlives it and the later
            // steps use the same one. The enclosing block destroys it before the query it was
            // built on is closed.
            std::unique_ptr<ReportPreview> preview;
            firsts.push_back(
                timed([&] { preview = std::make_unique<ReportPreview>(pagination(), QStringLiteral("Cash Flow")); }));
            most = std::max(most, currentMegabytes());
            lasts.push_back(timed([&] {
                preview->layOutAll();
                preview->showPage(preview->pageCount() - 1);
            }));
            most = std::max(most, currentMegabytes());
            backs.push_back(timed([&] { preview->showPage(0); }));
            most = std::max(most, currentMegabytes());
            pages = preview->pageCount();
        }
        query.close();
        // Trimmed after the preview is gone and the query closed, so the reading below shows what
        // stays in use and not free pages kept by the allocator.
        malloc_trim(0);
        after = currentMegabytes();
    }
    std::printf("cash-flow report of %d rows, %d pages, medians over %d runs:\n", rows, pages, runs);
    std::printf("  preview, first page:      %.3f s (the query opened, the first pages laid out)\n", median(firsts));
    std::printf("  preview, to the last:     %.3f s (every page laid out, the last shown)\n", median(lasts));
    std::printf("  preview, back to the first: %.3f s\n", median(backs));
    std::printf("  memory in use:    %.0f MB before, %.0f MB at most while shown, %.0f MB once closed\n", before, most, after);

    // the command beside the sqlite3 shell writing the same rows as CSV
    const QString sql = query.sql()
                            .text()
                            .replace(QStringLiteral(":pDataIni"), QStringLiteral("'2000-01-01'"))
                            .replace(QStringLiteral(":pDataFin"), QStringLiteral("'2030-12-31 23:59:59'"));
    // Times a whole child process, its start included. Its standard output is discarded, so the
    // shell's CSV costs no terminal or file writing, while the tillbook commands write real files
    // in the temporary directory.
    auto command = [&](const QString &program, const QStringList &arguments) {
        return timed([&] {
            QProcess run;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // Points the command at the directory holding the generated tillbook.db; the sqlite3
            // shell gets the path as an argument instead.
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
    // For waited-for children, ru_maxrss is the largest single process, not a sum, and the sqlite3
    // shell counts among them. Linux gives it in kilobytes: 204800 prints as 200 MB.
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    std::printf("  the largest command's peak memory: %.0f MB\n", double(children.ru_maxrss) / 1024.0);
    return 0;
}
