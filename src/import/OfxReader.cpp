// OFX 1.x (SGML) and 2.x (XML) statements through libofx.
//
// libofx's own parse time grows with the square of the number of transactions in one file (a
// 100,000-transaction statement takes minutes), so a large file is handed to it in pieces: each
// piece is the file with all but a run of a few thousand <STMTTRN> aggregates left out, which is
// still a whole statement to libofx. A light scan of the file's own text also gives each
// transaction its line number, the amount and date exactly as written (libofx reads "1,234.50"
// as 1.234 and moves dates to the local time zone) and finds transactions libofx drops.
#include "import/Statement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <algorithm>
#include <libofx/libofx.h>

namespace {
constexpr int kPiece = 2000; // transactions per libofx pass

struct Block {
    qsizetype start = 0, end = 0; // bytes of <STMTTRN> ... </STMTTRN>
    int line = 0;
    bool closed = false;
    QByteArray date, amount, fitid;
};

struct Found {
    QString account, fitid, payee, memo;
    bool hasAmount = false, hasDate = false;
    double amount = 0;
    time_t posted = 0;
    QDate date() const { return QDateTime::fromSecsSinceEpoch(qint64(posted)).date(); }
};

// The value of a leaf element inside [from, to): the text after <TAG> up to the next tag or line end.
QByteArray leaf(const QByteArray &data, const QByteArray &upper, const QByteArray &tag, qsizetype from, qsizetype to)
{
    // only inside the block: a tag missing from every block must not send each search to the file's end
    const qsizetype found = QByteArrayView(upper).sliced(from, to - from).indexOf(tag);
    if (found < 0)
        return {};
    const qsizetype at = from + found;
    qsizetype i = at + tag.size();
    qsizetype j = i;
    while (j < to && data[j] != '<' && data[j] != '\n' && data[j] != '\r')
        ++j;
    return data.mid(i, j - i).trimmed();
}

QList<Block> blocksOf(const QByteArray &data, const QByteArray &upper)
{
    QList<Block> blocks;
    static const QByteArray open("<STMTTRN>"), close("</STMTTRN>");
    qsizetype pos = 0, counted = 0;
    int line = 1;
    for (;;) {
        const qsizetype at = upper.indexOf(open, pos);
        if (at < 0)
            break;
        line += int(std::count(data.constBegin() + counted, data.constBegin() + at, '\n'));
        counted = at;
        Block b;
        b.start = at;
        b.line = line;
        const qsizetype next = upper.indexOf(open, at + open.size());
        const qsizetype shut = upper.indexOf(close, at + open.size());
        b.closed = shut >= 0 && (next < 0 || shut < next);
        b.end = b.closed ? shut + close.size() : (next < 0 ? data.size() : next);
        b.date = leaf(data, upper, "<DTPOSTED>", at, b.end);
        b.amount = leaf(data, upper, "<TRNAMT>", at, b.end);
        b.fitid = leaf(data, upper, "<FITID>", at, b.end);
        blocks << b;
        pos = b.end;
    }
    return blocks;
}

QString textOf(const char *bytes)
{
    const QByteArray raw(bytes);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(raw);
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
        const QString repaired = again(text.toLatin1());
        if (!again.hasError())
            return repaired;
    }
    return text;
}

int onTransaction(const OfxTransactionData data, void *found)
{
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
    f.hasAmount = data.amount_valid;
    f.amount = data.amount;
    f.hasDate = data.date_posted_valid;
    f.posted = data.date_posted;
    static_cast<QList<Found> *>(found)->append(f);
    return 0;
}

