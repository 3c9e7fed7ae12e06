// OFX 1.x (SGML) and 2.x (XML) statements through libofx.
//
// libofx's own parse time grows with the square of the number of transactions in one file (a
// 100,000-transaction statement takes minutes), so a large file is handed to it in pieces: each
// piece is the file with all but a run of a few thousand <STMTTRN> aggregates left out, which is
// still a whole statement to libofx. A light scan of the file's own text also gives each
// transaction its line number, the amount and date exactly as written (libofx reads "1,234.50"
// as 1.234, moves dates to the local time zone and dates a line without one 01/01/1970), its
// name and memo in the file's own encoding (libofx believes a CHARSET:1252 header over UTF-8
// bytes), and finds transactions libofx drops. Trades of an investment statement are counted and
// left out; its bank lines (<INVBANKTRAN>) are read as any other.
#include "import/Statement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cctype>
#include <libofx/libofx.h>
#include <unistd.h>

namespace {
constexpr int kPiece = 2000; // transactions per libofx pass

struct Block {
    qsizetype start = 0, end = 0; // bytes of <STMTTRN> ... </STMTTRN>
    int line = 0;
    bool closed = false;
    QByteArray date, amount, fitid, name, memo, checkNumber, type;
};

struct Found {
    QString account, fitid, payee, memo, checkNumber;
    bool hasAmount = false, hasDate = false;
    double amount = 0;
    time_t posted = 0;
    QDate date() const { return QDateTime::fromSecsSinceEpoch(qint64(posted)).date(); }
};

// Where a tag stands inside [from, to), or -1: only inside, so that a tag missing from every block
// does not send each search to the file's end.
qsizetype find(const QByteArray &upper, const QByteArray &tag, qsizetype from, qsizetype to)
{
    const qsizetype found = QByteArrayView(upper).sliced(from, to - from).indexOf(tag);
    return found < 0 ? -1 : from + found;
}

// The value of a leaf element inside [from, to): the text after <TAG> up to the next tag or line end.
QByteArray leaf(const QByteArray &data, const QByteArray &upper, const QByteArray &tag, qsizetype from, qsizetype to)
{
    const qsizetype at = find(upper, tag, from, to);
    if (at < 0)
        return {};
    qsizetype i = at + tag.size();
    qsizetype j = i;
    while (j < to && data[j] != '<' && data[j] != '\n' && data[j] != '\r')
        ++j;
    return data.mid(i, j - i).trimmed();
}

// Where a transaction without its </STMTTRN> ends: at the next one's start, or before that at the
// closing tag of an element it did not open (the list holding it), so that the rest of the
// statement stays outside it and a pass that leaves it out still reads a whole statement.
qsizetype unclosedEnd(const QByteArray &upper, qsizetype from, qsizetype next)
{
    const qsizetype limit = next < 0 ? upper.size() : next;
    for (qsizetype at = upper.indexOf("</", from); at >= 0 && at < limit; at = upper.indexOf("</", at + 2)) {
        const qsizetype shut = upper.indexOf('>', at);
        if (shut < 0 || shut >= limit)
            break;
        const QByteArray opening = '<' + upper.mid(at + 2, shut - at - 2) + '>';
        if (QByteArrayView(upper).sliced(from, at - from).indexOf(opening) < 0)
            return at;
    }
    return limit;
}

QList<Block> blocksOf(const QByteArray &data, const QByteArray &upper)
{
    QList<Block> blocks;
    static const QByteArray open("<STMTTRN>"), close("</STMTTRN>");
    qsizetype pos = 0, counted = 0;
    int line = 1;
    const char lineEnd = data.contains('\n') ? '\n' : '\r'; // old Mac tools end lines with CR alone
    for (;;) {
        const qsizetype at = upper.indexOf(open, pos);
        if (at < 0)
            break;
        line += int(std::count(data.constBegin() + counted, data.constBegin() + at, lineEnd));
        counted = at;
        Block b;
        b.start = at;
        b.line = line;
        const qsizetype next = upper.indexOf(open, at + open.size());
        const qsizetype shut = upper.indexOf(close, at + open.size());
        b.closed = shut >= 0 && (next < 0 || shut < next);
        b.end = b.closed ? shut + close.size() : unclosedEnd(upper, at + open.size(), next);
        b.date = leaf(data, upper, "<DTPOSTED>", at, b.end);
        b.amount = leaf(data, upper, "<TRNAMT>", at, b.end);
        b.fitid = leaf(data, upper, "<FITID>", at, b.end);
        b.name = leaf(data, upper, "<NAME>", at, b.end);
        b.memo = leaf(data, upper, "<MEMO>", at, b.end);
        b.checkNumber = leaf(data, upper, "<CHECKNUM>", at, b.end);
        b.type = leaf(data, upper, "<TRNTYPE>", at, b.end).toUpper();
        blocks << b;
        pos = b.end;
    }
    return blocks;
}

// The text of a leaf as the file writes it: UTF-8 when its bytes are (whatever the header's
// CHARSET says), else Windows-1252, the 8-bit set of OFX 1 files; with its entities (&amp;) read.
QString textOfLeaf(const QByteArray &raw)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(raw);
    if (utf8.hasError()) {
        // Windows-1252 is Latin-1 but for 0x80-0x9F
        static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                          0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
        text.clear();
        for (const char c : raw) {
            const auto byte = uchar(c);
            text += byte >= 0x80 && byte < 0xA0 ? QChar(high[byte - 0x80]) : QChar(byte);
        }
    }
    if (!text.contains(QLatin1Char('&')))
        return text.trimmed();
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|amp|lt|gt|quot|apos|nbsp);"));
    QString out;
    qsizetype pos = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).sliced(pos, m.capturedStart() - pos);
        const QString name = m.captured(1);
        static const QHash<QString, QChar> named{{"amp", '&'},  {"lt", '<'},    {"gt", '>'},
                                                 {"quot", '"'}, {"apos", '\''}, {"nbsp", QChar(0xA0)}};
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code = name.startsWith(QLatin1String("#x")) ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok);
            if (ok && code > 0 && code <= 0x10FFFF)
                out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else {
            out += named.value(name);
        }
        pos = m.capturedEnd();
    }
    out += QStringView(text).sliced(pos);
    return out.trimmed();
}

