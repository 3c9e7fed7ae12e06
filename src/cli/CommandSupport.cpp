#include "cli/CommandSupport.h"

#include "cli/CommandLine.h"
#include "core/Book.h"
#include "core/Connection.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/UnreadableAmounts.h"

#include <QCommandLineParser>
#include <QFileInfo>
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
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(commandLineUsage().constData(), stdout);
        return 0;
    }
    return std::nullopt;
}

QDate dateArgument(const QCommandLineParser &parser, const QString &name)
{
    const QString typed = parser.value(name);
    if (!parser.isSet(name))
        throw DataError(QStringLiteral("this report needs --%1 MM/dd/yyyy").arg(name));
    const QDate day = QDate::fromString(typed, QString::fromLatin1(Format::kScreenDate));
    if (!day.isValid())
        throw DataError(QStringLiteral("'%1' is not a valid date (--%2 takes MM/dd/yyyy)").arg(typed, name));
    return day;
}

QString existingBook()
{
    const QString path = Book::path();
    Book::checkAbsolute(path);
    if (!QFileInfo::exists(path))
        throw DataError(QStringLiteral("There is no book at %1.").arg(path));
    return path;
}

void refuseTheBook(const QString &file, const QString &book, const QString &what)
{
    if (QFileInfo(file).canonicalFilePath() == QFileInfo(book).canonicalFilePath())
        throw DataError(
            QStringLiteral("%1 is the book itself: the %2 would be written over it. Please name another file.").arg(file, what));
}

}
