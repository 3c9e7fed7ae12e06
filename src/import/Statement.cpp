#include "import/Statement.h"

#include "data/Format.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

int Statement::readRight() const
{
    int n = 0;
    for (const StatementLine &line : lines)
        n += line.refused.isEmpty();
    return n;
}

namespace {
constexpr int kEarliestYear = 1900;
constexpr int kLatestYear = 2199;

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// The decimal mark of a file's amounts, one for the whole file: the mark that ends more of them with
// one or two decimals ("12,50" against "1,500.00").
QChar decimalMarkOf(const QStringList &amounts)
{
    static const QRegularExpression comma(QStringLiteral(",\\d{1,2}\\)?-?$")), point(QStringLiteral("\\.\\d{1,2}\\)?-?$"));
    int commas = 0, points = 0;
    for (const QString &amount : amounts) {
        const QString value = amount.trimmed();
        commas += comma.match(value).hasMatch();
        points += point.match(value).hasMatch();
    }
    return commas > points ? QLatin1Char(',') : QLatin1Char('.');
}

// A line goes into the statement with what could be read of it, refused or not.
void keep(Statement &statement, StatementLine &line, const std::optional<QDate> &date, const StatementAmount &amount)
{
    if (date)
        line.date = *date;
    if (amount.money) {
        line.amount = *amount.money;
        line.note = amount.note;
    }
    statement.lines << line;
}

// The whole file, or why it cannot be read.
QByteArray contents(const QString &path, QString *failure)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *failure = QStringLiteral("The file %1 cannot be read: %2.").arg(path, file.errorString());
        return {};
    }
    return file.readAll();
}

QString shown(const QString &text)
{
    return Format::clipText(Format::oneLine(text.trimmed()), 40);
}

struct DateParts {
    QList<int> numbers;
    QList<int> lengths;
};

// The digit groups of a date text, by hand: this runs for every line of a large file.
DateParts partsOf(const QString &text)
{
    DateParts parts;
    const QString t = text.trimmed();
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (t.size() == 8 && std::all_of(t.begin(), t.end(), digit)) {
        // yyyyMMdd, as OFX writes it
        parts.numbers = {t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt()};
        parts.lengths = {4, 2, 2};
        return parts;
    }
    int value = 0, length = 0;
    for (qsizetype i = 0; i <= t.size(); ++i) {
        if (i < t.size() && digit(t[i])) {
            if (length < 9)
                value = value * 10 + (t[i].unicode() - '0');
            ++length;
        } else if (length > 0) {
            parts.numbers << value;
            parts.lengths << length;
            value = 0, length = 0;
        }
    }
    return parts;
}

int fullYear(int year, int length)
{
    if (length > 2)
        return year;
    return year < 50 ? 2000 + year : 1900 + year;
}

std::optional<QDate> dateOf(const DateParts &p, DateOrder order)
{
    if (p.numbers.size() != 3)
        return std::nullopt;
    if (order == DateOrder::Automatic)
        order = p.lengths[0] > 2 ? DateOrder::YearFirst : DateOrder::MonthFirst;
    int y = 0, m = 0, d = 0;
    switch (order) {
    case DateOrder::YearFirst:
        if (p.lengths[0] <= 2 && p.lengths[2] > 2)
            return std::nullopt;
        y = fullYear(p.numbers[0], p.lengths[0]), m = p.numbers[1], d = p.numbers[2];
        break;
    case DateOrder::DayFirst:
        if (p.lengths[0] > 2)
            return std::nullopt;
        d = p.numbers[0], m = p.numbers[1], y = fullYear(p.numbers[2], p.lengths[2]);
        break;
    default:
        if (p.lengths[0] > 2)
            return std::nullopt;
        m = p.numbers[0], d = p.numbers[1], y = fullYear(p.numbers[2], p.lengths[2]);
        break;
    }
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}
}

