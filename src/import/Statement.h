#pragma once
#include "core/Money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// A bank statement as read from a file: its lines, each with where it stands in the file and,
// when it could not be read right, why. Reading never writes to the book.
struct StatementLine {
    int lineNumber = 0; // 1-based line of the file where the transaction begins
    QDate date;
    Money amount; // as the bank writes it: money out is negative, money in positive
    QString payee;
    QString memo;
    QString bankId;      // what makes the line the same one on a second import
    QString checkNumber; // the cheque's number where the bank gives one (OFX CHECKNUM)
    QString refused;     // empty when the line was read right
    QString note;        // what reading made of it: an amount rounded to the cent
};

// An amount read from a statement's text.
struct StatementAmount {
    std::optional<Money> money; // no value: not an amount, or one the book cannot hold
    QString refused;            // why an amount is refused (beyond the largest); empty when it is no amount at all
    QString note;               // "amount 12.345 rounded to 12.35" when it had more than two decimals
};

// How the day, month and year of a date text stand.
enum class DateOrder { Automatic, MonthFirst, DayFirst, YearFirst };

// The account an OFX statement is of, as the bank names it.
struct StatementAccount {
    QString bankId;    // BANKID (the routing number); empty for a card
    QString accountId; // ACCTID: the account's or the card's number
    QString type;      // "Checking", "Savings", "Money market", "Credit line", "Credit card"
    QString bankName;  // the bank's name where the file gives one (FI/ORG), else empty
};

// The bank's closing balance of a statement (OFX LEDGERBAL: BALAMT at DTASOF).
struct StatementBalance {
    Money amount;
    QDate date;
};

struct Statement {
    enum class Kind { Ofx, Qif, Csv };
    Kind kind = Kind::Csv;
    QList<StatementLine> lines;
    // OFX: the account and its closing balance; nothing for QIF and CSV or a file without them. A
    // file with the statements of several accounts gives the lines of the first line's account only.
    std::optional<StatementAccount> account;
    std::optional<StatementBalance> closingBalance;
    // Set when nothing could be read at all (an empty file, a file with only a header, no
    // transactions): the message says why, naming the file.
    QString failure;
    // QIF and CSV: the file's dates fit both month-first and day-first and no order was given; the
    // reader used dateOrder and the user should be asked (QIF is not read until the order is given).
    bool datesAmbiguous = false;
    DateOrder dateOrder = DateOrder::Automatic;
    // QIF and CSV: no decimal mark was given and nothing in the file tells it; this amount of the
    // file reads either way ("2.500"), and no line was read.
    QString eitherWayAmount;
    QStringList notes;         // what the reader assumed, for the user to see
    int investmentLeftOut = 0; // trades of an investment statement: not cash-flow entries

    int readRight() const;
    // The notes with what was left out, as the window and the command line show them.
    QStringList said() const;
};

// The columns a CSV file can have, in the order the window and the command line list them. The
// indicator says whether an unsigned amount is money out or in ("debit"/"credit", "DR"/"CR",
// "S"/"H", "Af"/"Bij").
enum class CsvColumn { Date, Payee, Memo, Amount, Debit, Credit, Indicator };
constexpr int kCsvColumns = 7;
// "date", "payee", "memo", "amount", "debit", "credit", "indicator"
QString csvColumnKey(CsvColumn column);
QString csvColumnCaption(CsvColumn column); // "Date", ...

// What a CSV file's columns mean. A column index of -1 is absent.
struct CsvOptions {
    QChar separator; // null: the most frequent of , ; and tab in the first line
    // null: "," when the amounts are written so ("12,50"), "." when so ("12.50"); where they could be
    // either ("2.500"), as the dates (with dots: ",", month first: ".") or the columns' language tell
    QChar decimalMark;
    // for dates that fit both month-first and day-first: where the file's own dates settle the
    // order (a day above 12, dots), they decide
    DateOrder dateOrder = DateOrder::Automatic;
    bool headerRow = true;
    bool columnsFromHeader = true; // take the columns below from the header's names
    std::array<int, kCsvColumns> columns{-1, -1, -1, -1, -1, -1, -1};
    // Card exports write a charge as a positive number: money out is positive, money in negative.
    bool moneyOutPositive = false;

    int &column(CsvColumn c) { return columns[size_t(c)]; }
    int column(CsvColumn c) const { return columns[size_t(c)]; }
};

