/*
 * Turns a bank's QIF or CSV export into a Statement of dated amounts with payees, or into a
 * failure text that says why it cannot. The bytes are decoded and split into raw records first;
 * the order of the dates and the decimal mark are then settled once from the whole file, and only
 * after that is each record parsed, since one line alone may read two ways. A record that cannot
 * be read stays in the list with its refusal. The lines' ids come last, because they count equal
 * lines. csvTable() shares the splitting and the header search with readCsv(), so both begin the
 * table at the same line.
 */
#include "import/Statement.h"

#include "core/Format.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

// A line counts as read when its refusal is empty; one whose amount was rounded still counts, for
// rounding leaves only a note.
int Statement::readRight() const
{
    int n = 0;
    for (const StatementLine &line : lines)
        n += line.refused.isEmpty();
    return n;
}

QStringList Statement::said() const
{
    // A copy, so that the sentence on investments is added to what is said and not to the
    // statement's own notes, however often this is called.
    QStringList out = notes;
    if (investmentLeftOut > 0)
        out << QStringLiteral("Left out: %1 investment %2 (trades are not cash-flow entries).")
                   .arg(investmentLeftOut)
                   .arg(investmentLeftOut == 1 ? QStringLiteral("transaction") : QStringLiteral("transactions"));
    return out;
}

namespace {
// parseDate() holds every date to these years, and the refusal texts name them. They matter only
// for years written with three digits or more: fullYear() puts a shorter one between 1950 and
// 2049.
constexpr int kEarliestYear = 1900;
constexpr int kLatestYear = 2199;

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// What a file's amounts say of their decimal mark, one for the whole file: the mark that ends more
// of them with one or two decimals ("12,50" against "1,500.00"), or else the other one of a mark
// that stands twice in one ("1.000.000"). Null when none tells and one of them reads either way:
// "2.500" is 2.50 with a decimal point and 2,500.00 with a decimal comma; then *eitherWay is it.
QChar decimalMarkOf(const QStringList &amounts, QString *eitherWay)
{
    // The first two find a mark with one or two digits at the very end, before a closing bracket
    // or minus. The third finds what tells nothing: one mark with exactly three digits after it,
    // such as "2.500" or "12,500".
    static const QRegularExpression comma(QStringLiteral(",\\d{1,2}\\)?-?$")), point(QStringLiteral("\\.\\d{1,2}\\)?-?$")),
        oneMark(QStringLiteral("^\\(?-?\\d{1,3}[.,]\\d{3}\\)?-?$"));
    int commas = 0, points = 0;
    for (const QString &amount : amounts) {
        QString value; // without a currency or blanks around the number: "-45,99 €", "1 800,00 EUR"
        // Letters, blanks and currency signs are left out so that the patterns, tied to both ends
        // of the text, still fit: "1 800,00 EUR" is tested as "1800,00".
        for (const QChar c : amount)
            if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('(') || c == QLatin1Char(')')
                || c == QLatin1Char('-'))
                value += c;
        // Each amount adds at most one to either count. A mark that stands twice can only be
        // grouping, so "1.000.000" speaks for the comma though no comma is in it.
        commas += comma.match(value).hasMatch() || value.count(QLatin1Char('.')) > 1;
        points += point.match(value).hasMatch() || value.count(QLatin1Char(',')) > 1;
        // The first such amount is kept as the bank wrote it, for the message shown if nothing
        // else settles the mark.
        if (eitherWay->isEmpty() && oneMark.match(value).hasMatch())
            *eitherWay = amount.trimmed();
    }
    // One amount that tells is enough to get past this, and "2.500" is then read like the rest.
    // Without such an amount, but also without any that reads either way ("45", "120"), the point
    // below does no harm.
    if (commas == 0 && points == 0 && !eitherWay->isEmpty())
        return QChar();
    // A tie goes to the point.
    return commas > points ? QLatin1Char(',') : QLatin1Char('.');
}

// What the rest of a file says of its decimal mark where no amount does: dates written with dots
// ("15.12.26"), or the columns named in a language that writes a decimal comma, say a comma; a date
// that only month first reads ("12/15/2026"), as written in the United States, says a point.
QChar decimalMarkBesides(const QStringList &dates, bool namedInCommaLanguage)
{
    const auto dotted = [](const QString &date) { return date.count(QLatin1Char('.')) == 2; };
    // The test for an empty list is needed: all_of() is true of no dates at all, and a file
    // without dates would then say a comma.
    if (namedInCommaLanguage || (!dates.isEmpty() && std::all_of(dates.begin(), dates.end(), dotted)))
        return QLatin1Char(',');
    // One such date is enough: "12/15/2026" is 15 December month first, while day first it has a
    // month 15 and is no date.
    const bool monthFirst = std::any_of(dates.begin(), dates.end(), [](const QString &date) {
        return StatementText::parseDate(date, DateOrder::MonthFirst) && !StatementText::parseDate(date, DateOrder::DayFirst);
    });
    return monthFirst ? QLatin1Char('.') : QChar();
}

// The decimal mark a file is read with: the one given, else what its amounts say, else what the
// rest of it says. Null when nothing tells: the statement then says which amount reads either way,
// and why it cannot be read.
QChar decimalMarkOf(Statement &statement, const QString &path, QChar given, const QStringList &amounts, const QStringList &dates,
                    bool namedInCommaLanguage)
{
    // A mark the caller gives wins without a look at the amounts, even where they speak against
    // it.
    if (!given.isNull())
        return given;
    QString eitherWay;
    QChar mark = decimalMarkOf(amounts, &eitherWay);
    if (mark.isNull())
        mark = decimalMarkBesides(dates, namedInCommaLanguage);
    // Null comes this far only when an amount read either way, so eitherWay is filled here. The
    // callers stop on the null mark and return the statement with this failure and no lines.
    if (mark.isNull()) {
        statement.eitherWayAmount = eitherWay;
        statement.failure = QStringLiteral("The amounts of %1 can be read with a decimal point or a decimal comma: %2.")
                                .arg(fileName(path), StatementText::bothReadings(eitherWay));
    }
    return mark;
}

// A line goes into the statement with what could be read of it, refused or not.
void keep(Statement &statement, StatementLine &line, const std::optional<QDate> &date, const StatementAmount &amount)
{
    // What could not be read leaves the line's own defaults. The refusal is not set here: the
    // reader has put it into the line before.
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
    // The failure is written only when the file does not open; the callers test that text and not
    // the bytes, since an empty file gives no bytes and no failure.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *failure = QStringLiteral("The file %1 cannot be read: %2.").arg(path, file.errorString());
        return {};
    }
    return file.readAll();
}