QString StatementText::decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringConverter::Utf16);
        return utf16(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

StatementAmount StatementText::parseAmount(const QString &text, QChar decimalMark)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    // a currency sign before or after the number, and blanks inside it
    static const QRegularExpression currency(QStringLiteral("[$€£¥\\s\\x{00A0}\\x{202F}]|USD|EUR|GBP"));
    for (const QChar c : std::as_const(t))
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char('-')) {
            t.remove(currency); // only when there is more than a plain number
            break;
        }
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = negative != (t.front() == QLatin1Char('-'));
        t.remove(0, 1);
    } else if (t.endsWith(QLatin1Char('-'))) {
        negative = !negative;
        t.chop(1);
    }
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) { // "$(45.00)", "-(3)" is nonsense
        if (negative)
            return {};
        negative = true;
        t = t.mid(1, t.size() - 2);
    }
    // thousands grouped by three (with the other mark or an apostrophe), or not grouped at all;
    // written again as Money reads an amount: "," between the groups and "." before the decimals
    const QChar point = decimalMark == QLatin1Char(',') ? QLatin1Char(',') : QLatin1Char('.');
    const QChar group = point == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    QString written = negative ? QStringLiteral("-") : QString();
    qsizetype digitsInGroup = 0, decimals = -1, digits = 0;
    bool grouped = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            written += c;
            ++digits;
            if (decimals >= 0)
                ++decimals;
            else
                ++digitsInGroup;
        } else if (c == point && decimals < 0) {
            if (grouped && digitsInGroup != 3)
                return {};
            written += QLatin1Char('.');
            decimals = 0;
        } else if ((c == group || c == QLatin1Char('\'')) && decimals < 0) {
            if (grouped ? digitsInGroup != 3 : (digitsInGroup < 1 || digitsInGroup > 3))
                return {};
            written += QLatin1Char(',');
            grouped = true;
            digitsInGroup = 0;
        } else {
            return {};
        }
    }
    if ((grouped && decimals < 0 && digitsInGroup != 3) || digits == 0)
        return {};
    const ParsedMoney parsed = Money::parse(written, Money::Decimals::RoundMore);
    StatementAmount amount{parsed.money, parsed.error, QString()};
    if (parsed.rounded)
        amount.note = QStringLiteral("amount %1 rounded to %2").arg(written, parsed.money->text());
    return amount;
}

std::optional<QDate> StatementText::parseDate(const QString &text, DateOrder order)
{
    const auto date = dateOf(partsOf(text), order);
    if (!date || date->year() < kEarliestYear || date->year() > kLatestYear)
        return std::nullopt;
    return date;
}

DateOrder StatementText::orderOf(const QStringList &dates)
{
    int monthFirst = 0, dayFirst = 0, yearFirst = 0, both = 0, any = 0;
    for (const QString &text : dates) {
        const DateParts p = partsOf(text);
        if (p.numbers.size() != 3)
            continue;
        const bool md = dateOf(p, DateOrder::MonthFirst).has_value();
        const bool dm = dateOf(p, DateOrder::DayFirst).has_value();
        const bool ym = dateOf(p, DateOrder::YearFirst).has_value() && p.lengths[0] > 2;
        if (!md && !dm && !ym)
            continue;
        ++any;
        monthFirst += md, dayFirst += dm, yearFirst += ym;
        both += md && dm && p.numbers[0] != p.numbers[1];
    }
    if (any == 0)
        return DateOrder::MonthFirst;
    if (yearFirst == any)
        return DateOrder::YearFirst;
    if (monthFirst == any && dayFirst == any)
        return both > 0 ? DateOrder::Automatic : DateOrder::MonthFirst;
    return dayFirst > monthFirst ? DateOrder::DayFirst : DateOrder::MonthFirst;
}

std::optional<DateOrder> StatementText::orderOfFormat(const QString &format)
{
    const QString f = format.trimmed().toLower();
    if (f.isEmpty() || f == QLatin1String("auto") || f == QLatin1String("automatic"))
        return DateOrder::Automatic;
    QString letters;
    for (const QChar c : f)
        if ((c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) && !letters.endsWith(c))
            letters += c;
    if (letters == QLatin1String("mdy"))
        return DateOrder::MonthFirst;
    if (letters == QLatin1String("dmy"))
        return DateOrder::DayFirst;
    if (letters == QLatin1String("ymd"))
        return DateOrder::YearFirst;
    return std::nullopt;
}

