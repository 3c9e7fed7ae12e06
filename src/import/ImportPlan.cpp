#include "import/ImportPlan.h"

#include "core/BookData.h"
#include "core/BookUpgrade.h"
#include "core/Clock.h"
#include "core/Counter.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/Sqlite.h"
#include "core/ToldApart.h"
#include "core/LedgerEntry.h"
#include "core/RunningBalance.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <sqlite3.h>

const char *const ImportPlan::kTable = BookUpgrade::kImportedLines;

namespace {
constexpr int kBatch = 1000;

// A payee as a vendor name: one line, kept to the field's size as the vendors window keeps it.
QString vendorName(const QString &payee, const Field &field)
{
    return Format::clipText(Format::oneLine(payee).simplified(), field.size());
}

bool tableExists(sqlite3 *db, const QString &name)
{
    SqliteStatement q(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    q.bind(1, name);
    return q.step();
}

QString text(sqlite3_stmt *statement, int column)
{
    return SqliteValues::column(statement, column).toString();
}

}

ImportPlan::ImportPlan(BookData &data, const Statement &statement, qint64 defaultDebit, qint64 defaultCredit)
    : m_data(data), m_statement(statement)
{
    Connection &db = data.connection;
    db.open();
    sqlite3 *h = db.handle();
    m_moneyAccount = MoneyAccounts::all(h).first();

    // the accounts and the vendors in their tables' order: the first of a name is the one used
    {
        SqliteStatement q(h, QStringLiteral("SELECT %1, %2, %3, %4 FROM Contas ORDER BY %5")
                                 .arg(AccountColumn::code, AccountColumn::name, AccountColumn::debitOrCredit,
                                      AccountColumn::payOrReceive, data.accounts.orderClause()));
        while (q.step()) {
            const QString kind = text(q.get(), 2);
            m_accounts << AccountChoice{sqlite3_column_int64(q.get(), 0), text(q.get(), 1), StoredKind::kindOf(kind),
                                        StoredKind::otherKindOf(kind), text(q.get(), 3)};
        }
    }
    for (const AccountChoice &a : std::as_const(m_accounts))
        m_accountNames << a.name;
    m_accountNames = toldApart(
        m_accountNames,
        [this](int i) { return accountKindName(StoredKind::textOf(m_accounts[i].kind, m_accounts[i].otherKind)); },
        [this](int i) { return QString::number(m_accounts[i].code); });
    const int debit = accountIndex(defaultDebit);
    const int credit = accountIndex(defaultCredit);
    if (debit < 0)
        throw DataError(QStringLiteral("There is no account of code %1 for the money going out.").arg(defaultDebit));
    if (credit < 0)
        throw DataError(QStringLiteral("There is no account of code %1 for the money coming in.").arg(defaultCredit));

    QHash<QString, QPair<QString, qint64>> vendorExact, vendorFolded;
    {
        SqliteStatement q(h, QStringLiteral("SELECT %1, %2 FROM Fornecedores ORDER BY %3")
                                 .arg(VendorColumn::name, VendorColumn::code, data.vendors.orderClause()));
        while (q.step()) {
            const QString name = text(q.get(), 0);
            const QPair<QString, qint64> vendor{name, sqlite3_column_int64(q.get(), 1)};
            if (!vendorExact.contains(name))
                vendorExact.insert(name, vendor);
            if (!vendorFolded.contains(name.toCaseFolded()))
                vendorFolded.insert(name.toCaseFolded(), vendor);
        }
    }

    const bool idTable = tableExists(h, QString::fromLatin1(kTable));
    std::unique_ptr<SqliteStatement> imported;
    if (idTable)
        imported = std::make_unique<SqliteStatement>(
            h, QStringLiteral("SELECT 1 FROM %1 WHERE Imp_BankId = ?1").arg(QLatin1String(kTable)));

    QHash<QString, int> lineOfId;          // a bank id seen earlier in this file
    QHash<QString, QString> newVendorName; // folded name -> the spelling of its first line
    QSet<QString> wantedVendors;
    m_lines.reserve(statement.lines.size());
    for (const StatementLine &source : statement.lines) {
        Line line;
        line.source = source;
        line.account = source.amount.isNegative() ? debit : credit;
        if (!source.refused.isEmpty()) {
            line.state = State::Refused;
            line.reason = source.refused;
            m_lines << line;
            continue;
        }
        if (const auto earlier = lineOfId.constFind(source.bankId); earlier != lineOfId.constEnd()) {
            line.state = State::AlreadyImported;
            line.reason = QStringLiteral("the same transaction as line %1 of this file").arg(*earlier);
        } else {
            lineOfId.insert(source.bankId, source.lineNumber);
            if (imported) {
                imported->reset();
                imported->bind(1, source.bankId);
                if (imported->step()) {
                    line.state = State::AlreadyImported;
                    line.reason = QStringLiteral("already in the book");
                }
            }
        }
        const QString name = vendorName(source.payee, *data.vendors.name);
        if (const auto v = vendorExact.constFind(name); v != vendorExact.constEnd()) {
            line.vendor = v->first, line.vendorCode = v->second;
        } else if (const auto f = vendorFolded.constFind(name.toCaseFolded()); f != vendorFolded.constEnd()) {
            line.vendor = f->first, line.vendorCode = f->second;
        } else {
            line.vendor = newVendorName.value(name.toCaseFolded(), name);
            newVendorName.insert(name.toCaseFolded(), line.vendor);
            line.newVendor = true;
        }
        if (!line.newVendor)
            wantedVendors.insert(line.vendor);
        m_lines << line;
    }

    // the account of each known vendor's latest entry, in ledger order: one pass over that
    // vendor's entries in the file's own order, keeping the one that sorts last (an ordered walk
    // of a million-entry ledger would read every row through the index)
    if (!wantedVendors.isEmpty()) {
        QStringList keys;
        QList<bool> noCase;
        for (const QString &term : data.ledger.orderClause().split(QStringLiteral(", "))) {
            keys << term.section(QLatin1Char(' '), 0, 0);
            noCase << term.contains(QLatin1String("NOCASE"), Qt::CaseInsensitive);
        }
        SqliteStatement q(h, QStringLiteral("SELECT %1, %2, %3 FROM Fluxo WHERE %1 IN (SELECT value FROM json_each(?1))")
                                 .arg(LedgerColumn::vendorName, LedgerColumn::accountCode, keys.join(QStringLiteral(", "))));
        q.bind(1, QString::fromUtf8(
                      QJsonDocument(QJsonArray::fromStringList(QStringList(wantedVendors.begin(), wantedVendors.end())))
                          .toJson(QJsonDocument::Compact)));
        struct Latest {
            QVector<QVariant> key;
            qint64 account;
        };
        QHash<QString, Latest> latest;
        QVector<QVariant> key(keys.size());
        while (q.step()) {
            for (int k = 0; k < keys.size(); ++k)
                key[k] = SqliteValues::column(q.get(), 2 + k);
            const QString vendor = text(q.get(), 0);
            auto found = latest.find(vendor);
            bool later = found == latest.end();
            for (int k = 0; !later && k < keys.size(); ++k) {
                const int c = SqliteValues::compare(key[k], found->key[k], noCase[k]);
                if (c != 0) {
                    later = c > 0;
                    break;
                }
            }
            if (later)
                latest.insert(vendor, Latest{key, sqlite3_column_int64(q.get(), 1)});
        }
        for (Line &line : m_lines) {
            if (line.state == State::Refused || line.newVendor)
                continue;
            const auto account = latest.constFind(line.vendor);
            if (account == latest.constEnd())
                continue;
            const int index = accountIndex(account->account);
            if (index >= 0)
                line.account = index;
        }
    }
}

int ImportPlan::accountIndex(qint64 code) const
{
    for (int i = 0; i < m_accounts.size(); ++i)
        if (m_accounts[i].code == code)
            return i;
    return -1;
}

void ImportPlan::setVendor(int line, qint64 vendorCode)
{
    if (line < 0 || line >= m_lines.size() || m_lines[line].state == State::Refused)
        return;
    for (const Vendor &v : std::as_const(m_vendors))
        if (v.code == vendorCode) {
            Line &l = m_lines[line];
            l.vendor = v.name, l.vendorCode = v.code, l.newVendor = false, l.vendorChosen = true;
            return;
        }
}

void ImportPlan::setMatchUsed(int line, bool used)
{
    if (line >= 0 && line < m_lines.size() && m_lines[line].match.kind != MatchKind::None)
        m_lines[line].match.used = used;
}

ImportPlan::Outcome ImportPlan::outcome(int line) const
{
    const Line &l = m_lines[line];
    if (l.state == State::Refused)
        return Outcome::Refuse;
    if (l.state == State::AlreadyImported)
        return Outcome::Already;
    if (!l.match.used)
        return Outcome::Add;
    switch (l.match.kind) {
    case MatchKind::None:
        return Outcome::Add;
    case MatchKind::Pays:
        return Outcome::Pay;
    case MatchKind::CompletesTransfer:
        return Outcome::CompleteTransfer;
    case MatchKind::LikelyDouble:
        return Outcome::LeaveOut;
    }
    return Outcome::Add;
}

void ImportPlan::setMoneyAccount(const MoneyAccount &account)
{
    m_moneyAccount = account;
    m_accountSource = AccountSource::Chosen;
    match();
}

void ImportPlan::setMatchDays(int days)
{
    m_matchDays = days;
    match();
}

QString ImportPlan::accountSaid() const
{
    return QString();
}

void ImportPlan::match()
{
}

void ImportPlan::setAccount(int line, int account)
{
    if (line >= 0 && line < m_lines.size() && account >= 0 && account < m_accounts.size())
        m_lines[line].account = account;
}

SignedAmount ImportPlan::stored(int line) const
{
    const Line &l = m_lines[line];
    return SignedAmount::of(accountOf(l).kind, {l.source.amount.toVariant(), QVariant(), QVariant()});
}

Money ImportPlan::storedAmount(int line) const
{
    return Money::fromStored(stored(line).amount).value_or(Money());
}

QString ImportPlan::signNote(int line) const
{
    const Line &l = m_lines[line];
    if (l.state == State::Refused)
        return QString();
    const AccountKind kind = accountOf(l).kind;
    if (l.source.amount > Money() && kind == AccountKind::Payable)
        return QStringLiteral("money in on a payable account: it is stored as %1").arg(storedAmount(line).text());
    if (l.source.amount.isNegative() && kind == AccountKind::Receivable)
        return QStringLiteral("money out on a receivable account");
    return QString();
}

QString ImportPlan::note(int line) const
{
    QStringList notes{m_lines[line].source.note, signNote(line)};
    notes.removeAll(QString());
    return notes.join(QStringLiteral("; "));
}

ImportPlan::Totals ImportPlan::totals() const
{
    Totals t;
    for (int i = 0; i < m_lines.size(); ++i) {
        switch (m_lines[i].state) {
        case State::New: {
            ++t.added;
            const Money amount = storedAmount(i);
            (amount.isNegative() ? t.moneyOut : t.moneyIn) += amount;
            break;
        }
        case State::AlreadyImported:
            ++t.already;
            break;
        case State::Refused:
            ++t.refused;
            break;
        }
    }
    t.newVendors = int(newVendors().size());
    return t;
}

QStringList ImportPlan::newVendors() const
{
    QStringList names;
    QSet<QString> seen;
    for (const Line &line : m_lines)
        if (line.state == State::New && line.newVendor && !seen.contains(line.vendor)) {
            seen.insert(line.vendor);
            names << line.vendor;
        }
    return names;
}

namespace {
// The tables an import writes, read again from the file (vendors before the ledger that names them).
void refreshOpenTables(BookData &data)
{
    for (Table *t : std::initializer_list<Table *>{&data.vendors, &data.counters, &data.ledger})
        if (t->isActive())
            t->refresh();
}
}

ImportWriter::Result ImportWriter::write(BookData &data, const ImportPlan &plan, const std::function<void(int, int)> &progress)
{
    Connection &db = data.connection;
    db.open();
    db.checkWritable();
    sqlite3 *h = db.handle();
    Result result;
    const QList<ImportPlan::Line> &lines = plan.lines();
    const QString table = QString::fromLatin1(ImportPlan::kTable);

    db.startTransaction();
    try {
        // another program may have imported some of the lines since the plan was made
        QList<int> todo;
        {
            SqliteStatement known(h, QStringLiteral("SELECT 1 FROM %1 WHERE Imp_BankId = ?1").arg(table));
            for (int i = 0; i < lines.size(); ++i) {
                if (lines[i].state != ImportPlan::State::New)
                    continue;
                known.reset();
                known.bind(1, lines[i].source.bankId);
                if (known.step())
                    ++result.skipped;
                else
                    todo << i;
            }
        }

        QHash<QString, qint64> madeCodes;
        QStringList vendors;
        for (int i : std::as_const(todo))
            if (lines[i].newVendor && !madeCodes.contains(lines[i].vendor)) {
                madeCodes.insert(lines[i].vendor, 0);
                vendors << lines[i].vendor;
            }
        if (!vendors.isEmpty()) {
            qint64 code = Counter::raise(db, CounterColumn::vendors, vendors.size());
            SqliteStatement insert(
                h,
                QStringLiteral("INSERT INTO Fornecedores (%1, %2) VALUES (?1, ?2)").arg(VendorColumn::code, VendorColumn::name));
            for (const QString &name : std::as_const(vendors)) {
                insert.reset();
                insert.bind(1, code);
                insert.bind(2, name);
                insert.step();
                madeCodes[name] = code;
                result.vendorsMade << qMakePair(name, code);
                ++code;
            }
        }

        if (!todo.isEmpty()) {
            qint64 code = Counter::raise(db, CounterColumn::entries, todo.size());
            LedgerWriter writer(db);
            SqliteStatement remember(
                h, QStringLiteral("INSERT INTO %1 (Imp_BankId, Imp_Codigo, Imp_ImportedOn) VALUES (?1, ?2, ?3)").arg(table));
            const QString now = Clock::now().toString(Qt::ISODate);
            for (int k = 0; k < todo.size(); ++k) {
                const int i = todo[k];
                const ImportPlan::Line &line = lines[i];
                const AccountChoice &account = plan.accounts()[line.account];
                LedgerEntry entry;
                entry.due = line.source.date;
                entry.vendorCode = line.newVendor ? madeCodes.value(line.vendor) : line.vendorCode;
                entry.vendor = line.vendor;
                entry.accountCode = account.code;
                entry.account = account.name;
                entry.kind = account.kind;
                entry.otherKind = account.otherKind;
                entry.pr = account.payOrReceive;
                entry.amount = line.source.amount;
                entry.moneyAccountNumber = plan.moneyAccount().number;
                entry.moneyAccountName = plan.moneyAccount().name;
                if (!line.source.memo.isEmpty())
                    entry.notes = Format::clipText(line.source.memo, data.ledger.notes->size());
                writer.insert(code, entry);
                remember.reset();
                remember.bind(1, line.source.bankId);
                remember.bind(2, code);
                remember.bind(3, now);
                remember.step();
                ++code;
                ++result.added;
                if (progress && ((k + 1) % kBatch == 0 || k + 1 == todo.size()))
                    progress(k + 1, int(todo.size()));
            }
        }
        // every balance, also those another program left stale
        RunningBalance(data.ledger).recomputeAll();
        db.commit();
    } catch (...) {
        db.rollback();
        refreshOpenTables(data);
        throw;
    }
    refreshOpenTables(data);
    return result;
}