// A field's text as a refusal quotes it: a broken file can put very long text, or line breaks,
// into one field.
QString shown(const QString &text)
{
    return Format::clipText(Format::oneLine(text.trimmed()), 40);
}

// The numbers of a date in the order they were written, not yet taken for day, month or year;
// dateOf() does that with an order.
struct DateParts {
    QList<int> numbers;
    // How many digits each number was written with, at the same index as numbers. It is what tells
    // a year from a day: "2021" has 4, "03" has 2 though its value is 3.
    QList<int> lengths;
    int month = 0; // from a month's name: then numbers holds the day and the year
};

// Both are declared here because functions above their definitions use them; the definitions stand
// in later parts of the same unnamed namespace.
QString folded(const QString &text);       // lower case, without accents, blanks and signs
int directionOf(const QString &indicator); // -1 money out, 1 money in, 0 neither

// The month a word names, in the languages of the banks' exports: whole or cut to at least three
// letters ("Jan", "Sept.", "März", "févr"); 0 when it names none or several.
int monthNamed(const QString &word)
{
    // The names are written as folded() leaves them, small and without accents, since the word is
    // folded before it is compared; "marz" and "maerz" are two spellings of one month. A name
    // added with an accent would never match.
    static const char *const names[12] = {
        "january januar janvier enero gennaio janeiro januari",
        "february februar fevrier febrero febbraio fevereiro februari",
        "march marz maerz mars marzo marco maart",
        "april avril abril aprile",
        "may mai mayo maggio maio mei",
        "june juni juin junio giugno junho",
        "july juli juillet julio luglio julho",
        "august aout agosto augustus",
        "september septembre septiembre settembre setembro",
        "october oktober octobre octubre ottobre outubro",
        "november novembre noviembre novembro",
        "december dezember decembre diciembre dicembre dezembro",
    };
    static const QList<QStringList> months = [] {
        QList<QStringList> out;
        for (const char *line : names)
            out << QString::fromLatin1(line).split(QLatin1Char(' '));
        return out;
    }();
    // A word matches every name it begins, so "Sept" finds "september" and "septembre". Under
    // three letters too many months share a beginning.
    const QString w = folded(word);
    if (w.size() < 3)
        return 0;
    int found = 0;
    // The test against m + 1 lets several languages agree on one month: "mar" begins "march",
    // "marz" and "mars", and found stays 3. Only a match in another month makes the word
    // ambiguous.
    for (int m = 0; m < 12; ++m)
        for (const QString &name : months[m])
            if (name.startsWith(w) && found != m + 1) {
                if (found != 0)
                    return 0; // "jui": June or July
                found = m + 1;
            }
    return found;
}

// A date text without the time of day that may follow it: "2021-02-03 13:12", "2021-02-03T13:12:00Z",
// "02/03/2021 1:12 PM".
QString withoutTime(const QString &text)
{
    // Works back from the first colon to where the hour begins. In "2021-02-03 13:12" the colon is
    // at 13 and the hour at 11, so the ten characters before the blank are kept.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return text;
    qsizetype hour = colon;
    while (hour > 0 && text[hour - 1].isDigit())
        --hour;
    // No digit before the colon, or nothing before the digits: there is no date in front to cut
    // free, and the text goes back whole.
    if (hour == colon || hour == 0)
        return text;
    const QChar before = text[hour - 1];
    // Only a blank or a capital T parts a date from its time; after any other sign the text is
    // left as it is, for the parser to judge.
    if (before.isSpace() || before == QLatin1Char('T'))
        return text.left(hour - 1);
    return text;
}

// The digit groups of a date text, and a month's name in it, by hand: this runs for every line of
// a large file.
DateParts partsOf(const QString &text)
{
    DateParts parts;
    // The time goes first, so that "20210203 13:12" is eight digits alone when the next test looks
    // at it.
    const QString t = withoutTime(text.trimmed()).trimmed();
    // Only the digits 0 to 9, because the value is worked out below from the character's distance
    // to '0'; QChar::isDigit() also accepts the digits of other scripts.
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (t.size() == 8 && std::all_of(t.begin(), t.end(), digit)) {
        // yyyyMMdd, as OFX writes it
        parts.numbers = {t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt()};
        parts.lengths = {4, 2, 2};
        return parts;
    }
    int value = 0, length = 0;
    qsizetype word = -1; // where a run of letters began
    // Runs one step past the end, with a null character there, so that a number or a word at the
    // end of the text is closed like any other.
    for (qsizetype i = 0; i <= t.size(); ++i) {
        const QChar c = i < t.size() ? t[i] : QChar();
        if (i < t.size() && digit(c)) {
            // Nine digits always fit an int; further ones are counted in the length but left out
            // of the value, so a long reference number cannot overflow it.
            if (length < 9)
                value = value * 10 + (c.unicode() - '0');
            ++length;
        } else if (length > 0) {
            parts.numbers << value;
            parts.lengths << length;
            value = 0, length = 0;
        }
        if (i < t.size() && c.isLetter()) {
            if (word < 0)
                word = i;
        } else if (word >= 0) {
            // A word that names no month is passed over: "Sat, Jan 23, 2015" gives month 1 and the
            // numbers 23 and 2015.
            if (const int month = monthNamed(t.mid(word, i - word))) {
                if (parts.month != 0)
                    return {}; // two months' names
                parts.month = month;
            }
            word = -1;
        }
    }
    return parts;
}

// Two digits or fewer are put between 1950 and 2049: "49" is 2049, "50" is 1950. A longer year is
// taken as written, so "0015" is the year 15, which parseDate() then refuses as out of range.
int fullYear(int year, int length)
{
    if (length > 2)
        return year;
    return year < 50 ? 2000 + year : 1900 + year;
}