QString StatementText::formatOf(DateOrder order)
{
    switch (order) {
    case DateOrder::MonthFirst:
        return QStringLiteral("MM/dd/yyyy");
    case DateOrder::DayFirst:
        return QStringLiteral("dd/MM/yyyy");
    case DateOrder::YearFirst:
        return QStringLiteral("yyyy-MM-dd");
    default:
        return QString();
    }
}

QString StatementText::digest(const StatementLine &line, int occurrence)
{
    // the amount with two decimals and no separators, as every earlier version wrote it: a file
    // imported before must be known again
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(line.date.toString(Qt::ISODate), line.amount.plainText(),
                                 line.payee.trimmed(), line.memo.trimmed(), QString::number(occurrence));
    return QStringLiteral("line:")
        + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

void StatementText::digestLines(QList<StatementLine> &lines)
{
    QHash<QString, int> seen;
    for (StatementLine &line : lines) {
        if (!line.refused.isEmpty())
            continue;
        const QString key = digest(line, 0);
        line.bankId = digest(line, ++seen[key]);
    }
}

// --- which reader -------------------------------------------------------------------------

std::optional<Statement::Kind> StatementReader::kindOfName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("ofx") || n == QLatin1String("qfx"))
        return Statement::Kind::Ofx;
    if (n == QLatin1String("qif"))
        return Statement::Kind::Qif;
    if (n == QLatin1String("csv"))
        return Statement::Kind::Csv;
    return std::nullopt;
}

