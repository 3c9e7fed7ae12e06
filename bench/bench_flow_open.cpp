// Opening the ledger window on a large ledger, as a person does: from the command to the first
// painted rows, the activation pass included; then one money account shown above the grid.
//   bench_flow_open [entries=1000000] [runs=3] [book path] [money account code to show]
#include "LedgerGenerator.h"
#include "Measure.h"

#include "core/BookData.h"
#include "ui/windows/LedgerWindow.h"
#include "ui/controls/DBGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

// Each round opens the book and builds the window anew, times the steps in the order a person
// meets them, and tears both down again, so no round profits from the widgets of the one before.
int main(int argc, char *argv[])
{
    // Has to be set before the QApplication is constructed, which picks the platform then.
    // Offscreen, the bench runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir dir;
    const QString path = argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.path() + QStringLiteral("/tillbook.db");
    if (!QFile::exists(path))
        generateLedgerBook(path, entries);
    // 0 stands for no account, and leaves out the part that shows one.
    const qint64 shownAccount = argc > 4 ? std::atoll(argv[4]) : 0;

    std::vector<double> opens, again, scrolls, shown, shownAgain;
    // Makes one round more than asked for. Round 0 is reported by itself and kept out of the
    // medians, since it may build indexes and balances that later rounds find ready.
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        BookData data(path);
        bookData = &data;
        data.openTables();
        auto *window = new LedgerWindow;
        window->show();
        QApplication::processEvents();
        auto *grid = window->findChild<DBGrid *>("ledgerGrid");
        // repaint() paints at once, whereas update() would only schedule it, so the rows are drawn
        // before the clock is read.
        grid->viewport()->repaint();
        const double open = timer.nsecsElapsed() / 1e9;

        timer.start();
        window->activationPass(); // as after a dialog that wrote nothing
        const double activation = timer.nsecsElapsed() / 1e9;

        timer.start();
        // Visits 21 positions, both ends included: with a maximum of 1000, step 5 scrolls to 250
        // and step 20 to 1000.
        for (int step = 0; step <= 20; ++step) {
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() * step / 20);
            grid->viewport()->repaint();
        }
        const double scroll = timer.nsecsElapsed() / 1e9;

        double showOne = 0, activationShown = 0;
        if (shownAccount != 0) {
            auto *view = window->findChild<QComboBox *>("moneyAccountView");
            timer.start();
            view->setCurrentIndex(view->findData(shownAccount));
            grid->viewport()->repaint();
            showOne = timer.nsecsElapsed() / 1e9;
            timer.start();
            window->activationPass();
            activationShown = timer.nsecsElapsed() / 1e9;
        }
        // The window goes first, while the book and the global pointer to it are still valid. The
        // book itself is destroyed at the end of the round.
        delete window;
        bookData = nullptr;
        if (run == 0) {
            std::printf("first open (builds the indexes, fills the balances): %.3f s\n", open);
            continue;
        }
        opens.push_back(open);
        again.push_back(activation);
        scrolls.push_back(scroll);
        shown.push_back(showOne);
        shownAgain.push_back(activationShown);
    }
    std::printf("medians over %d runs, %d entries:\n", runs, entries);
    std::printf("  open the book and the ledger window, first rows painted: %.3f s\n", median(opens));
    std::printf("  activation after a dialog that wrote nothing:            %.4f s\n", median(again));
    std::printf("  grid top to bottom in 20 painted steps:                  %.3f s\n", median(scrolls));
    // Without an account to show, these lists hold only zeros and are not printed.
    if (shownAccount != 0) {
        std::printf("  one money account shown, first rows painted:             %.3f s\n", median(shown));
        std::printf("  activation while it is shown:                            %.4f s\n", median(shownAgain));
    }
    // The highest point since the process started, which includes generating the ledger if that
    // was done here.
    std::printf("  peak memory: %.0f MB\n", peakMegabytes());
    return 0;
}