// The parts as a date in one order, or nothing when they do not fit it. The range of years is not
// tested here but in parseDate().
std::optional<QDate> dateOf(const DateParts &p, DateOrder order)
{
    int y = 0, m = 0, d = 0;
    if (p.month != 0) {
        // the day comes before the year ("23-Jan-15", "Jan 23, 2015") unless the year is written whole first
        if (p.numbers.size() != 2)
            return std::nullopt;
        // The index of the year, 0 or 1; the day is the other one. "23-Jan-15" has lengths 2 and
        // 2, so the year is at 1 and becomes 2015; "2015 Jan 23" has 4 first, so it is at 0. The
        // order asked for plays no part where the month is named.
        const int year = p.lengths[0] > 2 ? 0 : 1;
        y = fullYear(p.numbers[year], p.lengths[year]), m = p.month, d = p.numbers[1 - year];
        const QDate date(y, m, d);
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    if (p.numbers.size() != 3)
        return std::nullopt;
    // Without an order the first number decides: "2021-02-03" is read year first, "03/02/2021"
    // month first, as 2 March.
    if (order == DateOrder::Automatic)
        order = p.lengths[0] > 2 ? DateOrder::YearFirst : DateOrder::MonthFirst;
    switch (order) {
    case DateOrder::YearFirst:
        // A short first number with a long last one is a date that ends with its year, so
        // "03/02/2021" is refused. "21-02-03" passes and is 3 February 2021.
        if (p.lengths[0] <= 2 && p.lengths[2] > 2)
            return std::nullopt;
        y = fullYear(p.numbers[0], p.lengths[0]), m = p.numbers[1], d = p.numbers[2];
        break;
    case DateOrder::DayFirst:
        // A long first number is a year, which cannot be the day; the month-first case refuses it
        // for the same reason. Such refusals are what lets orderOf() tell the orders apart.
        if (p.lengths[0] > 2)
            return std::nullopt;
        d = p.numbers[0], m = p.numbers[1], y = fullYear(p.numbers[2], p.lengths[2]);
        break;
    // Month first: Automatic has already been replaced above.
    default:
        if (p.lengths[0] > 2)
            return std::nullopt;
        m = p.numbers[0], d = p.numbers[1], y = fullYear(p.numbers[2], p.lengths[2]);
        break;
    }
    // QDate checks the month and the length of the month, leap years included, so "02/30/2021"
    // ends here.
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The order a file's dates are read in: the file's own wherever its dates settle it (a day above
// 12, dots), else the one given; Automatic when neither does. A given order the dates gainsay is
// not used, and the statement says so.
DateOrder orderOfDates(Statement &statement, const QStringList &dates, DateOrder given)
{
    // Automatic from orderOf() means that the dates fit both orders and mean different days. Then
    // the order given counts, and if that is Automatic too the reader has to deal with it.
    const DateOrder found = StatementText::orderOf(dates);
    if (found == DateOrder::Automatic)
        return given;
    // The readings are compared, not the orders. Where all dates name their month, orderOf()
    // answers MonthFirst for want of evidence; a given DayFirst then reads the same days, and no
    // note is made.
    const bool gainsaid = std::any_of(dates.begin(), dates.end(), [&](const QString &date) {
        return StatementText::parseDate(date, given) != StatementText::parseDate(date, found);
    });
    if (given != DateOrder::Automatic && gainsaid)
        statement.notes << QStringLiteral("The dates of the file are written %1: they were read so, not as %2.")
                               .arg(StatementText::formatOf(found), StatementText::formatOf(given));
    return found;
}

QString folded(const QString &text)
{
    // The normalization parts a letter from its accent, and the accent is neither letter nor
    // number, so it falls away with blanks and signs: "Débit/Crédit" becomes "debitcredit". Digits
    // stay.
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}
}

// A byte order mark settles the encoding. Without one the text is tried as UTF-8, and if that
// fails it is taken as Latin-1, which has a character for every byte and so cannot fail.
QString StatementText::decode(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // The decoder takes the byte order from the mark, so the mark is left in the bytes it is
        // given.
        QStringDecoder utf16(QStringConverter::Utf16);
        text = utf16(bytes);
    } else {
        // Stateless makes a character cut off at the end an error at once, instead of something
        // kept for a next call that never comes.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8(bytes);
        if (utf8.hasError())
            text = QString::fromLatin1(bytes);
    }
    // old Mac tools and some banks end a line with CR alone
    if (text.contains(QLatin1Char('\r'))) {
        // The pairs must go first: replacing single CRs before them would make two line breaks of
        // each, and the line numbers told to the user would be wrong.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return text;
}

// Three outcomes: an amount; a refusal in words, from Money::parse(); or neither, when the text
// does not look like an amount. The readers turn the last into their own message.
StatementAmount StatementText::parseAmount(const QString &text, QChar decimalMark)
{
    QString t = text.trimmed();
    bool negative = false;
    // Brackets mean a negative amount, as in bookkeeping. A minus inside them turns the sign back:
    // "(-5)" is read as 5.
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    // a currency sign before or after the number, and blanks inside it
    static const QRegularExpression currency(QStringLiteral("[$€£¥\\s\\x{00A0}\\x{202F}]|USD|EUR|GBP"));
    // One removal takes out every currency sign and blank, and the loop has to end there, since it
    // walks the string that has just changed.
    for (const QChar c : std::as_const(t))
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char('-')) {
            t.remove(currency); // only when there is more than a plain number
            break;
        }
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = negative != (t.front() == QLatin1Char('-'));
        t.remove(0, 1);
    } else if (t.endsWith(QLatin1Char('-'))) {
        // A minus after the number, "45.00-", counts as one before it.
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
    // The other mark of the two. Anything but a comma, null included, was taken as a decimal
    // point.
    const QChar group = point == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    QString written = negative ? QStringLiteral("-") : QString();
    // decimals is -1 until the decimal mark is met and counts the digits after it from then on;
    // digitsInGroup counts the digits since the last grouping mark.
    qsizetype digitsInGroup = 0, decimals = -1, digits = 0;
    bool grouped = false;
    // With a decimal comma "1.234,56" is written again as "1,234.56": the point after one digit
    // opens the groups, 234 is a full group when the comma comes, and 56 are the decimals.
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
            // The last group before the decimals must be full. A number without groups may have as
            // many digits as it likes.
            if (grouped && digitsInGroup != 3)
                return {};
            written += QLatin1Char('.');
            decimals = 0;
        } else if ((c == group || c == QLatin1Char('\'')) && decimals < 0) {
            // The first group has one to three digits and each later one exactly three, so
            // "1500.000" with a decimal comma is refused and not taken for a million and a half.
            if (grouped ? digitsInGroup != 3 : (digitsInGroup < 1 || digitsInGroup > 3))
                return {};
            written += QLatin1Char(',');
            grouped = true;
            digitsInGroup = 0;
        } else {
            // Anything else makes the text no amount: a letter, a second decimal mark, or a
            // grouping mark after the decimals.
            return {};
        }
    }
    // The last group is tested here when no decimals followed it. With a decimal point "12,50"
    // ends in a group of two and is refused, where leniency would read it as 1250. A text without
    // a digit, such as "-", is refused too.
    if ((grouped && decimals < 0 && digitsInGroup != 3) || digits == 0)
        return {};
    const ParsedMoney parsed = Money::parse(written, Money::Decimals::RoundMore);
    // The refusal comes from Money, for a text that has the form of an amount but that it does not
    // take.
    StatementAmount amount{parsed.money, parsed.error, QString()};
    if (parsed.rounded)
        amount.note = QStringLiteral("amount %1 rounded to %2").arg(written, parsed.money->text());
    return amount;
}

