/*
 * Prints one due summary to the terminal and, when asked, writes the same summary to a CSV file.
 * The arguments are checked before the book is opened. Then a single DueSummary is built from the
 * ledger, and both outputs are drawn from it, so they cannot disagree. The exit code carries the
 * answer: 1 for something overdue, 0 for nothing, 2 for a failure, to which a DataError thrown
 * while reading or writing is turned at the end of run().
 */
#include "cli/DueCommand.h"

#include "cli/CommandSupport.h"
#include "core/Clock.h"
#include "core/Connection.h"
#include "core/DataError.h"
#include "core/DueSummary.h"
#include "core/Format.h"
#include "core/Schema.h"
#include "core/Table.h"
#include "print/Report.h"

#include <QCommandLineParser>
#include <cstdio>
#include <limits>

using namespace CommandSupport;

const char DueCommand::usage[] = "tillbook due [--days N] [--csv FILE]";

const char DueCommand::help[] = "due prints the balance today and the unpaid entries (no paid date) that are overdue, due in\n"
                                "the next 7 days and due later within --days N days (30 if not given), money to pay and to\n"
                                "receive apart, with their totals; --csv FILE also writes every one of those entries to FILE.\n"
                                "It reads the book while Tillbook has it open (the first time, it may add Tillbook's own index\n"
                                "of unpaid entries to the book), and exits with 0 when nothing is overdue, 1 when\n"
                                "something is (for a reminder sent by cron), 2 on a bad argument or a book it cannot read.\n";

namespace {
// One list of the due summary, as the terminal shows it: its first lines a side.
void printList(const DueList &list, int shown)
{
    // qPrintable() points into a temporary that lives until the end of this statement, so these
    // texts cannot be moved into char pointers set beforehand.
    std::printf("\n%s: %lld to pay, %s; %lld to receive, %s%s\n", qPrintable(list.title), list.payCount,
                qPrintable(list.payTotal.text()), list.receiveCount, qPrintable(list.receiveTotal.text()),
                list.noAmountCount > 0 ? qPrintable(QStringLiteral("; %1 whose amount cannot be read").arg(list.noAmountCount))
                                       : "");
    // Starts from the list's own count, not from the sizes of its sides, which hold no more than
    // the limit given to DueSummary::of().
    qint64 left = list.count();
    for (const QList<DueEntry> *side : {&list.toPay, &list.toReceive, &list.noAmount}) {
        for (const DueEntry &e : side->mid(0, shown))
            print(QStringLiteral("  %1  %2  %3  %4")
                      .arg(Format::date(e.due), e.vendor.leftJustified(30, QLatin1Char(' '), true),
                           e.account.leftJustified(20, QLatin1Char(' '), true), e.amountText().rightJustified(14)));
        // With a count of 28, 25 entries to pay and 3 to receive, ten a side leaves 28 - 10 - 3 =
        // 15, printed as "and 15 more".
        left -= std::min<qint64>(side->size(), shown);
    }
    if (left > 0)
        std::printf("  and %lld more\n", left);
}
}

// What is overdue and what falls due soon, read beside a running Tillbook (no lock is taken).
int DueCommand::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("due"), QString());
    for (const char *option : {"days", "csv"})
        parser.addOption({QString::fromLatin1(option), QString(), QStringLiteral("value")});
    // The test is whether there is a code, not what it is: help ends the command too, though with
    // a code of 0.
    if (const auto done = parseListCommand(parser, arguments))
        return *done;
    int days = 30;
    if (parser.isSet(QStringLiteral("days"))) {
        bool number = false;
        days = parser.value(QStringLiteral("days")).toInt(&number);
        // toInt() clears number for words, an empty value and a number too large for an int, so
        // all of these are refused with the range.
        if (!number || days < 0 || days > 366)
            return fail(QStringLiteral("--days takes a number of days from 0 to 366, not '%1'")
                            .arg(parser.value(QStringLiteral("days"))));
    }
    const QString csv = parser.value(QStringLiteral("csv"));
    try {
        Connection book;
        // The CSV path goes along so that a list aimed at the book itself is refused before
        // anything is written.
        openToRead(book, csv);
        Table ledger(book, QStringLiteral("ledger"), QStringLiteral("Fluxo"), Schema::fieldsOf("Fluxo"),
                     Schema::table(QStringLiteral("Fluxo")).indexFieldNames);
        // the terminal shows ten lines a side; the CSV holds them all
        constexpr int kShown = 10;
        // A CSV file needs every entry, so the limit is lifted for it; printList() still cuts each
        // side to kShown.
        const DueSummary summary =
            DueSummary::of(ledger, Clock::today(), days, csv.isEmpty() ? kShown : std::numeric_limits<int>::max());
        std::printf("Balance on %s: %s\n", qPrintable(Format::date(summary.today)),
                    summary.balance ? qPrintable(summary.balance->text()) : "no entry yet");
        std::printf("This month: in %s, out %s; last month: in %s, out %s\n", qPrintable(summary.inThisMonth.text()),
                    qPrintable(summary.outThisMonth.text()), qPrintable(summary.inLastMonth.text()),
                    qPrintable(summary.outLastMonth.text()));
        for (const DueList &list : summary.lists)
            printList(list, kShown);
        if (!csv.isEmpty()) {
            // The title and the date are joined as they are, so neither may hold a comma. The
            // amount loses its commas instead of being quoted: 1,234.56 becomes 1234.56.
            QString lines = QStringLiteral("List,Due Date,Vendor,Account,Invoice/Doc #,Amount\n");
            for (const DueList &list : summary.lists)
                for (const QList<DueEntry> *side : {&list.toPay, &list.toReceive, &list.noAmount})
                    for (const DueEntry &e : *side)
                        lines += QStringList{list.title,
                                             Format::date(e.due),
                                             Report::csvField(e.vendor),
                                             Report::csvField(e.account),
                                             Report::csvField(e.invoice),
                                             e.amountText().remove(QLatin1Char(','))}
                                     .join(QLatin1Char(','))
                                 + QLatin1Char('\n');
            writeCsv(csv, lines);
        }
        warnOfTheBook(book, true);
        // The 1 is an answer, not a failure: a script must tell it from 2.
        return summary.anyOverdue() ? 1 : 0;
    } catch (const DataError &e) {
        return fail(e.message());
    }
}