Statement::Kind StatementReader::detect(const QString &path)
{
    if (const auto kind = kindOfName(QFileInfo(path).suffix()))
        return *kind;
    QFile file(path);
    QByteArray start;
    if (file.open(QIODevice::ReadOnly))
        start = file.read(4096);
    const QString text = StatementText::decode(start).trimmed();
    if (text.startsWith(QLatin1String("OFXHEADER"), Qt::CaseInsensitive) || text.contains(QLatin1String("<OFX"), Qt::CaseInsensitive))
        return Statement::Kind::Ofx;
    if (text.startsWith(QLatin1String("!Type"), Qt::CaseInsensitive) || text.startsWith(QLatin1String("!Account"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("!Option"), Qt::CaseInsensitive))
        return Statement::Kind::Qif;
    return Statement::Kind::Csv;
}

// --- QIF ----------------------------------------------------------------------------------

Statement StatementReader::readQif(const QString &path, DateOrder order, const Progress &progress)
{
    Statement statement;
    statement.kind = Statement::Kind::Qif;
    const QByteArray bytes = contents(path, &statement.failure);
    if (!statement.failure.isEmpty())
        return statement;
    const QString text = StatementText::decode(bytes);
    if (text.trimmed().isEmpty()) {
        statement.failure = QStringLiteral("The file %1 is empty.").arg(fileName(path));
        return statement;
    }

    struct Record {
        int line = 0;
        QString date, amount, payee, memo;
        bool hasAmount = false, closed = false;
    };
    QList<Record> records;
    Record current;
    bool inRecord = false;
    bool wanted = false; // inside a bank or cash section
    bool sawSection = false;
    QStringList skippedSections;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('!'))) {
            if (inRecord) { // a section begins inside a transaction: that one was never closed
                records << current;
                inRecord = false;
            }
            const QString header = line.trimmed();
            if (header.startsWith(QLatin1String("!Type:"), Qt::CaseInsensitive)) {
                sawSection = true;
                const QString type = header.mid(6).trimmed().toLower();
                wanted = type == QLatin1String("bank") || type == QLatin1String("cash") || type == QLatin1String("ccard");
                if (!wanted)
                    skippedSections << header;
            } else if (header.startsWith(QLatin1String("!Account"), Qt::CaseInsensitive)
                       || header.startsWith(QLatin1String("!Option"), Qt::CaseInsensitive)
                       || header.startsWith(QLatin1String("!Clear"), Qt::CaseInsensitive)) {
                wanted = false; // an account list follows, until the next !Type
            } else {
                skippedSections << header;
                wanted = false;
            }
            continue;
        }
        if (!wanted)
            continue;
        if (!inRecord) {
            current = Record();
            current.line = i + 1;
            inRecord = true;
        }
        const QChar code = line.front().toUpper();
        const QString value = line.mid(1).trimmed();
        if (code == QLatin1Char('^')) {
            current.closed = true;
            records << current;
            inRecord = false;
        } else if (code == QLatin1Char('D')) {
            current.date = value;
        } else if (code == QLatin1Char('T') || (code == QLatin1Char('U') && !current.hasAmount)) {
            current.amount = value;
            current.hasAmount = true;
        } else if (code == QLatin1Char('P')) {
            current.payee = value;
        } else if (code == QLatin1Char('M')) {
            current.memo = value;
        }
    }
    if (inRecord)
        records << current;
    if (!sawSection) {
        statement.failure = QStringLiteral("The file %1 is not a QIF file: it has no !Type:Bank or !Type:Cash section.")
                                .arg(fileName(path));
        return statement;
    }
    if (records.isEmpty()) {
        statement.failure = QStringLiteral("The file %1 holds no bank or cash transactions.").arg(fileName(path));
        return statement;
    }
    for (const QString &section : std::as_const(skippedSections))
        statement.notes << QStringLiteral("The section %1 was left out: only bank and cash transactions are imported.").arg(section);

    QStringList dates;
    for (const Record &r : records)
        if (!r.date.isEmpty())
            dates << r.date;
    const DateOrder found = StatementText::orderOf(dates);
    if (order == DateOrder::Automatic) {
        if (found == DateOrder::Automatic) {
            statement.datesAmbiguous = true;
            statement.failure = QStringLiteral("The dates of %1 can be read month first (MM/dd/yyyy) or day first "
                                               "(dd/MM/yyyy): say which.")
                                    .arg(fileName(path));
            return statement;
        }
        order = found;
    }
    statement.dateOrder = order;

    QStringList amounts;
    for (const Record &r : records)
        amounts << r.amount;
    const QChar decimalMark = decimalMarkOf(amounts);
    for (const Record &r : records) {
        if (progress && statement.lines.size() % 5000 == 0)
            progress(int(statement.lines.size()), int(records.size()));
        StatementLine line;
        line.lineNumber = r.line;
        line.payee = r.payee.isEmpty() ? r.memo : r.payee;
        line.memo = r.memo;
        const auto date = StatementText::parseDate(r.date, order);
        const auto amount = StatementText::parseAmount(r.amount, decimalMark);
        if (!r.closed)
            line.refused = QStringLiteral("the transaction is not closed with ^ (the file may be cut short)");
        else if (r.date.isEmpty())
            line.refused = QStringLiteral("no date (a D line)");
        else if (!date)
            line.refused = QStringLiteral("'%1' is not a date in the range %2 to %3 (%4)")
                               .arg(shown(r.date)).arg(kEarliestYear).arg(kLatestYear).arg(StatementText::formatOf(order));
        else if (!r.hasAmount)
            line.refused = QStringLiteral("no amount (a T line)");
        else if (!amount.refused.isEmpty())
            line.refused = amount.refused;
        else if (!amount.money)
            line.refused = QStringLiteral("'%1' is not an amount").arg(shown(r.amount));
        else if (line.payee.trimmed().isEmpty())
            line.refused = QStringLiteral("no payee (a P line)");
        keep(statement, line, date, amount);
    }
    StatementText::digestLines(statement.lines);
    return statement;
}

// --- CSV ----------------------------------------------------------------------------------

namespace {
struct CsvRecord {
    int line = 0;
    QStringList fields;
    bool unclosedQuote = false;
};

QChar separatorOf(const QString &text)
{
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    int best = 0;
    QChar chosen = QLatin1Char(',');
    for (const QChar c : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char('|')}) {
        int n = 0;
        bool quoted = false;
        for (const QChar ch : first) {
            if (ch == QLatin1Char('"'))
                quoted = !quoted;
            else if (ch == c && !quoted)
                ++n;
        }
        if (n > best)
            best = n, chosen = c;
    }
    return chosen;
}