// A payee for a line that names none (a cheque, a cash withdrawal): its cheque number, else its kind.
QString payeeOfKind(const Block &b)
{
    if (!b.checkNumber.isEmpty())
        return QStringLiteral("Check %1").arg(textOfLeaf(b.checkNumber));
    static const QHash<QByteArray, QString> kinds{{"CREDIT", "Credit"},
                                                  {"DEBIT", "Debit"},
                                                  {"INT", "Interest"},
                                                  {"DIV", "Dividend"},
                                                  {"FEE", "Fee"},
                                                  {"SRVCHG", "Service charge"},
                                                  {"DEP", "Deposit"},
                                                  {"ATM", "ATM"},
                                                  {"POS", "Point of sale"},
                                                  {"XFER", "Transfer"},
                                                  {"CHECK", "Check"},
                                                  {"PAYMENT", "Payment"},
                                                  {"CASH", "Withdrawal"},
                                                  {"DIRECTDEP", "Direct deposit"},
                                                  {"DIRECTDEBIT", "Direct debit"},
                                                  {"REPEATPMT", "Repeating payment"},
                                                  {"HOLD", "Hold"},
                                                  {"OTHER", "Other"}};
    return kinds.value(b.type);
}

// A libofx text of a transaction no block of the file holds.
QString textOf(const char *bytes)
{
    const QByteArray raw(bytes);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(raw);
    if (utf8.hasError())
        return QString::fromLatin1(raw);
    // a UTF-8 file whose header says CHARSET:1252 comes out of libofx as "CafÃ©": undo that
    // second decoding when it is plainly what happened
    bool latin1 = true, high = false;
    for (const QChar c : text) {
        latin1 = latin1 && c.unicode() <= 0xFF;
        high = high || c.unicode() >= 0x80;
    }
    if (latin1 && high) {
        QStringDecoder again(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString repaired = again(text.toLatin1());
        if (!again.hasError())
            return repaired;
    }
    return text;
}

int onTransaction(const OfxTransactionData data, void *found)
{
    if (data.invtransactiontype_valid && data.invtransactiontype != OFX_INVBANKTRAN)
        return 0; // a trade of an investment statement, counted from the file's text
    Found f;
    if (data.account_id_valid)
        f.account = QString::fromUtf8(data.account_id).simplified();
    if (data.fi_id_valid)
        f.fitid = textOf(data.fi_id).trimmed();
    if (data.name_valid)
        f.payee = textOf(data.name).trimmed();
    else if (data.payee_id_valid)
        f.payee = textOf(data.payee_id).trimmed();
    if (data.memo_valid)
        f.memo = textOf(data.memo).trimmed();
    if (data.check_number_valid)
        f.checkNumber = textOf(data.check_number).trimmed();
    f.hasAmount = data.amount_valid;
    f.amount = data.amount;
    f.hasDate = data.date_posted_valid;
    f.posted = data.date_posted;
    static_cast<QList<Found> *>(found)->append(f);
    return 0;
}

// The temporary files of one reading, libofx's own among them, in a folder of their own that is
// locked while the reading lasts: what a killed reading left behind, the next one clears.
class ReadingFolder {
public:
    ReadingFolder()
        : m_lock(m_folder.path() + kLockName)
    {
        m_lock.setStaleLockTime(0); // a reading that still runs holds its folder, however long it takes
        m_locked = m_folder.isValid() && m_lock.tryLock(0);
        clearAbandoned();
    }
    bool isValid() const { return m_locked; }
    QString path() const { return m_folder.path(); }

private:
    static constexpr QLatin1StringView kLockName{"/reading.lock"};

    static void clearAbandoned()
    {
        const QFileInfoList folders =
            QDir(QDir::tempPath())
                .entryInfoList({QStringLiteral("tillbook-ofx-*")}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
        for (const QFileInfo &folder : folders) {
            const QString lockPath = folder.filePath() + kLockName;
            // another user's, or one whose reading is only beginning
            if (folder.ownerId() != ::getuid() || !QFileInfo::exists(lockPath))
                continue;
            QLockFile lock(lockPath);
            lock.setStaleLockTime(0);
            if (!lock.tryLock(0))
                continue; // its reading still runs
            lock.unlock();
            QDir(folder.filePath()).removeRecursively();
        }
    }

    QTemporaryDir m_folder{QDir::tempPath() + QStringLiteral("/tillbook-ofx-XXXXXX")};
    QLockFile m_lock; // after the folder: released before the folder goes
    bool m_locked = false;
};

// libofx on one file: the transactions in the order they stand, or no value when it read nothing.
// libofx writes a working copy of the file where TMPDIR says: into the reading's folder.
QList<Found> parse(const QString &path, const ReadingFolder &folder, int *result)
{
    static const bool quiet = [] {
        for (int *flag : {&ofx_PARSER_msg, &ofx_DEBUG_msg, &ofx_DEBUG1_msg, &ofx_DEBUG2_msg, &ofx_DEBUG3_msg, &ofx_DEBUG4_msg,
                          &ofx_DEBUG5_msg, &ofx_STATUS_msg, &ofx_INFO_msg, &ofx_WARNING_msg, &ofx_ERROR_msg})
            *flag = 0;
        return true;
    }();
    Q_UNUSED(quiet);
    QList<Found> found;
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_transaction_cb(context, onTransaction, &found);
    const bool hadFolder = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray userFolder = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    *result = libofx_proc_file(context, QFile::encodeName(path).constData(), AUTODETECT);
    if (hadFolder)
        qputenv("TMPDIR", userFolder);
    else
        qunsetenv("TMPDIR");
    libofx_free_context(context);
    return found;
}

StatementAmount amountOf(const QByteArray &raw)
{
    const QString text = QString::fromLatin1(raw).trimmed();
    static const QRegularExpression commaDecimal(QStringLiteral("^[-+]?\\d+,\\d{1,2}$"));
    if (commaDecimal.match(text).hasMatch())
        return StatementText::parseAmount(text, QLatin1Char(','));
    return StatementText::parseAmount(text);
}

QString shown(const QByteArray &raw)
{
    return QString::fromLatin1(raw.left(40));
}

// Bytes without the blanks before each tag: the indentation banks write, which libofx reads slowly
// and which means nothing (a value ends at the next tag or the line's end, and is trimmed).
void appendUnindented(QByteArray &to, const char *from, const char *end)
{
    const char *kept = from; // the start of what is still to be copied
    for (const char *p = from; p < end; ++p) {
        if (!std::isspace(uchar(*p)))
            continue;
        const char *blanks = p;
        while (p < end && std::isspace(uchar(*p)))
            ++p;
        if (p < end && *p == '<') {
            to.append(kept, blanks - kept);
            kept = p;
        }
    }
    to.append(kept, end - kept);
}

// What the bank said when it refused the request (a failed sign-on, its server's error), in its own
// words; empty when no status of the file is an error.
QString bankError(const QByteArray &data, const QByteArray &upper)
{
    static const QHash<QByteArray, QString> codes{{"2000", "General error"},
                                                  {"2003", "Account not found"},
                                                  {"2019", "Duplicate request"},
                                                  {"15000", "User must change password"},
                                                  {"15500", "Signon invalid (the user ID or password is wrong)"},
                                                  {"15501", "Customer account already in use"},
                                                  {"15502", "User ID or password locked out"}};
    for (qsizetype at = upper.indexOf("<STATUS>"); at >= 0; at = upper.indexOf("<STATUS>", at + 8)) {
        qsizetype end = upper.indexOf("</STATUS>", at);
        const qsizetype next = upper.indexOf("<STATUS>", at + 8);
        if (end < 0 || (next >= 0 && next < end))
            end = next < 0 ? data.size() : next;
        if (leaf(data, upper, "<SEVERITY>", at, end).toUpper() != "ERROR")
            continue;
        const QByteArray code = leaf(data, upper, "<CODE>", at, end);
        QString words = textOfLeaf(leaf(data, upper, "<MESSAGE>", at, end));
        if (words.isEmpty())
            words = codes.value(code, QStringLiteral("an error"));
        return code.isEmpty() ? QStringLiteral("\"%1\"").arg(words)
                              : QStringLiteral("\"%1\" (code %2)").arg(words, QString::fromLatin1(code));
    }
    return {};
}

QDate dateOf(const QByteArray &raw)
{
    return QDate::fromString(QString::fromLatin1(raw.left(8)), QStringLiteral("yyyyMMdd"));
}

// One statement of the file (<STMTRS>, <CCSTMTRS>, <INVSTMTRS>): a file may hold one for each of
// the customer's accounts.
struct AccountStatement {
    qsizetype start = 0, end = 0;
    QByteArray kind;          // "BANK", "CC", "INV": the aggregate the account is named in
    StatementAccount account; // as far as the file names it
    std::optional<StatementBalance> balance;

    // which account: two statements of one account are one account's lines
    QString key() const { return QString::fromLatin1(kind) + u'|' + account.bankId + u'|' + account.accountId; }
    QString named() const
    {
        const QString type = account.type.isEmpty() ? QStringLiteral("Account") : account.type;
        return type + (account.accountId.isEmpty() ? QStringLiteral(" without a number") : u' ' + account.accountId);
    }
};

// The end of the aggregate that begins at `at`: its closing tag, or without one `limit`.
qsizetype aggregateEnd(const QByteArray &upper, const QByteArray &name, qsizetype at, qsizetype limit)
{
    const qsizetype end = find(upper, "</" + name + '>', at, limit);
    return end < 0 ? limit : end;
}

void readAccount(const QByteArray &data, const QByteArray &upper, AccountStatement &statement)
{
    static const QHash<QByteArray, QString> types{
        {"CHECKING", "Checking"}, {"SAVINGS", "Savings"}, {"MONEYMRKT", "Money market"}, {"CREDITLINE", "Credit line"}};
    for (const QByteArray kind : {"BANK", "CC", "INV"}) {
        const QByteArray name = kind + "ACCTFROM";
        const qsizetype at = find(upper, '<' + name + '>', statement.start, statement.end);
        if (at < 0)
            continue;
        const qsizetype end = aggregateEnd(upper, name, at, statement.end);
        const auto text = [&](const char *tag) { return textOfLeaf(leaf(data, upper, tag, at, end)); };
        statement.kind = kind;
        statement.account.accountId = text("<ACCTID>");
        if (kind == "BANK") {
            statement.account.bankId = text("<BANKID>");
            statement.account.type = types.value(leaf(data, upper, "<ACCTTYPE>", at, end).toUpper());
        } else if (kind == "CC") {
            statement.account.type = QStringLiteral("Credit card");
        } else {
            statement.account.bankId = text("<BROKERID>");
            statement.account.type = QStringLiteral("Investment");
        }
        return;
    }
}

// The bank's closing balance (LEDGERBAL), in whole cents as the lines' amounts are read.
std::optional<StatementBalance> balanceOf(const QByteArray &data, const QByteArray &upper, const AccountStatement &statement)
{
    const qsizetype at = find(upper, "<LEDGERBAL>", statement.start, statement.end);
    if (at < 0)
        return {};
    const qsizetype end = aggregateEnd(upper, "LEDGERBAL", at, statement.end);
    const StatementAmount amount = amountOf(leaf(data, upper, "<BALAMT>", at, end));
    const QDate date = dateOf(leaf(data, upper, "<DTASOF>", at, end));
    if (!amount.money || !date.isValid())
        return {};
    return StatementBalance{*amount.money, date};
}

QList<AccountStatement> accountStatementsOf(const QByteArray &data, const QByteArray &upper)
{
    QList<qsizetype> starts;
    for (const QByteArray tag : {"<STMTRS>", "<CCSTMTRS>", "<INVSTMTRS>"})
        for (qsizetype at = upper.indexOf(tag); at >= 0; at = upper.indexOf(tag, at + tag.size()))
            starts << at;
    std::sort(starts.begin(), starts.end());
    QList<AccountStatement> statements;
    for (int i = 0; i < starts.size(); ++i) {
        AccountStatement statement;
        statement.start = starts[i];
        statement.end = i + 1 < starts.size() ? starts[i + 1] : upper.size();
        readAccount(data, upper, statement);
        statement.balance = balanceOf(data, upper, statement);
        statements << statement;
    }
    return statements;
}

// The statement each block stands in; -1 before the first (a file without <STMTRS>).
QList<int> statementOfBlocks(const QList<Block> &blocks, const QList<AccountStatement> &statements)
{
    QList<int> statementOf;
    statementOf.reserve(blocks.size());
    int statement = -1;
    for (const Block &b : blocks) {
        while (statement + 1 < statements.size() && statements[statement + 1].start <= b.start)
            ++statement;
        statementOf << statement;
    }
    return statementOf;
}

// Which lines a reading keeps: those of the first line's account. A bank's download may hold the
// statements of all of a customer's accounts, and one import goes into one money account, so the
// lines of the other accounts are left out and counted, not mixed into it.
class AccountFilter {
public:
    AccountFilter(const QByteArray &data, const QByteArray &upper, const QList<Block> &blocks,
                  const QList<std::optional<Found>> &ofBlock)
        : m_statements(accountStatementsOf(data, upper))
        , m_statementOf(statementOfBlocks(blocks, m_statements))
        // a line before any statement (a file that is not as it should be) counts as the first one's
        , m_first(m_statements.isEmpty() ? -1 : std::max(0, m_statementOf.value(0, -1)))
    {
        for (int i = 0; i < blocks.size(); ++i)
            if (ofBlock[i])
                m_statementOfAccount.insert(ofBlock[i]->account, m_statementOf[i]);
    }
    bool keepsBlock(int i) { return keeps(m_statementOf[i]); }
    // a line libofx read that no block holds: its account as libofx names it tells its statement
    bool keepsUnplaced(const Found &f) { return keeps(m_statementOfAccount.value(f.account, m_first)); }

    // The account kept and its closing balance (of its latest statement), and what was left out.
    void fill(Statement &statement, const QString &bankName) const
    {
        for (const AccountStatement &s : m_statements) {
            if (!isKept(s))
                continue;
            if (!statement.account && s.kind != "INV" && !s.account.accountId.isEmpty()) {
                statement.account = s.account;
                statement.account->bankName = bankName;
            }
            if (s.balance && (!statement.closingBalance || s.balance->date >= statement.closingBalance->date))
                statement.closingBalance = s.balance;
        }
        if (m_leftOut.isEmpty())
            return;
        QStringList leftOut;
        for (const QString &named : m_leftOutOrder) {
            const int count = m_leftOut.value(named);
            leftOut << QStringLiteral("%1 %2 of %3").arg(count).arg(count == 1 ? "line" : "lines", named);
        }
        statement.notes << QStringLiteral("The file holds the statements of more than one account; only the lines of %1 "
                                          "are read. Left out: %2.")
                               .arg(m_statements[m_first].named(), leftOut.join(QStringLiteral(", ")));
    }

private:
    bool isKept(const AccountStatement &s) const { return m_first >= 0 && s.key() == m_statements[m_first].key(); }
    bool keeps(int statement)
    {
        if (statement < 0 || isKept(m_statements[statement]))
            return true;
        const QString named = m_statements[statement].named();
        if (!m_leftOut.contains(named))
            m_leftOutOrder << named;
        ++m_leftOut[named];
        return false;
    }

    QList<AccountStatement> m_statements;
    QList<int> m_statementOf; // of each block
    int m_first;              // the statement whose account is kept; -1 for a file without statements
    QHash<QString, int> m_statementOfAccount;
    QHash<QString, int> m_leftOut; // lines left out, by the account's name
    QStringList m_leftOutOrder;
};

// The bank's name where the sign-on gives it (FI/ORG).
QString bankNameOf(const QByteArray &data, const QByteArray &upper)
{
    const qsizetype at = upper.indexOf("<FI>");
    if (at < 0)
        return {};
    return textOfLeaf(leaf(data, upper, "<ORG>", at, aggregateEnd(upper, "FI", at, upper.size())));
}
}

Statement StatementReader::readOfx(const QString &path, const Progress &progress)
{
    Statement statement;
    statement.kind = Statement::Kind::Ofx;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        statement.failure = QStringLiteral("The file %1 cannot be read: %2.").arg(path, file.errorString());
        return statement;
    }
    const QByteArray data = file.readAll();
    file.close();
    if (data.trimmed().isEmpty()) {
        statement.failure = QStringLiteral("The file %1 is empty.").arg(name);
        return statement;
    }
    const QByteArray upper = data.toUpper();
    if (!upper.contains("<OFX")) {
        statement.failure = QStringLiteral("The file %1 is not an OFX file: it has no <OFX> element.").arg(name);
        return statement;
    }
    const QList<Block> blocks = blocksOf(data, upper);
    // each trade of an investment statement has one <INVTRAN>; its bank lines are <STMTTRN>s
    statement.investmentLeftOut = int(upper.count("<INVTRAN>"));
    if (blocks.isEmpty()) {
        if (const QString error = bankError(data, upper); !error.isEmpty())
            statement.failure = QStringLiteral("The file %1 holds no transactions: the bank answered %2.").arg(name, error);
        else if (statement.investmentLeftOut > 0)
            statement.failure = QStringLiteral("The file %1 holds no bank transactions: its %2 investment transactions are "
                                               "left out (trades are not cash-flow entries).")
                                    .arg(name)
                                    .arg(statement.investmentLeftOut);
        else
            statement.failure = QStringLiteral("The file %1 holds no bank transactions (no <STMTTRN>).").arg(name);
        return statement;
    }

    // which blocks each libofx pass reads: all at once, or pieces of a larger file
    QList<QPair<int, int>> passes; // first block, one past the last
    if (blocks.size() <= kPiece)
        passes << qMakePair(0, int(blocks.size()));
    else
        for (int first = 0; first < blocks.size(); first += kPiece)
            passes << qMakePair(first, std::min(int(blocks.size()), first + kPiece));

    const ReadingFolder folder;
    if (!folder.isValid()) {
        statement.failure =
            QStringLiteral("The file %1 cannot be read: no temporary folder can be made in %2.").arg(name, QDir::tempPath());
        return statement;
    }
    QList<std::optional<Found>> ofBlock(blocks.size());
    QList<Found> unplaced;
    bool anyRead = false;
    for (const auto &[first, last] : passes) {
        if (progress)
            progress(first, int(blocks.size()));
        QList<Found> found;
        int result = 0;
        if (passes.size() == 1) {
            found = parse(path, folder, &result);
        } else {
            // a block left out takes the blanks after it along: libofx reads every byte it is given,
            // and the indentation of the whole file in every pass grows with the square of its size
            QByteArray piece;
            piece.reserve(data.size() / passes.size() + blocks.front().start + 4096);
            qsizetype pos = 0;
            for (int i = 0; i < blocks.size(); ++i) {
                if (i >= first && i < last)
                    continue;
                appendUnindented(piece, data.constData() + pos, data.constData() + blocks[i].start);
                pos = blocks[i].end;
                while (pos < data.size() && std::isspace(uchar(data[pos])))
                    ++pos;
            }
            appendUnindented(piece, data.constData() + pos, data.constData() + data.size());
            QTemporaryFile temporary(folder.path() + QStringLiteral("/piece-XXXXXX.ofx"));
            if (!temporary.open() || temporary.write(piece) != piece.size() || !temporary.flush()) {
                statement.failure = QStringLiteral("The file %1 cannot be read: no room for a temporary file.").arg(name);
                return statement;
            }
            found = parse(temporary.fileName(), folder, &result);
        }
        anyRead = anyRead || !found.isEmpty();
        // libofx reports them in the order they stand; when it left some out, FITIDs place the rest
        if (found.size() == last - first) {
            for (int i = first; i < last; ++i)
                ofBlock[i] = found[i - first];
            continue;
        }
        QHash<QString, int> byFitid;
        for (int i = first; i < last; ++i)
            if (!blocks[i].fitid.isEmpty())
                byFitid.insert(QString::fromLatin1(blocks[i].fitid), i);
        for (const Found &f : std::as_const(found)) {
            const int i = byFitid.value(f.fitid, -1);
            if (!f.fitid.isEmpty() && i >= 0 && !ofBlock[i])
                ofBlock[i] = f;
            else
                unplaced << f;
        }
    }
    if (!anyRead) {
        if (const QString error = bankError(data, upper); !error.isEmpty())
            statement.failure = QStringLiteral("The file %1 could not be read: the bank answered %2.").arg(name, error);
        else
            statement.failure =
                QStringLiteral("The file %1 could not be read as OFX: libofx found no transactions in it.").arg(name);
        return statement;
    }

    auto lineOf = [&](const Block *b, const Found *f) {
        StatementLine line;
        line.lineNumber = b ? b->line : 0;
        if (b) {
            line.payee = textOfLeaf(b->name);
            line.memo = textOfLeaf(b->memo);
            line.checkNumber = textOfLeaf(b->checkNumber);
            if (line.payee.isEmpty())
                line.payee = line.memo.isEmpty() ? payeeOfKind(*b) : line.memo;
        } else if (f) {
            line.payee = f->payee.isEmpty() ? f->memo : f->payee;
            line.memo = f->memo;
            line.checkNumber = f->checkNumber;
        }
        StatementAmount amount;
        if (b) { // libofx gives a line without one an amount of 0
            if (!b->amount.isEmpty())
                amount = amountOf(b->amount);
        } else if (f && f->hasAmount) { // only libofx's double: at its nearest cent
            amount = StatementText::parseAmount(QString::number(f->amount, 'f', 2));
        }
        QDate date;
        if (b && b->date.size() >= 8)
            date = dateOf(b->date);
        else if (f && f->hasDate)
            date = f->date(); // libofx's moment, in the local time zone
        if (b && !b->closed)
            line.refused = QStringLiteral("the transaction is not closed with </STMTTRN> (the file may be cut short)");
        else if (!f)
            line.refused = QStringLiteral("libofx could not read this transaction");
        else if (b ? b->date.isEmpty() : !f->hasDate) // libofx gives a line without one the day the clock began
            line.refused = QStringLiteral("no date (DTPOSTED)");
        else if (!date.isValid() || date.year() < 1900 || date.year() > 2199)
            line.refused =
                QStringLiteral("'%1' is not a date in the range 1900 to 2199 (DTPOSTED)").arg(b ? shown(b->date) : QString());
        else if (!amount.refused.isEmpty())
            line.refused = amount.refused;
        else if (b && !b->amount.isEmpty() && !amount.money)
            line.refused = QStringLiteral("'%1' is not an amount (TRNAMT)").arg(shown(b->amount));
        else if (!amount.money)
            line.refused = QStringLiteral("no amount (TRNAMT)");
        else if (line.payee.isEmpty())
            line.refused = QStringLiteral("no payee (NAME)");
        line.date = date;
        line.amount = amount.money.value_or(Money());
        line.note = amount.note;
        return line;
    };

    QHash<QString, int> seen;
    QHash<QString, QString> firstWithId; // the content of the first line of each bank id
    auto identify = [&](StatementLine &line, const Found &f) {
        if (!line.refused.isEmpty())
            return;
        // the bank's id of the transaction, made unique across the bank's accounts
        const QString prefix = QStringLiteral("ofx:%1:").arg(f.account);
        if (!f.fitid.isEmpty()) {
            line.bankId = prefix + f.fitid;
            // a bank that gives one id to two different transactions: the later one keeps an id of
            // its own, so it is not taken for a repeat of the first
            const QString content = StatementText::digest(line, 0);
            const auto first = firstWithId.constFind(line.bankId);
            if (first == firstWithId.constEnd())
                firstWithId.insert(line.bankId, content);
            else if (*first != content)
                line.bankId += QLatin1Char(':') + content;
        } else {
            const QString key = StatementText::digest(line, 0);
            line.bankId = prefix + StatementText::digest(line, ++seen[key]);
        }
    };
    AccountFilter filter(data, upper, blocks, ofBlock);
    for (int i = 0; i < blocks.size(); ++i) {
        if (!filter.keepsBlock(i))
            continue;
        const Found *f = ofBlock[i] ? &*ofBlock[i] : nullptr;
        StatementLine line = lineOf(&blocks[i], f);
        if (f)
            identify(line, *f);
        statement.lines << line;
    }
    for (const Found &f : std::as_const(unplaced)) {
        if (!filter.keepsUnplaced(f))
            continue;
        StatementLine line = lineOf(nullptr, &f);
        identify(line, f);
        statement.lines << line;
    }
    filter.fill(statement, bankNameOf(data, upper));
    return statement;
}
