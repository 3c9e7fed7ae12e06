// A bank's payee text made into a vendor's name. Around the merchant's name banks and card
// networks write what their own systems need: the card and terminal, the day and time of the
// purchase, how it was paid, the processor that took it. The name is what is left; where nothing
// of a name is left, the text stays as the bank wrote it, for a guess would name the wrong vendor.
//
// Every statement line is cleaned and held against a few entries, so the work is done on views of
// the text, word by word, without regular expressions but for the rare cheque.
#include "import/Payees.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QStringView>
#include <algorithm>

namespace {
// A word of the payee; the part after a "*" ("SQ *COFFEE", "AMAZON.COM*2K4L93") is a word of its own.
struct Word {
    QStringView text;
    bool starred = false;   // stood right after a "*"
    bool starAfter = false; // a "*" right after it ("TST* JOES DINER")
    bool dropped = false;
};

// How a bank says a line was paid, word by word, compared without case; a longer phrase before the
// shorter one it begins with.
const QList<QStringList> &noisePhrases()
{
    static const QList<QStringList> phrases{{"PURCHASE", "AUTHORIZED", "ON"},
                                            {"DEBIT", "CARD", "PURCHASE"},
                                            {"CHECK", "CARD", "PURCHASE"},
                                            {"CARD", "PURCHASE"},
                                            {"POS", "PURCHASE"},
                                            {"POS", "DEBIT"},
                                            {"POS"},
                                            {"ACH", "DEBIT"},
                                            {"ACH", "CREDIT"},
                                            {"CHECKCARD"}};
    return phrases;
}

// Payment processors that write the merchant after a "*": "SQ *COFFEE BAR", "TST* JOES DINER".
bool isProcessor(QStringView word)
{
    for (const char *processor : {"SQ", "TST", "PAYPAL"})
        if (word.compare(QLatin1StringView(processor), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<Word> wordsOf(QStringView text)
{
    QList<Word> words;
    for (const QStringView spaced : text.tokenize(u' ', Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        for (qsizetype star = spaced.indexOf(u'*'); start <= spaced.size(); star = spaced.indexOf(u'*', start)) {
            const qsizetype end = star < 0 ? spaced.size() : star;
            if (end > start)
                words << Word{spaced.sliced(start, end - start), start > 0, star >= 0};
            start = end + 1;
        }
    }
    return words;
}

// The phrase of noisePhrases() that begins at words[at], as a count of words; 0 for none.
int noiseAt(const QList<Word> &words, qsizetype at)
{
    for (const QStringList &phrase : noisePhrases()) {
        if (at + phrase.size() > words.size())
            continue;
        qsizetype i = 0;
        while (i < phrase.size() && !words[at + i].starred && words[at + i].text.compare(phrase[i], Qt::CaseInsensitive) == 0)
            ++i;
        if (i == phrase.size())
            return int(phrase.size());
    }
    return 0;
}

int digitsIn(QStringView word)
{
    return int(std::count_if(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }));
}

bool hasLetter(QStringView word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
}

bool isTime(QStringView word)
{
    return word.contains(u':') && digitsIn(word) >= 3;
}

// A card or terminal number, a reference, a date, a time or a telephone number: "#1234",
// "XXXX1234", "*4471", "S386060573849472", "03/01", "03-01-2026", "12:45", "402-935-7733". A number
// of one to three digits ("PIER 1", "76") may be a name's.
bool isNumberLike(const Word &word)
{
    const QStringView t = word.text;
    const int digits = digitsIn(t);
    if (digits == 0)
        return false;
    if (word.starred || t.startsWith(u'#'))
        return true;
    int run = 0;
    for (const QChar c : t) {
        run = c.isDigit() ? run + 1 : 0;
        if (run >= 6)
            return true;
    }
    const auto masked = std::find_if(t.begin(), t.end(), [](QChar c) { return c != u'X' && c != u'x'; });
    if (masked - t.begin() >= 2 && std::all_of(masked, t.end(), [](QChar c) { return c.isDigit(); }))
        return true;
    static const QStringView separators = u"-/.:";
    bool separated = false;
    for (const QChar c : t) {
        if (separators.contains(c))
            separated = true;
        else if (!c.isDigit())
            return false;
    }
    return digits >= 4 || (separated && digits >= 2);
}

bool isPunctuation(QStringView word)
{
    static const QStringView marks = u"-/#:.,;_|";
    return std::all_of(word.begin(), word.end(), [](QChar c) { return marks.contains(c); });
}

// The name the words leave, or empty when no word of a name is left.
QString nameOf(QList<Word> &words)
{
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (const int noise = noiseAt(words, i)) {
            for (int k = 0; k < noise; ++k)
                words[i + k].dropped = true;
            i += noise - 1;
        }
    }
    bool afterTime = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        Word &w = words[i];
        const bool meridiem = w.text.compare(u"AM", Qt::CaseInsensitive) == 0 || w.text.compare(u"PM", Qt::CaseInsensitive) == 0;
        w.dropped = w.dropped || isNumberLike(w) || isPunctuation(w.text) || (afterTime && meridiem)
                    || (isProcessor(w.text) && (w.starAfter || (i + 1 < words.size() && words[i + 1].starred)));
        afterTime = isNumberLike(w) && isTime(w.text);
    }
    // "CARD 4471": the card's name goes with its number
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        if (words[i].text.compare(u"CARD", Qt::CaseInsensitive) == 0 && isNumberLike(words[i + 1]))
            words[i].dropped = true;
    QString name;
    bool named = false;
    for (const Word &w : std::as_const(words)) {
        if (w.dropped)
            continue;
        if (!name.isEmpty())
            name += u' ';
        name += w.text;
        named = named || hasLetter(w.text);
    }
    return named ? name : QString();
}

// The case, accents, apostrophes and blanks of a name folded: what two wordings of one name share
// ("Joe's Café", "JOES CAFE").
QString folded(const QString &name)
{
    QString text = name.toCaseFolded();
    text.removeIf([](QChar c) { return c == u'\'' || c == u'\u2019'; });
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0x7F; })) {
        text = text.normalized(QString::NormalizationForm_D);
        text.removeIf([](QChar c) { return c.isMark(); });
    }
    return text; // blanks made one already: the name is its words joined by one blank
}