// Records of a CSV text: quoted fields may hold separators, doubled quotes and line breaks.
// Blank lines give no record. maxRecords < 0: all.
QList<CsvRecord> csvRecords(const QString &text, QChar separator, int maxRecords = -1)
{
    QList<CsvRecord> records;
    CsvRecord record;
    QString field;
    int line = 1;
    record.line = 1;
    bool quoted = false, wasQuoted = false, any = false;
    auto endField = [&] {
        record.fields << (wasQuoted ? field : field.trimmed());
        field.clear();
        wasQuoted = false;
    };
    auto endRecord = [&](int nextLine) {
        endField();
        if (any)
            records << record;
        record = CsvRecord();
        record.line = nextLine;
        any = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
            quoted = true;
            wasQuoted = true;
            any = true;
            field.clear();
        } else if (c == separator) {
            any = true;
            endField();
        } else if (c == QLatin1Char('\n')) {
            ++line;
            endRecord(line);
            if (maxRecords >= 0 && records.size() >= maxRecords)
                return records;
        } else if (c != QLatin1Char('\r')) {
            if (!c.isSpace())
                any = true;
            field += c;
        }
    }
    if (quoted) {
        record.unclosedQuote = true;
        any = true;
    }
    endRecord(line);
    return records;
}

QString csvText(const QString &path, QString *failure)
{
    return StatementText::decode(contents(path, failure));
}
}

int StatementReader::columnNamed(const QStringList &header, const QString &meaning)
{
    static const QHash<QString, QStringList> names{
        {QStringLiteral("date"), {"date", "posted date", "posting date", "transaction date", "booking date", "value date"}},
        {QStringLiteral("payee"), {"payee", "description", "name", "vendor", "merchant", "beneficiary", "counterparty"}},
        {QStringLiteral("memo"), {"memo", "notes", "note", "details", "reference", "remarks"}},
        {QStringLiteral("amount"), {"amount", "value", "sum"}},
        {QStringLiteral("debit"), {"debit", "debits", "withdrawal", "withdrawals", "money out", "paid out", "outflow"}},
        {QStringLiteral("credit"), {"credit", "credits", "deposit", "deposits", "money in", "paid in", "inflow"}},
    };
    const QStringList wanted = names.value(meaning.toLower());
    for (const QString &name : wanted)
        for (int i = 0; i < header.size(); ++i) {
            QString h = header[i].trimmed().toLower();
            h.remove(QRegularExpression(QStringLiteral("\\s*\\(.*\\)$"))); // "Amount (USD)"
            if (h == name)
                return i;
        }
    return -1;
}

QList<QStringList> StatementReader::csvRows(const QString &path, const CsvOptions &options, int rows, QChar *separator)
{
    QString failure;
    const QString text = csvText(path, &failure);
    const QChar sep = options.separator.isNull() ? separatorOf(text) : options.separator;
    if (separator)
        *separator = sep;
    QList<QStringList> out;
    for (const CsvRecord &r : csvRecords(text, sep, rows))
        out << r.fields;
    return out;
}