// Both readings go through parseAmount(), so the message shows exactly what an import with either
// mark would take; a reading that fails is named as such.
QString StatementText::bothReadings(const QString &amount)
{
    const auto read = [&](QChar mark) {
        const StatementAmount a = parseAmount(amount, mark);
        return a.money ? a.money->text() : QStringLiteral("not an amount");
    };
    return QStringLiteral("%1 is %2 or %3").arg(amount, read(QLatin1Char('.')), read(QLatin1Char(',')));
}

std::optional<QDate> StatementText::parseDate(const QString &text, DateOrder order)
{
    const auto date = dateOf(partsOf(text), order);
    if (!date || date->year() < kEarliestYear || date->year() > kLatestYear)
        return std::nullopt;
    return date;
}

// Counts how many dates fit each order and lets the file as a whole decide. Automatic is the
// answer only when every date fits both month first and day first and at least one means two
// different days.
DateOrder StatementText::orderOf(const QStringList &dates)
{
    int monthFirst = 0, dayFirst = 0, yearFirst = 0, both = 0, any = 0, dotted = 0;
    for (const QString &text : dates) {
        const DateParts p = partsOf(text);
        if (p.numbers.size() != 3 || p.month != 0) // a month's name fits every order
            continue;
        dotted += text.count(QLatin1Char('.')) == 2;
        const bool md = dateOf(p, DateOrder::MonthFirst).has_value();
        const bool dm = dateOf(p, DateOrder::DayFirst).has_value();
        // The length is asked for because dateOf() also reads "21-02-03" year first; two digits in
        // front are no proof of a year.
        const bool ym = dateOf(p, DateOrder::YearFirst).has_value() && p.lengths[0] > 2;
        if (!md && !dm && !ym)
            continue;
        // Only dates that fit some order are counted, so a broken one neither votes nor keeps the
        // others from being unanimous.
        ++any;
        monthFirst += md, dayFirst += dm, yearFirst += ym;
        // "03/03/2021" fits both orders but is the same day in both, so it leaves nothing to ask.
        both += md && dm && p.numbers[0] != p.numbers[1];
    }
    // No date tells: they name their months, cannot be read or are missing. Any order gives the
    // same result then.
    if (any == 0)
        return DateOrder::MonthFirst;
    if (yearFirst == any)
        return DateOrder::YearFirst;
    if (monthFirst == any && dayFirst == any) {
        if (both > 0 && dotted == any) // "03.02.2021": where dates are written with dots, the day comes first
            return DateOrder::DayFirst;
        // When no date means two days the order does not matter, and the user need not be asked.
        return both > 0 ? DateOrder::Automatic : DateOrder::MonthFirst;
    }
    // One day above 12 tips it: "05/01/2021" fits both orders and "13/01/2021" only day first,
    // which gives 2 to 1. A tie goes to month first.
    return dayFirst > monthFirst ? DateOrder::DayFirst : DateOrder::MonthFirst;
}