// The words of a key, without the signs between them ("acme grocery inc." is acme, grocery, inc).
QList<QStringView> keyWords(const QString &key)
{
    QList<QStringView> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= key.size(); ++i) {
        const bool inWord = i < key.size() && key[i].isLetterOrNumber();
        if (inWord && start < 0)
            start = i;
        else if (!inWord && start >= 0) {
            words << QStringView(key).sliced(start, i - start);
            start = -1;
        }
    }
    return words;
}

// The first word that names the payee: four letters or more, and not one that any bank's text has.
QStringView firstSignificant(const QList<QStringView> &words)
{
    static const QStringList common{"bank",       "card",    "payment",    "transfer", "online",  "debit",   "credit",
                                    "purchase",   "deposit", "withdrawal", "from",     "with",    "your",    "mobile",
                                    "electronic", "direct",  "recurring",  "autopay",  "service", "services"};
    for (const QStringView word : words) {
        const auto letters = std::count_if(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
        if (letters >= 4 && !common.contains(word))
            return word;
    }
    return {};
}
}

Payees::Cleaned Payees::clean(const QString &payee)
{
    const QString text = payee.simplified();
    Cleaned cleaned;
    QStringView rest = text;
    if (text.startsWith(u'C', Qt::CaseInsensitive)) {
        static const QRegularExpression cheque(
            QStringLiteral("^(?:CHECK|CHEQUE|CHK|CHQ)(?:\\s*(?:NO\\.?|NR\\.?|NUMBER))?\\s*#?\\s*(\\d{1,12})(?!\\S)\\s*"),
            QRegularExpression::CaseInsensitiveOption);
        if (const QRegularExpressionMatch m = cheque.match(text); m.hasMatch()) {
            cleaned.checkNumber = m.captured(1);
            rest = QStringView(text).sliced(m.capturedEnd());
        }
    }
    QList<Word> words = wordsOf(rest);
    cleaned.name = nameOf(words);
    // a cheque whose text names no payee leaves the name to the caller; any other text stays a name
    if (cleaned.name.isEmpty() && cleaned.checkNumber.isEmpty())
        cleaned.name = text;
    return cleaned;
}

QString Payees::key(const QString &payee)
{
    return folded(clean(payee).name);
}

bool Payees::keysAlike(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QList<QStringView> x = keyWords(a), y = keyWords(b);
    if (x.isEmpty() || y.isEmpty())
        return true;
    const qsizetype shorter = std::min(x.size(), y.size());
    if (std::equal(x.begin(), x.begin() + shorter, y.begin()))
        return true;
    const QStringView first = firstSignificant(x);
    return !first.isEmpty() && first == firstSignificant(y);
}

bool Payees::alike(const QString &a, const QString &b)
{
    return a == b || keysAlike(key(a), key(b));
}