Statement StatementReader::readCsv(const QString &path, const CsvOptions &options, const Progress &progress)
{
    Statement statement;
    statement.kind = Statement::Kind::Csv;
    const QString text = csvText(path, &statement.failure);
    if (!statement.failure.isEmpty())
        return statement;
    if (text.trimmed().isEmpty()) {
        statement.failure = QStringLiteral("The file %1 is empty.").arg(fileName(path));
        return statement;
    }
    const QChar sep = options.separator.isNull() ? separatorOf(text) : options.separator;
    QList<CsvRecord> records = csvRecords(text, sep);
    CsvOptions columns = options;
    int width = 0;
    if (options.headerRow && !records.isEmpty()) {
        const CsvRecord header = records.takeFirst();
        width = int(header.fields.size());
        if (options.columnsFromHeader) {
            columns.date = columnNamed(header.fields, QStringLiteral("date"));
            columns.payee = columnNamed(header.fields, QStringLiteral("payee"));
            columns.memo = columnNamed(header.fields, QStringLiteral("memo"));
            columns.amount = columnNamed(header.fields, QStringLiteral("amount"));
            columns.debit = columnNamed(header.fields, QStringLiteral("debit"));
            columns.credit = columnNamed(header.fields, QStringLiteral("credit"));
        }
    }
    if (columns.date < 0 || (columns.amount < 0 && columns.debit < 0 && columns.credit < 0)) {
        statement.failure = QStringLiteral("The file %1 has no %2 column: its first line must name the columns Date, "
                                           "Payee, Memo and Amount (or Debit and Credit), or choose the columns.")
                                .arg(fileName(path), columns.date < 0 ? QStringLiteral("Date") : QStringLiteral("Amount"));
        return statement;
    }
    if (records.isEmpty()) {
        statement.failure = options.headerRow
                                ? QStringLiteral("The file %1 has only a header line and no transactions.").arg(fileName(path))
                                : QStringLiteral("The file %1 holds no transactions.").arg(fileName(path));
        return statement;
    }

    QStringList dates;
    for (const CsvRecord &r : std::as_const(records))
        dates << r.fields.value(columns.date);
    DateOrder order = options.dateOrder;
    if (order == DateOrder::Automatic) {
        order = StatementText::orderOf(dates);
        if (order == DateOrder::Automatic) {
            statement.datesAmbiguous = true; // read month first until the user says
            order = DateOrder::MonthFirst;
        }
    }
    statement.dateOrder = order;

    QChar decimalMark = options.decimalMark;
    if (decimalMark.isNull()) {
        QStringList amounts;
        for (const CsvRecord &r : std::as_const(records))
            for (int column : {columns.amount, columns.debit, columns.credit})
                if (column >= 0)
                    amounts << r.fields.value(column);
        decimalMark = decimalMarkOf(amounts);
    }

    const int needed = std::max({columns.date, columns.payee, columns.memo, columns.amount, columns.debit, columns.credit}) + 1;
    statement.lines.reserve(records.size());
    for (const CsvRecord &r : std::as_const(records)) {
        if (progress && statement.lines.size() % 5000 == 0)
            progress(int(statement.lines.size()), int(records.size()));
        StatementLine line;
        line.lineNumber = r.line;
        const QStringList &f = r.fields;
        auto field = [&](int column) { return column >= 0 ? f.value(column).trimmed() : QString(); };
        line.payee = field(columns.payee);
        line.memo = field(columns.memo);
        if (line.payee.isEmpty())
            line.payee = line.memo;
        StatementAmount amount;
        QString badAmount;
        if (columns.amount >= 0) {
            amount = StatementText::parseAmount(field(columns.amount), decimalMark);
            if (!amount.money)
                badAmount = field(columns.amount);
        } else {
            const QString debit = field(columns.debit), credit = field(columns.credit);
            const StatementAmount none{Money(), QString(), QString()};
            const StatementAmount out = debit.isEmpty() ? none : StatementText::parseAmount(debit, decimalMark);
            const StatementAmount in = credit.isEmpty() ? none : StatementText::parseAmount(credit, decimalMark);
            if (!out.money) {
                amount = out;
                badAmount = debit;
            } else if (!in.money) {
                amount = in;
                badAmount = credit;
            } else if (!debit.isEmpty() || !credit.isEmpty()) {
                QStringList notes{out.note, in.note};
                notes.removeAll(QString());
                amount = {in.money->abs() - out.money->abs(), QString(), notes.join(QStringLiteral("; "))};
            }
        }
        const auto date = StatementText::parseDate(field(columns.date), order);
        if (r.unclosedQuote)
            line.refused = QStringLiteral("a quoted field is not closed (the file may be cut short)");
        else if (f.size() < needed && !(width > 0 && f.size() == 1))
            line.refused = QStringLiteral("it has %1 fields where %2 are needed").arg(f.size()).arg(needed);
        else if (f.size() < needed)
            line.refused = QStringLiteral("it is not a line of the table (%1 field)").arg(f.size());
        else if (field(columns.date).isEmpty())
            line.refused = QStringLiteral("no date");
        else if (!date)
            line.refused = QStringLiteral("'%1' is not a date in the range %2 to %3 (%4)")
                               .arg(shown(field(columns.date))).arg(kEarliestYear).arg(kLatestYear).arg(StatementText::formatOf(order));
        else if (!amount.refused.isEmpty())
            line.refused = amount.refused;
        else if (!badAmount.isEmpty())
            line.refused = QStringLiteral("'%1' is not an amount").arg(shown(badAmount));
        else if (!amount.money)
            line.refused = QStringLiteral("no amount");
        else if (line.payee.isEmpty())
            line.refused = QStringLiteral("no payee");
        keep(statement, line, date, amount);
    }
    StatementText::digestLines(statement.lines);
    return statement;
}