// Nothing is returned for a format that is not understood, which is different from Automatic, the
// answer to an empty text or "auto".
std::optional<DateOrder> StatementText::orderOfFormat(const QString &format)
{
    const QString f = format.trimmed().toLower();
    if (f.isEmpty() || f == QLatin1String("auto") || f == QLatin1String("automatic"))
        return DateOrder::Automatic;
    QString letters;
    // Each run of one letter becomes a single letter and everything else is dropped, so
    // "MM/dd/yyyy" and "M-d-yy" are both "mdy".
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

// Empty for Automatic, which has no format of its own; the messages that use this have a settled
// order by then.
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

// A line's fingerprint, for files whose lines carry no id of the bank's. All five values go into
// one call of arg(), which fills the places in one pass: a payee that holds "%1" is then not taken
// for a place to fill.
QString StatementText::digest(const StatementLine &line, int occurrence)
{
    // the amount with two decimals and no separators, as every earlier version wrote it: a file
    // imported before must be known again
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(line.date.toString(Qt::ISODate), line.amount.plainText(), line.payee.trimmed(),
                                 line.memo.trimmed(), QString::number(occurrence));
    return QStringLiteral("line:")
           + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
}

void StatementText::digestLines(QList<StatementLine> &lines)
{
    // How often each line has come so far. Two equal purchases on one day are numbered 1 and 2 and
    // get different ids, and the same file read again gives the same two.
    QHash<QString, int> seen;
    for (StatementLine &line : lines) {
        // A refused line gets no id and is not counted, as its date or amount may be missing.
        if (!line.refused.isEmpty())
            continue;
        // Number 0 serves only as the key for counting; the count is raised before it is used, so
        // no line gets this digest as its id.
        const QString key = digest(line, 0);
        line.bankId = digest(line, ++seen[key]);
    }
}

// --- which reader -------------------------------------------------------------------------

std::optional<Statement::Kind> StatementReader::kindOfName(const QString &name)
{
    // The name comes without a dot, as QFileInfo::suffix() gives it.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("ofx") || n == QLatin1String("qfx"))
        return Statement::Kind::Ofx;
    if (n == QLatin1String("qif"))
        return Statement::Kind::Qif;
    if (n == QLatin1String("csv"))
        return Statement::Kind::Csv;
    return std::nullopt;
}

// The ending of the name decides alone when it is a known one; the content is looked at only
// otherwise.
Statement::Kind StatementReader::detect(const QString &path)
{
    if (const auto kind = kindOfName(QFileInfo(path).suffix()))
        return *kind;
    QFile file(path);
    QByteArray start;
    // A file that does not open leaves the start empty and counts as CSV. If the cut at 4096 bytes
    // splits a UTF-8 character, decode() falls back to Latin-1, which leaves the ASCII marks
    // looked for below as they are.
    if (file.open(QIODevice::ReadOnly))
        start = file.read(4096);
    const QString text = StatementText::decode(start).trimmed();
    if (text.startsWith(QLatin1String("OFXHEADER"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("<OFX"), Qt::CaseInsensitive))
        return Statement::Kind::Ofx;
    if (text.startsWith(QLatin1String("!Type"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("!Account"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("!Option"), Qt::CaseInsensitive))
        return Statement::Kind::Qif;
    return Statement::Kind::Csv;
}

// --- QIF ----------------------------------------------------------------------------------

Statement StatementReader::readQif(const QString &path, DateOrder order, QChar decimalMark, const Progress &progress)
{
    // Three passes: the records are gathered as text, the date order and the decimal mark are
    // settled from all of them, and then each becomes a line. They cannot be merged, as the last
    // record may be the one that settles the order.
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

    // One transaction as written, up to its "^"; nothing is parsed yet.
    struct Record {
        int line = 0;
        QString date, amount, payee, memo;
        bool hasAmount = false, closed = false;
        bool inSplit = false; // after an S line, the lines are the split's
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
                // Sections of other types are skipped up to the next header, and their headers
                // kept for the notes.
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
        // A record begins with the first line that is not blank after a "^" or a header; that
        // line's number, counted from 1, is the one a refusal points to.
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
        } else if (code == QLatin1Char('S')) {
            current.inSplit = true;
        } else if (code == QLatin1Char('D') && !current.inSplit) {
            current.date = value;
        } else if (code == QLatin1Char('T') || (code == QLatin1Char('U') && !current.hasAmount)) {
            // T wins over U whichever comes first: U is taken only while there is no amount, and T
            // replaces what U left.
            current.amount = value;
            current.hasAmount = true;
        } else if (code == QLatin1Char('P')) {
            current.payee = value;
        } else if (code == QLatin1Char('M')) {
            current.memo = value;
        }
    }
    // A last record without its "^" is kept with closed still false, so it is shown as refused and
    // does not vanish.
    if (inRecord)
        records << current;
    // Checked before the records: without a !Type: header none could have been gathered, and the
    // reason is that this is not a QIF file, not that it is empty.
    if (!sawSection) {
        statement.failure =
            QStringLiteral("The file %1 is not a QIF file: it has no !Type:Bank or !Type:Cash section.").arg(fileName(path));
        return statement;
    }
    if (records.isEmpty()) {
        statement.failure = QStringLiteral("The file %1 holds no bank or cash transactions.").arg(fileName(path));
        return statement;
    }
    for (const QString &section : std::as_const(skippedSections))
        statement.notes
            << QStringLiteral("The section %1 was left out: only bank and cash transactions are imported.").arg(section);

    QStringList dates;
    for (const Record &r : records)
        if (!r.date.isEmpty())
            dates << r.date;
    order = orderOfDates(statement, dates, order);
    // Ambiguous dates stop a QIF file with no lines read, while readCsv() goes on month first;
    // datesAmbiguous is set in both.
    if (order == DateOrder::Automatic) {
        statement.datesAmbiguous = true;
        statement.failure = QStringLiteral("The dates of %1 can be read month first (MM/dd/yyyy) or day first "
                                           "(dd/MM/yyyy): say which.")
                                .arg(fileName(path));
        return statement;
    }
    statement.dateOrder = order;

    QStringList amounts;
    // A record without an amount adds an empty text, which fits none of the patterns and so has no
    // say.
    for (const Record &r : records)
        amounts << r.amount;
    // False, because QIF has no column names whose language could speak for a decimal comma.
    decimalMark = decimalMarkOf(statement, path, decimalMark, amounts, dates, false);
    if (decimalMark.isNull())
        return statement;
    for (const Record &r : records) {
        // Every pass adds one line, refused or not, so the size of the list is the number of
        // records done; the first call comes with 0.
        if (progress && statement.lines.size() % 5000 == 0)
            progress(int(statement.lines.size()), int(records.size()));
        StatementLine line;
        line.lineNumber = r.line;
        // Without a P line the memo stands in as the payee; the line is refused for want of a
        // payee only when both are blank.
        line.payee = r.payee.isEmpty() ? r.memo : r.payee;
        line.memo = r.memo;
        const auto date = StatementText::parseDate(r.date, order);
        const auto amount = StatementText::parseAmount(r.amount, decimalMark);
        // The first reason that fits is the one told. An unclosed record comes first, since its
        // other faults may only follow from the cut; Money's own refusal comes before the general
        // "not an amount", which would hide it.
        if (!r.closed)
            line.refused = QStringLiteral("the transaction is not closed with ^ (the file may be cut short)");
        else if (r.date.isEmpty())
            line.refused = QStringLiteral("no date (a D line)");
        else if (!date)
            line.refused = QStringLiteral("'%1' is not a date in the range %2 to %3 (%4)")
                               .arg(shown(r.date))
                               .arg(kEarliestYear)
                               .arg(kLatestYear)
                               .arg(StatementText::formatOf(order));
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
    // Only after the loop, in the order of the file: the ids of equal lines depend on how many
    // came before.
    StatementText::digestLines(statement.lines);
    return statement;
}

// --- CSV ----------------------------------------------------------------------------------

namespace {
struct CsvRecord {
    // Where the record begins; a quoted field with line breaks can make it span several lines.
    int line = 0;
    QStringList fields;
    bool unclosedQuote = false;
};

// The most frequent separator of the first line that has two of one (three columns or more): a
// bank's own lines above the table ("Account statement") may have none.
QChar separatorOf(const QString &text)
{
    // Kept from line to line: a file of two columns never reaches two separators and ends with the
    // best single one. "Account;123" sets 1, and "Date;Payee;Amount" then reaches 2 and ends the
    // search.
    int best = 0;
    QChar chosen = QLatin1Char(',');
    const QStringList lines = text.left(8192).split(QLatin1Char('\n')).mid(0, 20);
    for (const QString &line : lines) {
        for (const QChar c : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char('|')}) {
            int n = 0;
            bool quoted = false;
            for (const QChar ch : line) {
                // A doubled quote flips this twice and so changes nothing.
                if (ch == QLatin1Char('"'))
                    quoted = !quoted;
                else if (ch == c && !quoted)
                    ++n;
            }
            // Only a higher count wins, so a tie goes to the separator named first in the list:
            // comma, semicolon, tab, bar.
            if (n > best)
                best = n, chosen = c;
        }
        if (best >= 2)
            break;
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
    // any tells whether the record holds something: a separator, a quote or a character that is
    // not blank. ";;" is thus a record of three empty fields, while a line of blanks is none.
    bool quoted = false, wasQuoted = false, any = false;
    auto endField = [&] {
        // Blanks inside quotes belong to the field; around a plain one they do not.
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
                // Two quotes inside a quoted field stand for one; the second is skipped so that it
                // does not close the field.
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Breaks inside a quoted field count too, or the numbers of all later records
                // would be too low.
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a field only when nothing but blanks came before it; in the middle of a
        // field, as in 5" PIPE, it is an ordinary character.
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
    // The text ended inside quotes, and the last field may have swallowed many lines. The record
    // is kept and marked, so that readCsv() refuses it.
    if (quoted) {
        record.unclosedQuote = true;
        any = true;
    }
    // For a last line without a line break. If the text ended with one, any is false and nothing
    // is added.
    endRecord(line);
    return records;
}

// If the file cannot be read the text is empty and the failure set; the two together tell this
// from an empty file.
QString csvText(const QString &path, QString *failure)
{
    return StatementText::decode(contents(path, failure));
}
}

QString csvColumnKey(CsvColumn column)
{
    // Indexed by the column's number, so the order must be that of CsvColumn; the lists of names
    // and firstNotEnglish below depend on the same order.
    static const char *const keys[kCsvColumns] = {"date", "payee", "memo", "amount", "debit", "credit", "indicator"};
    return QString::fromLatin1(keys[int(column)]);
}

QString csvColumnCaption(CsvColumn column)
{
    const QString key = csvColumnKey(column);
    return key.left(1).toUpper() + key.mid(1);
}

namespace {
// The names banks give each kind of column, folded, the likeliest first: English, German, French,
// Spanish, Portuguese, Italian and Dutch.
const std::array<QStringList, kCsvColumns> &columnNamesOfBanks()
{
    // The order within a list carries meaning twice. columnsNamed() takes the earlier name first,
    // and namedInCommaLanguage() takes every name from firstNotEnglish onwards as not English, so
    // a new English name must go before that one and others after it. Names must be written as
    // folded() leaves them.
    static const std::array<QStringList, kCsvColumns> names{
        QStringList{"date",           "transactiondate", "posteddate",    "postingdate",    "bookingdate",
                    "transdate",      "completeddate",   "created",       "createdat",      "starteddate",
                    "valuedate",      "buchungstag",     "buchungsdatum", "datum",          "valuta",
                    "valutadatum",    "wertstellung",    "dateoperation", "datedoperation", "datedeloperation",
                    "datecomptable",  "datedevaleur",    "datevaleur",    "fecha",          "fechaoperacion",
                    "fechacontable",  "fechavalor",      "data",          "datalancamento", "datamovimento",
                    "dataoperazione", "datacontabile",   "datavaluta",    "boekdatum",      "transactiedatum",
                    "rentedatum"},
        QStringList{"payee",
                    "payeename",
                    "name",
                    "merchant",
                    "merchantname",
                    "partnername",
                    "counterparty",
                    "beneficiary",
                    "recipient",
                    "vendor",
                    "description",
                    "transactiondescription",
                    "empfanger",
                    "zahlungsempfanger",
                    "empfangerzahlungspflichtiger",
                    "beguenstigterzahlungspflichtiger",
                    "begunstigterzahlungspflichtiger",
                    "auftraggeberbegunstigter",
                    "auftraggeberbeguenstigter",
                    "auftraggeberempfanger",
                    "auftraggeber",
                    "zahlungspflichtigerempfanger",
                    "beneficiaire",
                    "libelle",
                    "libelleoperation",
                    "beneficiario",
                    "concepto",
                    "descripcion",
                    "descricao",
                    "historico",
                    "descrizione",
                    "controparte",
                    "naam",
                    "naamomschrijving",
                    "naamtegenpartij",
                    "tegenpartij",
                    "omschrijving"},
        QStringList{"memo", "notes", "note", "details", "transactiondetails", "reference", "paymentreference", "reason",
                    "purpose", "remarks", "verwendungszweck", "buchungstext", "referencia", "observaciones", "observacoes",
                    "notas", "causale", "mededelingen", "omschrijving1"},
        QStringList{"amount", "transactionamount", "value", "sum", "betrag", "umsatz", "montant", "montantoperation",
                    "montantdeloperation", "importe", "valor", "importo", "bedrag"},
        QStringList{"debit", "debits", "debitamount", "withdrawal", "withdrawals", "withdrawalamount", "moneyout", "paidout",
                    "outflow", "soll", "debito", "cargo", "cargos", "addebiti", "addebito", "uscite", "dare"},
        QStringList{"credit", "credits", "creditamount", "deposit", "deposits", "depositamount", "moneyin", "paidin", "inflow",
                    "haben", "credito", "abono", "abonos", "accrediti", "accredito", "entrate", "avere"},
        QStringList{"debitcredit", "creditdebit", "creditdebitindicator", "debitcreditindicator", "dc", "cd", "drcr", "crdr",
                    "indicator", "sollhaben", "sh", "afbij"},
    };
    return names;
}

// A column's name without what follows in brackets: "Amount (USD)", "Betrag (EUR)".
// "Débit euros", "Betrag in EUR".
QString foldedName(const QString &name)
{
    QString n = name;
    // A bracket at the very start is kept, since cutting there would leave no name.
    if (const qsizetype open = n.indexOf(QLatin1Char('(')); open > 0)
        n.truncate(open);
    // A blank must stand before the currency, so a column named just "EUR" keeps its name, while
    // "Betrag in EUR" becomes "Betrag".
    static const QRegularExpression currency(QStringLiteral("\\s+(in\\s+)?(eur|euros?|usd|gbp|chf|€|\\$)\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    n.remove(currency);
    return folded(n);
}

// Whether a column is named in one of the banks' languages other than English, all of which write a
// decimal comma: "Betrag", "Montant", "Importe".
bool namedInCommaLanguage(const QStringList &header)
{
    // For each kind of column, where the names of columnNamesOfBanks() stop being English. Each
    // must be present in its list: for a missing one indexOf() gives -1, and every English name
    // would pass as foreign.
    static const char *const firstNotEnglish[kCsvColumns] = {"buchungstag", "empfanger", "verwendungszweck", "betrag",
                                                             "soll",        "haben",     "sollhaben"};
    for (const QString &name : header)
        for (int meaning = 0; meaning < kCsvColumns; ++meaning) {
            const QStringList &names = columnNamesOfBanks()[meaning];
            const qsizetype at = names.indexOf(foldedName(name));
            // One such column is enough. "Betrag" is at 4, the boundary itself, and says yes;
            // "Débit" folds to the English "debit" and says nothing.
            if (at >= 0 && at >= names.indexOf(QLatin1String(firstNotEnglish[meaning])))
                return true;
        }
    return false;
}
}

QStringList StatementReader::columnNames(const QStringList &header, int width)
{
    QStringList names;
    // A column that has no name, or lies beyond the header, is called by its place counted from 1:
    // "Column 3" for index 2.
    for (int c = 0; c < width; ++c)
        names << (c < header.size() && !header[c].trimmed().isEmpty() ? header[c].trimmed()
                                                                      : QStringLiteral("Column %1").arg(c + 1));
    return names;
}

std::array<int, kCsvColumns> StatementReader::columnsNamed(const QStringList &header, const QList<QStringList> &rows)
{
    // For each kind of column its index in the header, or -1 when there is none.
    std::array<int, kCsvColumns> columns;
    columns.fill(-1);
    QStringList names;
    for (const QString &name : header)
        names << foldedName(name);
    const auto holdsText = [&](int column) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const QStringList &row) { return !row.value(column).trimmed().isEmpty(); });
    };
    // a column named only "Type" is the indicator when every value of it says debit or credit
    const auto indicates = [&](int column) {
        // Blank values are allowed, but one value that says neither rules the column out: "Type"
        // with "debit" and "credit" is an indicator, with "Card payment" it is not.
        return holdsText(column) && std::all_of(rows.begin(), rows.end(), [&](const QStringList &row) {
                   const QString value = row.value(column).trimmed();
                   return value.isEmpty() || directionOf(value) != 0;
               });
    };
    // A name lower in the list wins over a likelier one whose column is empty: if "Date" holds
    // nothing and "Posted Date" does, the latter is taken. Without rows, as headerIndex() calls
    // this, the names alone decide.
    for (int meaning = 0; meaning < kCsvColumns; ++meaning) {
        int firstNamed = -1;
        for (const QString &name : columnNamesOfBanks()[meaning]) {
            const int at = int(names.indexOf(name));
            if (at < 0)
                continue;
            if (firstNamed < 0)
                firstNamed = at;
            if (holdsText(at)) {
                columns[meaning] = at;
                break;
            }
        }
        // All the named columns are empty: the likeliest is still taken, so that the column counts
        // as found and its lines are refused one by one.
        if (columns[meaning] < 0)
            columns[meaning] = firstNamed;
    }
    // A reference, so setting it fills the array; it also ends the search, as the loop asks each
    // time whether it is still below 0.
    int &indicator = columns[int(CsvColumn::Indicator)];
    for (const char *name : {"type", "transactiontype", "transaction"})
        if (const int at = int(names.indexOf(QLatin1String(name))); indicator < 0 && at >= 0 && indicates(at))
            indicator = at;
    return columns;
}

QList<QStringList> StatementReader::csvRows(const QString &path, const CsvOptions &options, int rows, QChar *separator)
{
    // The reason for a file that cannot be read is dropped here: the caller gets no rows, and
    // readCsv() is what tells why.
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

int StatementReader::headerIndex(const QList<QStringList> &rows)
{
    // The first row that names a date and some kind of amount. No rows of data are given to
    // columnsNamed(), as a header is known by its names alone. If none fits, the first row counts
    // as the header.
    for (int i = 0; i < std::min<int>(int(rows.size()), 30); ++i) {
        const auto columns = columnsNamed(rows[i], {});
        const auto named = [&](CsvColumn c) { return columns[int(c)] >= 0; };
        if (named(CsvColumn::Date) && (named(CsvColumn::Amount) || named(CsvColumn::Debit) || named(CsvColumn::Credit)))
            return i;
    }
    return 0;
}

StatementReader::CsvTable StatementReader::csvTable(const QString &path, const CsvOptions &options, int rows, QChar *separator)
{
    constexpr int kBankLines = 30; // at most this many lines of the bank's own above the table
    // The header may stand as low as index 29, so this many more are read that the rows asked for
    // are still there after it.
    QList<QStringList> read = csvRows(path, options, rows + kBankLines + 1, separator);
    CsvTable table;
    if (options.headerRow && !read.isEmpty()) {
        table.headerAt = headerIndex(read);
        table.header = read[table.headerAt];
        read = read.mid(table.headerAt + 1);
    }
    table.rows = read.mid(0, rows);
    // Rows can be wider than the header; the first eight are looked at so that their further
    // columns get a name and can be chosen.
    int width = int(table.header.size());
    for (const QStringList &row : read.mid(0, 8))
        width = std::max(width, int(row.size()));
    table.names = columnNames(table.header, width);
    return table;
}

namespace {
// Whether an indicator says money out (-1) or in (1); 0 when it says neither.
int directionOf(const QString &indicator)
{
    // Both lists hold words as folded() leaves them, so "D.", "Débit" and "DEBIT" all match.
    static const QStringList out{"d",    "dr", "db",  "debit",      "debito", "debet", "s",
                                 "soll", "af", "out", "withdrawal", "charge", "cargo"};
    static const QStringList in{"c", "cr", "credit", "credito", "h", "haben", "bij", "in", "deposit", "abono"};
    const QString t = indicator.trimmed();
    // The signs are tested before folding, which would drop them and leave an empty word.
    if (t == QLatin1String("-"))
        return -1;
    if (t == QLatin1String("+"))
        return 1;
    const QString word = folded(t);
    return out.contains(word) ? -1 : in.contains(word) ? 1 : 0;
}

// The amount of a CSV line, with the sign of money out negative, and the text that was not an
// amount when one was not.
StatementAmount csvAmount(const QStringList &f, const CsvOptions &columns, QChar decimalMark, QString *badAmount)
{
    auto field = [&](CsvColumn c) { return columns.column(c) >= 0 ? f.value(columns.column(c)).trimmed() : QString(); };
    // An amount column settles it alone; debit and credit columns are not read beside it.
    if (columns.column(CsvColumn::Amount) >= 0) {
        const QString text = field(CsvColumn::Amount);
        StatementAmount amount = StatementText::parseAmount(text, decimalMark);
        if (!amount.money) {
            *badAmount = text;
            return amount;
        }
        const QString indicator = field(CsvColumn::Indicator);
        // The indicator decides the sign whatever the number has: "45.00" with "D" is -45.00, and
        // "-45.00" with "C" is 45.00. A word that says neither refuses the line, since a guess
        // could turn money in into money out.
        if (!indicator.isEmpty()) {
            const int direction = directionOf(indicator);
            if (direction == 0)
                return {std::nullopt, QStringLiteral("'%1' says neither debit nor credit").arg(shown(indicator)), QString()};
            amount.money = direction < 0 ? -amount.money->abs() : amount.money->abs();
        } else if (columns.moneyOutPositive) {
            // Used only for a line without an indicator, for banks that write money out without a
            // minus.
            amount.money = -*amount.money;
        }
        return amount;
    }
    const QString debit = field(CsvColumn::Debit), credit = field(CsvColumn::Credit);
    // Stands in for the empty side, so that it counts as nothing in the difference and not as an
    // amount that failed.
    const StatementAmount none{Money(), QString(), QString()};
    StatementAmount out = debit.isEmpty() ? none : StatementText::parseAmount(debit, decimalMark);
    StatementAmount in = credit.isEmpty() ? none : StatementText::parseAmount(credit, decimalMark);
    if (!out.money) {
        *badAmount = debit;
        return out;
    }
    if (!in.money) {
        *badAmount = credit;
        return in;
    }
    // Neither side filled: no amount, no refusal and no bad text, which readCsv() tells as "no
    // amount". A zero here would be imported as a real one.
    if (debit.isEmpty() && credit.isEmpty())
        return {};
    // Empty notes are removed before joining, or a lone "; " would be left as the note.
    QStringList notes{out.note, in.note};
    notes.removeAll(QString());
    // The signs the bank wrote are ignored, as some write debits with a minus: debit "45.00" or
    // "-45.00" with an empty credit gives -45.00. With both filled, credit 100 and debit 30 give
    // 70.
    return {in.money->abs() - out.money->abs(), QString(), notes.join(QStringLiteral("; "))};
}

// What the reader took each column for, for the user to check: Date "Buchungstag", Amount "Betrag".
QString columnsRead(const CsvOptions &columns, const QStringList &names)
{
    QStringList read;
    for (int c = 0; c < kCsvColumns; ++c)
        if (columns.columns[c] >= 0)
            read << QStringLiteral("%1 \"%2\"").arg(csvColumnCaption(CsvColumn(c)), names.value(columns.columns[c]));
    return QStringLiteral("The columns read: %1.").arg(read.join(QStringLiteral(", ")));
}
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
    QStringList header;
    if (options.headerRow && !records.isEmpty()) {
        QList<QStringList> top;
        for (qsizetype i = 0; i < std::min<qsizetype>(records.size(), 30); ++i)
            top << records[i].fields;
        // The lines above are removed before the header is taken. headerIndex() gives an index
        // within top, so a record is always left for takeFirst() below.
        if (const int above = headerIndex(top); above > 0) {
            records.remove(0, above);
            statement.notes << QStringLiteral("The first %1 of the file, above the columns' names, %2 left out.")
                                   .arg(above == 1 ? QStringLiteral("line") : QStringLiteral("%1 lines").arg(above),
                                        above == 1 ? QStringLiteral("was") : QStringLiteral("were"));
        }
        header = records.takeFirst().fields;
        width = int(header.size());
        // Otherwise the caller's columns stay as given, and the header serves only for names and
        // width. The first 200 rows show which of several named columns is filled.
        if (options.columnsFromHeader) {
            QList<QStringList> rows;
            for (qsizetype i = 0; i < std::min<qsizetype>(records.size(), 200); ++i)
                rows << records[i].fields;
            columns.columns = columnsNamed(header, rows);
        }
    }
    // Told before the checks below, so that the user sees what was recognised also when the date
    // or the amount is missing.
    if (!records.isEmpty())
        statement.notes << columnsRead(columns, columnNames(header, std::max(width, int(records.first().fields.size()))));
    const auto column = [&](CsvColumn c) { return columns.column(c); };
    // Only a date and some form of amount are needed for the file; without a payee column the
    // lines are refused one by one.
    if (column(CsvColumn::Date) < 0
        || (column(CsvColumn::Amount) < 0 && column(CsvColumn::Debit) < 0 && column(CsvColumn::Credit) < 0)) {
        const QString missing = column(CsvColumn::Date) < 0 ? QStringLiteral("Date") : QStringLiteral("Amount");
        const QString say = QStringLiteral("say which columns hold them (in the window's column lists, or with "
                                           "--date-column, --amount-column and the like)");
        statement.failure = options.headerRow
                                ? QStringLiteral("The file %1 has no %2 column: its first line must name the columns "
                                                 "Date, Payee, Memo and Amount (or Debit and Credit), or %3.")
                                      .arg(fileName(path), missing, say)
                                : QStringLiteral("No %2 column of the file %1 was chosen: %3.").arg(fileName(path), missing, say);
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
        dates << r.fields.value(column(CsvColumn::Date));
    DateOrder order = orderOfDates(statement, dates, options.dateOrder);
    // The file is read all the same, month first, with datesAmbiguous set to say that the order is
    // a guess.
    if (order == DateOrder::Automatic) {
        statement.datesAmbiguous = true; // read month first until the user says
        order = DateOrder::MonthFirst;
    }
    statement.dateOrder = order;

    QStringList amounts;
    for (const CsvRecord &r : std::as_const(records))
        for (CsvColumn c : {CsvColumn::Amount, CsvColumn::Debit, CsvColumn::Credit})
            if (column(c) >= 0)
                amounts << r.fields.value(column(c));
    const QChar decimalMark = decimalMarkOf(statement, path, options.decimalMark, amounts, dates, namedInCommaLanguage(header));
    if (decimalMark.isNull())
        return statement;

    // One more than the highest index in use, as unused columns are -1: with columns 0, 1 and 3 a
    // row needs four fields. A row that lacks only later, unused fields is accepted.
    const int needed = *std::max_element(columns.columns.begin(), columns.columns.end()) + 1;
    statement.lines.reserve(records.size());
    for (const CsvRecord &r : std::as_const(records)) {
        if (progress && statement.lines.size() % 5000 == 0)
            progress(int(statement.lines.size()), int(records.size()));
        StatementLine line;
        line.lineNumber = r.line;
        const QStringList &f = r.fields;
        auto field = [&](CsvColumn c) { return column(c) >= 0 ? f.value(column(c)).trimmed() : QString(); };
        line.payee = field(CsvColumn::Payee);
        line.memo = field(CsvColumn::Memo);
        if (line.payee.isEmpty())
            line.payee = line.memo;
        QString badAmount;
        // The amount and the date are parsed before any refusal is chosen, because keep() stores
        // what could be read of a refused line too.
        const StatementAmount amount = csvAmount(f, columns, decimalMark, &badAmount);
        const QString dateText = field(CsvColumn::Date);
        const auto date = StatementText::parseDate(dateText, order);
        // The first reason that fits is told. With a header, a row of a single field is taken for
        // the bank's own text, such as a closing remark, and described so; without one it is
        // merely short.
        if (r.unclosedQuote)
            line.refused = QStringLiteral("a quoted field is not closed (the file may be cut short)");
        else if (f.size() < needed && !(width > 0 && f.size() == 1))
            line.refused = QStringLiteral("it has %1 fields where %2 are needed").arg(f.size()).arg(needed);
        else if (f.size() < needed)
            line.refused = QStringLiteral("it is not a line of the table (%1 field)").arg(f.size());
        else if (dateText.isEmpty())
            line.refused = QStringLiteral("no date");
        else if (!date)
            line.refused = QStringLiteral("'%1' is not a date in the range %2 to %3 (%4)")
                               .arg(shown(dateText))
                               .arg(kEarliestYear)
                               .arg(kLatestYear)
                               .arg(StatementText::formatOf(order));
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
