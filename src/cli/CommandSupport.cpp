/*
 * Shares among the terminal commands the steps around their own work: parsing, finding and opening
 * the book, reading dates and account numbers, and writing a list to a file. Two ways of failing
 * meet here. The parse functions report at once and return an exit code for the caller to return,
 * while the functions that look up the book, a date, an account or a file throw DataError and
 * leave the reporting to the caller's catch.
 */
#include "cli/CommandSupport.h"

#include "cli/CommandLine.h"
#include "core/Book.h"
#include "core/BookSafety.h"
#include "core/BookUpgrade.h"
#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/MoneyAccounts.h"
#include "core/SafeFile.h"
#include "core/UnreadableAmounts.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QIODevice>
#include <cstdio>

namespace CommandSupport {

int fail(const QString &why)
{
    std::fflush(stdout); // what was printed comes first
    std::fprintf(stderr, "tillbook: %s\n", qPrintable(why));
    return 2;
}

void print(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
}

void warnOfTheBook(Connection &book, bool amountsCount)
{
    std::fflush(stdout);
    if (!book.readOnlyReason().isEmpty())
        std::fprintf(stderr, "tillbook: %s\n", qPrintable(book.readOnlyReason()));
    if (amountsCount)
        for (const UnreadableAmount &entry : UnreadableAmounts::of(book))
            std::fprintf(stderr, "tillbook: entry %lld: %s; it counts as no amount\n", entry.code, qPrintable(entry.reason));
}

std::optional<int> parse(QCommandLineParser &parser, const QStringList &arguments)
{
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});
    // This call only reports a mistake, where QCommandLineParser::process would end the program
    // itself; as it comes before the help check, an unknown option beside --help still fails with
    // 2.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(commandLineUsage().constData(), stdout);
        return 0;
    }
    return std::nullopt;
}

std::optional<int> parseListCommand(QCommandLineParser &parser, const QStringList &arguments)
{
    if (const auto done = parse(parser, arguments))
        return done;
    // The command's own name is the first positional argument, so one is expected and the second
    // is the stray.
    if (parser.positionalArguments().size() > 1)
        return fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments()[1]));
    // An empty value would read later as no file asked for, and the list would silently not be
    // written.
    if (parser.isSet(QStringLiteral("csv")) && parser.value(QStringLiteral("csv")).isEmpty())
        return fail(QStringLiteral("--csv takes a file"));
    return std::nullopt;
}

void openToRead(Connection &book, const QString &listFile)
{
    const QString path = existingBook();
    if (!listFile.isEmpty())
        refuseTheBook(listFile, path, QStringLiteral("list"));
    book.setDatabase(path);
    book.open();
    BookSafety::readOnlyWhenCoded(book); // a view in the ledger's place would give other figures
    BookUpgrade::atOpen(book);
}

QDate dateArgument(const QCommandLineParser &parser, const QString &name)
{
    const QString typed = parser.value(name);
    if (!parser.isSet(name))
        throw DataError(QStringLiteral("this report needs --%1 MM/dd/yyyy").arg(name));
    // 02/30/2024 has the right form but is no day of the calendar, so it comes out invalid and is
    // refused.
    const QDate day = QDate::fromString(typed, QString::fromLatin1(Format::kScreenDate));
    if (!day.isValid())
        throw DataError(QStringLiteral("'%1' is not a valid date (--%2 takes MM/dd/yyyy)").arg(typed, name));
    return day;
}

QString existingBook()
{
    QString path = Book::path();
    Book::checkAbsolute(path);
    if (!QFileInfo::exists(path))
        throw DataError(QStringLiteral("There is no book at %1.").arg(path));
    return path;
}

void refuseTheBook(const QString &file, const QString &book, const QString &what)
{
    // Canonical paths see through links and relative parts. For a file that does not exist yet the
    // path is empty, which differs from the book's as long as the book exists; callers must make
    // sure of that, or two empty paths would match.
    if (QFileInfo(file).canonicalFilePath() == QFileInfo(book).canonicalFilePath())
        throw DataError(
            QStringLiteral("%1 is the book itself: the %2 would be written over it. Please name another file.").arg(file, what));
}

MoneyAccount moneyAccountNumbered(Connection &book, const QString &number)
{
    const QList<MoneyAccount> accounts = MoneyAccounts::all(book.handle());
    if (const std::optional<MoneyAccount> account = MoneyAccounts::withNumber(accounts, number))
        return *account;
    QStringList numbers;
    for (const MoneyAccount &a : accounts)
        numbers << QStringLiteral("%1 (%2)").arg(a.number.isEmpty() ? QStringLiteral("no number") : a.number, a.name);
    throw DataError(QStringLiteral("there is no money account numbered '%1'; the book's money accounts are numbered: %2")
                        .arg(number, numbers.join(QStringLiteral(", "))));
}

void writeCsv(const QString &file, const QString &lines)
{
    const QByteArray bytes = lines.toUtf8();
    // A short write counts as a failure: the lambda is true only when every byte was taken.
    writeCsv(file, [&](QIODevice &out) { return out.write(bytes) == bytes.size(); });
}

void writeCsv(const QString &file, const std::function<bool(QIODevice &out)> &write)
{
    QString why;
    if (!SafeFile::write(file, write, &why))
        throw DataError(QStringLiteral("The list cannot be written to %1: %2. Nothing was written there.").arg(file, why));
}

}