// libofx on one file: the transactions in the order they stand, or no value when it read nothing.
QList<Found> parse(const QString &path, int *result)
{
    static const bool quiet = [] {
        for (int *flag : {&ofx_PARSER_msg, &ofx_DEBUG_msg, &ofx_DEBUG1_msg, &ofx_DEBUG2_msg, &ofx_DEBUG3_msg,
                          &ofx_DEBUG4_msg, &ofx_DEBUG5_msg, &ofx_STATUS_msg, &ofx_INFO_msg, &ofx_WARNING_msg, &ofx_ERROR_msg})
            *flag = 0;
        return true;
    }();
    Q_UNUSED(quiet);
    QList<Found> found;
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_transaction_cb(context, onTransaction, &found);
    *result = libofx_proc_file(context, QFile::encodeName(path).constData(), AUTODETECT);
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
    if (blocks.isEmpty()) {
        statement.failure = QStringLiteral("The file %1 holds no bank transactions (no <STMTTRN>).").arg(name);
        return statement;
    }

    // which blocks each libofx pass reads: all at once, or pieces of a file whose blocks are all closed
    bool allClosed = true;
    for (const Block &b : blocks)
        allClosed = allClosed && b.closed;
    QList<QPair<int, int>> passes; // first block, one past the last
    if (blocks.size() <= kPiece || !allClosed)
        passes << qMakePair(0, int(blocks.size()));
    else
        for (int first = 0; first < blocks.size(); first += kPiece)
            passes << qMakePair(first, std::min(int(blocks.size()), first + kPiece));

    QList<std::optional<Found>> ofBlock(blocks.size());
    QList<Found> unplaced;
    bool anyRead = false;
    for (const auto &[first, last] : passes) {
        if (progress)
            progress(first, int(blocks.size()));
        QList<Found> found;
        int result = 0;
        if (passes.size() == 1) {
            found = parse(path, &result);
        } else {
            QByteArray piece;
            piece.reserve(data.size() / passes.size() + blocks.front().start + 4096);
            qsizetype pos = 0;
            for (int i = 0; i < blocks.size(); ++i) {
                if (i >= first && i < last)
                    continue;
                piece.append(data.constData() + pos, blocks[i].start - pos);
                pos = blocks[i].end;
            }
            piece.append(data.constData() + pos, data.size() - pos);
            QTemporaryFile temporary(QDir::tempPath() + QStringLiteral("/tillbook-ofx-XXXXXX.ofx"));
            if (!temporary.open() || temporary.write(piece) != piece.size() || !temporary.flush()) {
                statement.failure = QStringLiteral("The file %1 cannot be read: no room for a temporary file.").arg(name);
                return statement;
            }
            found = parse(temporary.fileName(), &result);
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
        statement.failure = QStringLiteral("The file %1 could not be read as OFX: libofx found no transactions in it.").arg(name);
        return statement;
    }

    auto lineOf = [&](const Block *b, const Found *f) {
        StatementLine line;
        line.lineNumber = b ? b->line : 0;
        if (f) {
            line.payee = f->payee.isEmpty() ? f->memo : f->payee;
            line.memo = f->memo;
        }
        StatementAmount amount;
        if (b && !b->amount.isEmpty())
            amount = amountOf(b->amount);
        else if (f && f->hasAmount) // only libofx's double: at its nearest cent
            amount = StatementText::parseAmount(QString::number(f->amount, 'f', 2));
        QDate date;
        if (b && b->date.size() >= 8)
            date = QDate::fromString(QString::fromLatin1(b->date.left(8)), QStringLiteral("yyyyMMdd"));
        else if (f && f->hasDate)
            date = f->date(); // libofx's moment, in the local time zone
        if (b && !b->closed)
            line.refused = QStringLiteral("the transaction is not closed with </STMTTRN> (the file may be cut short)");
        else if (!f)
            line.refused = QStringLiteral("libofx could not read this transaction");
        else if (b && b->date.isEmpty() && !f->hasDate)
            line.refused = QStringLiteral("no date (DTPOSTED)");
        else if (!date.isValid() || date.year() < 1900 || date.year() > 2199)
            line.refused = QStringLiteral("'%1' is not a date in the range 1900 to 2199 (DTPOSTED)").arg(b ? shown(b->date) : QString());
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
    for (int i = 0; i < blocks.size(); ++i) {
        const Found *f = ofBlock[i] ? &*ofBlock[i] : nullptr;
        StatementLine line = lineOf(&blocks[i], f);
        if (f)
            identify(line, *f);
        statement.lines << line;
    }
    for (const Found &f : std::as_const(unplaced)) {
        StatementLine line = lineOf(nullptr, &f);
        identify(line, f);
        statement.lines << line;
    }
    return statement;
}
