#pragma once

// What the terminal commands share: their arguments, their words on the terminal, and the book
// they read.
#include <QDate>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Connection;
class QCommandLineParser;
struct MoneyAccount;

namespace CommandSupport {

// Says why a command cannot go on, after what it printed, and gives its exit code (2).
int fail(const QString &why);

// One line on standard output.
void print(const QString &line);

// What the figures printed may not show: why the book is only read (code it holds), and the
// entries whose stored amount (another program's) counts as none, named once each.
void warnOfTheBook(Connection &book, bool amountsCount);

// Parses a command's arguments, --help among them: the code to end with when that is all (help, or
// arguments refused), none when the command goes on.
std::optional<int> parse(QCommandLineParser &parser, const QStringList &arguments);

// Parses the arguments of a command that reads the book and may write a list to --csv FILE: as
// parse(), and refused when a word follows the command's name or --csv names no file.
std::optional<int> parseListCommand(QCommandLineParser &parser, const QStringList &arguments);

// Opens the book for a command that reads it beside a running Tillbook (no lock is taken), only
// for reading when it holds code, taken forward to this program's version. Throws DataError when
// there is no book, or when listFile (the --csv file, empty when none) is the book.
void openToRead(Connection &book, const QString &listFile);

// The date an option gives, MM/dd/yyyy. Throws DataError when it is missing or no date.
QDate dateArgument(const QCommandLineParser &parser, const QString &name);

// The path of the book a command reads. Throws DataError when it is not absolute or there is no
// book there.
QString existingBook();

// Throws DataError when file is the book (or a link to it): what a command writes there would
// take the book's place. what names it: "report", "list".
void refuseTheBook(const QString &file, const QString &book, const QString &what);

// The money account of that number (--money-account). Throws DataError, naming the numbers the
// book has, when none has it.
MoneyAccount moneyAccountNumbered(Connection &book, const QString &number);

// Puts the lines in file whole, or throws DataError saying that the list was not written there.
void writeCsv(const QString &file, const QString &lines);
// The same for a list written as it is read: write puts its lines, false when one fails.
void writeCsv(const QString &file, const std::function<bool(QIODevice &out)> &write);

}