namespace StatementText {
// The text of a file's bytes: UTF-8 (its BOM dropped) when it is valid UTF-8, UTF-16 with a
// BOM, else Latin-1. Line ends of CR, LF or CR LF all become LF.
QString decode(const QByteArray &bytes);
// An amount as banks write them: "1,234.50", "-12", "(45.00)" (negative), "$ 3.10", "12.5-".
// Thousands separated in groups of three or not at all. Read in whole cents: more than two
// decimals are rounded to the cent, half away from zero, and the amount says so.
StatementAmount parseAmount(const QString &text, QChar decimalMark = QLatin1Char('.'));
// "2.500 is 2.50 or 2,500.00": what an amount is with a decimal point and with a decimal comma.
QString bothReadings(const QString &amount);
// A date of three numbers in the given order ("12/31/2026", "31.12.26", "2026-12-31",
// "1/ 5'26"), or with the month's name ("23-Jan-15", "Jan 23, 2015", "23. März 2015") whatever the
// order; a time of day after it is left out ("2021-02-03 13:12", "2021-02-03T13:12:00Z"). Two-digit
// years are 2000-2049 or 1950-1999.
std::optional<QDate> parseDate(const QString &text, DateOrder order);
// Which orders the date texts allow: MonthFirst, DayFirst or YearFirst when only one fits,
// Automatic when month-first and day-first both fit every date.
DateOrder orderOf(const QStringList &dates);
// --date-format and the dialog's choices: "MM/dd/yyyy", "dd/MM/yyyy", "yyyy-MM-dd" (any
// separators), or "mdy", "dmy", "ymd". Automatic for an empty text; no value for nonsense.
std::optional<DateOrder> orderOfFormat(const QString &format);
QString formatOf(DateOrder order); // "MM/dd/yyyy", ... ; empty for Automatic
// The id of a QIF or CSV line: a digest of its date, amount, payee and memo and of how many
// identical lines came before it in the file.
QString digest(const StatementLine &line, int occurrence);
// Fills bankId of every line read right with digest(), counting identical lines.
void digestLines(QList<StatementLine> &lines);
}

namespace StatementReader {
// The kind of a file from its name (.ofx .qfx, .qif, .csv .txt) or else from its first bytes.
Statement::Kind detect(const QString &path);
std::optional<Statement::Kind> kindOfName(const QString &name); // "ofx", "qif", "csv"

// progress(done, total) now and then while a long file is read.
using Progress = std::function<void(int done, int total)>;
Statement readOfx(const QString &path, const Progress &progress = {});
// order: as CsvOptions::dateOrder
// decimalMark: null for what the file's amounts, else its dates, tell
Statement readQif(const QString &path, DateOrder order = DateOrder::Automatic, QChar decimalMark = QChar(),
                  const Progress &progress = {});
Statement readCsv(const QString &path, const CsvOptions &options, const Progress &progress = {});

// The first rows of a CSV file split into fields; the separator found when options.separator is null.
QList<QStringList> csvRows(const QString &path, const CsvOptions &options, int rows, QChar *separator = nullptr);
// Which of the first rows names the columns: a bank may write lines of its own above it (the
// account, the balance). 0 when none names a date and an amount.
int headerIndex(const QList<QStringList> &rows);
// The names of a CSV file's columns as the window shows them: the header's own, else "Column N".
QStringList columnNames(const QStringList &header, int width);

// The top of a CSV file as the window and the command line see it, so that both name its columns
// alike (a layout is remembered under those names).
struct CsvTable {
    int headerAt = 0;        // the row that names the columns; the lines above it are the bank's own
    QStringList header;      // empty without a header row
    QStringList names;       // columnNames() over the header and the first eight rows below it
    QList<QStringList> rows; // the rows below the header, at most as many as asked
};
CsvTable csvTable(const QString &path, const CsvOptions &options, int rows, QChar *separator = nullptr);
// The columns the header names, in the words banks use in several languages ("Buchungstag",
// "Montant", "Posted Date"), compared without case, accents, blanks and signs. Where two columns
// name one meaning (an empty "Note" beside a "Reason"), the first that holds text in rows.
std::array<int, kCsvColumns> columnsNamed(const QStringList &header, const QList<QStringList> &rows);
}
