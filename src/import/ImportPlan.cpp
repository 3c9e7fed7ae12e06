/*
 * Plans how a bank statement's lines enter the book, then writes the plan. The constructor settles
 * the money account, gives the lines that are not refused a vendor and an account, and ends with
 * match(), which pairs new lines with entries already in the ledger; a change of money account or
 * match days runs match() again. outcome() turns a line's state and match into one decision, and
 * the totals, the new vendors and ImportWriter::write() all go by it, so the figures shown and the
 * writing follow the same rule. write() does its changes in one transaction, asks again which
 * lines are already in the book, and refreshes the open tables at the end.
 */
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
#include "core/DueSummary.h"
#include "core/EntryStatus.h"
#include "core/Reconciliation.h"
#include "core/Transfers.h"
#include "import/Payees.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QSet>
#include <sqlite3.h>

const char *const ImportPlan::kTable = BookUpgrade::kImportedLines;

namespace {
// The progress callback is called after this many lines, not after each one.
constexpr int kBatch = 1000;

// A payee as a vendor name: one line, kept to the field's size as the vendors window keeps it.
QString vendorName(const QString &payee, const Field &field)
{
    // The text is clipped last, after the spaces are collapsed, so that the field's size is spent
    // on what is really stored.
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
    : m_data(data)
    , m_statement(statement)
{
    Connection &db = data.connection;
    db.open();
    sqlite3 *h = db.handle();
    // This comes before the lines are planned because match(), at the end, sorts the ledger's
    // entries by whether they stand in this account.
    chooseMoneyAccount(MoneyAccounts::all(h));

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
    // These two indexes are the fallback for every line, so an unknown code stops the plan here,
    // before a line could carry -1 as its account.
    const int debit = accountIndex(defaultDebit);
    const int credit = accountIndex(defaultCredit);
    if (debit < 0)
        throw DataError(QStringLiteral("There is no account of code %1 for the money going out.").arg(defaultDebit));
    if (credit < 0)
        throw DataError(QStringLiteral("There is no account of code %1 for the money coming in.").arg(defaultCredit));

    // Two lookups, exact spelling first: where the book has both "Acme" and "ACME", each is found
    // by its own spelling, and "acme" falls to whichever comes first in the table's order.
    QHash<QString, QPair<QString, qint64>> vendorExact, vendorFolded;
    {
        QStringList names, cities;
        SqliteStatement q(h, QStringLiteral("SELECT %1, %2, %3 FROM Fornecedores ORDER BY %4")
                                 .arg(VendorColumn::name, VendorColumn::code, VendorColumn::city, data.vendors.orderClause()));
        while (q.step()) {
            const QString name = text(q.get(), 0);
            const QPair<QString, qint64> vendor{name, sqlite3_column_int64(q.get(), 1)};
            if (!vendorExact.contains(name))
                vendorExact.insert(name, vendor);
            if (!vendorFolded.contains(name.toCaseFolded()))
                vendorFolded.insert(name.toCaseFolded(), vendor);
            m_vendors << Vendor{vendor.second, name, name};
            names << name;
            cities << text(q.get(), 2).trimmed();
        }
        const QStringList titles = toldApart(
            names, [&cities](int i) { return cities[i]; }, [this](int i) { return QString::number(m_vendors[i].code); });
        for (int i = 0; i < m_vendors.size(); ++i)
            m_vendors[i].title = titles[i];
    }
    // the vendors people chose for payees in earlier imports
    QHash<QString, qint64> chosenVendor;
    // Without the table the lookup stays empty and the vendors are found by name alone.
    if (tableExists(h, QString::fromLatin1(BookUpgrade::kPayeeVendors))) {
        SqliteStatement q(
            h, QStringLiteral("SELECT Pay_Payee, Fornecedor_Codigo FROM %1").arg(QLatin1String(BookUpgrade::kPayeeVendors)));
        while (q.step())
            chosenVendor.insert(text(q.get(), 0), sqlite3_column_int64(q.get(), 1));
    }
    // A remembered choice is a code only. This gives its present name, and a code that no vendor
    // has any more is passed over when the lines are planned.
    QHash<qint64, QString> vendorOfCode;
    for (const Vendor &v : std::as_const(m_vendors))
        if (!vendorOfCode.contains(v.code))
            vendorOfCode.insert(v.code, v.name);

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
        // The sign picks the first guess, and a zero amount counts as money in. The account of the
        // vendor's latest entry may replace it further down.
        line.account = source.amount.isNegative() ? debit : credit;
        // A refused line leaves before its bank id is noted, so a later good line with the same id
        // is not taken for a repeat of it. It also gets no vendor.
        if (!source.refused.isEmpty()) {
            line.state = State::Refused;
            line.reason = source.refused;
            m_lines << line;
            continue;
        }
        // Within the file the first line of an id counts, and later ones point to its line number.
        // Only that first one is looked up in the book.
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
        const Payees::Cleaned cleaned = Payees::clean(source.payee);
        // A number the statement gives in its own field wins over one that clean() found in the
        // payee's text.
        line.checkNumber = !source.checkNumber.isEmpty() ? source.checkNumber : cleaned.checkNumber;
        const QString name = vendorName(cleaned.name.isEmpty() ? source.payee : cleaned.name, *data.vendors.name);
        // a text that names no payee (a bare cheque) is no payee to go by
        const QString payee = Payees::key(source.payee);
        // The order of trust: a vendor a person chose for this payee, the exact name, the name
        // whatever its case, and last a new vendor. A choice counts only while its code still
        // belongs to a vendor.
        if (const auto chosen = payee.isEmpty() ? chosenVendor.constEnd() : chosenVendor.constFind(payee);
            chosen != chosenVendor.constEnd() && vendorOfCode.contains(*chosen)) {
            line.vendor = vendorOfCode.value(*chosen), line.vendorCode = *chosen;
        } else if (const auto v = vendorExact.constFind(name); v != vendorExact.constEnd()) {
            line.vendor = v->first, line.vendorCode = v->second;
        } else if (const auto f = vendorFolded.constFind(name.toCaseFolded()); f != vendorFolded.constEnd()) {
            line.vendor = f->first, line.vendorCode = f->second;
        } else {
            // New names are gathered under their folded form: with "ACME" on one line and "Acme"
            // on a later one, both lines get "ACME", and write() makes one vendor instead of two.
            line.vendor = newVendorName.value(name.toCaseFolded(), name);
            newVendorName.insert(name.toCaseFolded(), line.vendor);
            line.newVendor = true;
        }
        // A vendor still to be made is left out here, as no account is to be taken from entries
        // for it.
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
        // The ledger's own sort order is taken apart into columns: a term such as "Flx_Data
        // COLLATE NOCASE" gives the column Flx_Data with noCase true. A direction is not read, so
        // the comparison below takes every key as ascending.
        for (const QString &term : data.ledger.orderClause().split(QStringLiteral(", "))) {
            keys << term.section(QLatin1Char(' '), 0, 0);
            noCase << term.contains(QLatin1String("NOCASE"), Qt::CaseInsensitive);
        }
        SqliteStatement q(h, QStringLiteral("SELECT %1, %2, %3 FROM Fluxo WHERE %1 IN (SELECT value FROM json_each(?1))")
                                 .arg(LedgerColumn::vendorName, LedgerColumn::accountCode, keys.join(QStringLiteral(", "))));
        // The names travel as one JSON array in a single parameter that json_each unpacks, so the
        // statement stays the same for one vendor or thousands and no name needs quoting.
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
            // The sort keys follow the vendor name and the account code in the SELECT, hence the
            // offset of 2.
            for (int k = 0; k < keys.size(); ++k)
                key[k] = SqliteValues::column(q.get(), 2 + k);
            const QString vendor = text(q.get(), 0);
            auto found = latest.find(vendor);
            // A vendor's first row is kept at once. After that the first key that differs decides,
            // and a row equal in all keys does not replace the one held.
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
            // A line keeps the account its sign gave it when the vendor has no entry yet, and also
            // when the latest entry's account is no longer in the book or does not fit the sign.
            const auto account = latest.constFind(line.vendor);
            if (account == latest.constEnd())
                continue;
            const int index = accountIndex(account->account);
            // a refund from a vendor paid before stays money in: on the payable account of its
            // latest entry the sign rule would store it as money out, and the book would differ
            // from the bank by twice the amount (and the other way round for a receivable one)
            const AccountKind kind = index >= 0 ? m_accounts[index].kind : AccountKind::Neither;
            // For example, +50.00 from a vendor last booked on a payable account does not fit, so
            // the line stays on the account for money coming in. A zero amount fits either kind.
            const bool fits = !(line.source.amount > Money() && kind == AccountKind::Payable)
                              && !(line.source.amount.isNegative() && kind == AccountKind::Receivable);
            if (index >= 0 && fits)
                line.account = index;
        }
    }
    // This runs last because the matching reads the check numbers and the states set above.
    match();
}

int ImportPlan::accountIndex(qint64 code) const
{
    for (int i = 0; i < m_accounts.size(); ++i)
        if (m_accounts[i].code == code)
            return i;
    // The result is a position in m_accounts, not a code, and callers must test for -1 before
    // using it.
    return -1;
}

void ImportPlan::setVendor(int line, qint64 vendorCode)
{
    // An unknown line, a refused line or a code that no vendor has leaves the plan as it is.
    if (line < 0 || line >= m_lines.size() || m_lines[line].state == State::Refused)
        return;
    for (const Vendor &v : std::as_const(m_vendors))
        if (v.code == vendorCode) {
            Line &l = m_lines[line];
            // vendorChosen is what makes write() remember this vendor for the payee. Clearing
            // newVendor takes the name out of newVendors(), unless another line still needs it.
            l.vendor = v.name, l.vendorCode = v.code, l.newVendor = false, l.vendorChosen = true;
            return;
        }
}

void ImportPlan::setMatchUsed(int line, bool used)
{
    // A line without a match has nothing to switch. The choice lasts until match() runs again,
    // which replaces the matches of all lines.
    if (line >= 0 && line < m_lines.size() && m_lines[line].match.kind != MatchKind::None)
        m_lines[line].match.used = used;
}

ImportPlan::Outcome ImportPlan::outcome(int line) const
{
    // The index is not checked here, so callers pass one within lines(). The state is tested
    // before the match, so a match cannot bring a refused or already imported line back.
    const Line &l = m_lines[line];
    if (l.state == State::Refused)
        return Outcome::Refuse;
    if (l.state == State::AlreadyImported)
        return Outcome::Already;
    // A match that the person turned down makes the line an entry of its own, even where it looked
    // like a double.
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
    // Which entries count as this account's own and which as another's depends on the choice, so
    // earlier matches no longer hold.
    match();
}

void ImportPlan::setMatchDays(int days)
{
    // Below zero there is no sensible gap; a negative number becomes 0, which matches entries of
    // the very same day only.
    m_matchDays = std::max(days, 0);
    match();
}

void ImportPlan::chooseMoneyAccount(const QList<MoneyAccount> &accounts)
{
    // The first account stands in when the statement names none, so the list passed in must not be
    // empty.
    m_moneyAccount = accounts.first();
    m_accountSource = AccountSource::Chosen;
    const QString number = m_statement.account ? m_statement.account->accountId.trimmed() : QString();
    if (number.isEmpty())
        return;
    // Nothing is written here. What is decided about the account, whether found, numbered or made,
    // is carried out by placeAccount() inside the import's transaction.
    if (const std::optional<MoneyAccount> named = MoneyAccounts::withNumber(accounts, number)) {
        m_moneyAccount = *named;
        m_accountSource = AccountSource::OfNumber;
    } else if (accounts.size() == 1 && accounts.first().number.trimmed().isEmpty()) {
        // Only a sole account without a number takes the statement's. With two or more it would be
        // a guess which one is meant, so a new account is planned instead.
        m_moneyAccount.number = number; // the account the book's upgrade made, not numbered yet
        m_accountSource = AccountSource::TakeNumber;
    } else {
        const StatementAccount &of = *m_statement.account;
        // named as banks name an account to its owner, by the last digits of its number
        QStringList words{of.bankName.trimmed(), of.type, number.right(4)};
        // Missing parts are dropped so that they leave no stray spaces: type "Checking" and number
        // "00123456" without a bank name give "Checking 3456".
        words.removeAll(QString());
        m_moneyAccount = MoneyAccount{};
        m_moneyAccount.name = words.join(QLatin1Char(' '));
        m_moneyAccount.number = number;
        // The type is compared in the statement's own English words: anything beginning with
        // "Credit" is a card, exactly "Savings" is savings, and everything else, an empty type
        // too, is a bank account.
        m_moneyAccount.kind = of.type.startsWith(QLatin1String("Credit")) ? MoneyAccountKind::Card
                              : of.type == QLatin1String("Savings")       ? MoneyAccountKind::Savings
                                                                          : MoneyAccountKind::Bank;
        m_accountSource = AccountSource::Make;
    }
}

QString ImportPlan::accountSaid(bool done) const
{
    // The plan says what is going to happen and write() asks for the same sentence in the past
    // tense. An account that is used as it stands needs no sentence, so the text is then empty.
    switch (m_accountSource) {
    case AccountSource::TakeNumber:
        return (done ? QStringLiteral("The money account %1 took the statement's account number %2.")
                     : QStringLiteral("The money account %1 takes the statement's account number %2."))
            .arg(m_moneyAccount.name, m_moneyAccount.number);
    case AccountSource::Make:
        return (done ? QStringLiteral("The money account %1 was made for the statement's account %2.")
                     : QStringLiteral("A money account %1 is to be made for the statement's account %2."))
            .arg(m_moneyAccount.name, m_moneyAccount.number);
    case AccountSource::Chosen:
    case AccountSource::OfNumber:
        break;
    }
    return QString();
}

namespace {
constexpr int kDoubleDays = 3; // a likely double is dated within so many days of the entry

// An entry of the book near a statement's dates, as the matching weighs it.
struct Candidate {
    qint64 code = 0;
    QDate date; // its due date; for a line imported before, the bank's (its paid date)
    QString vendor, account;
    QString text;        // the transfer's other money account, for a side of one
    QString checkNumber; // the cheque's number, where the entry has one
};

// Two cheques of different numbers are two payments, whatever else they share.
bool otherCheque(const QString &a, const QString &b)
{
    // Numbers are compared, not texts, so "0123" and "123" are the same cheque. Where either side
    // has no readable number, nothing speaks against the pair.
    bool aRead = false, bRead = false;
    const qlonglong x = a.toLongLong(&aRead), y = b.toLongLong(&bRead);
    return aRead && bRead && x != y;
}

// Whether a bank line's text speaks of money moved between the person's own accounts: a
// transfer's words, or another money account's name or number's last digits.
bool speaksOfTransfer(const QString &text, const QList<MoneyAccount> &others)
{
    // The word boundaries keep longer words out: "transferred" does not count. The expression is
    // built once, since this is asked for every line and for many candidates.
    static const QRegularExpression words(QStringLiteral("\\b(transfer|xfer|trnsfr|tfr|trf)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (words.match(text).hasMatch())
        return true;
    for (const MoneyAccount &a : others) {
        // Names and numbers shorter than four characters are skipped, as they would turn up by
        // chance in ordinary text. Of a longer number the last four digits are enough: "00123456"
        // is looked for as "3456".
        if (a.name.size() >= 4 && text.contains(a.name, Qt::CaseInsensitive))
            return true;
        const QString number = a.number.trimmed();
        if (number.size() >= 4 && text.contains(number.right(4)))
            return true;
    }
    return false;
}

using Candidates = QHash<qint64, QList<Candidate>>; // by amount, in cents

// The candidate of that amount nearest to the date, within days, that no line took yet and that
// fits; null for none.
template <typename Fits>
const Candidate *nearest(const Candidates &candidates, qint64 cents, const QDate &date, int days, const QSet<qint64> &taken,
                         Fits fits)
{
    const auto list = candidates.constFind(cents);
    if (list == candidates.constEnd())
        return nullptr;
    const Candidate *best = nullptr;
    qint64 bestGap = 0;
    for (const Candidate &c : *list) {
        // The gap counts in both directions, so an entry dated after the line is as near as one
        // dated the same number of days before it.
        const qint64 gap = std::abs(c.date.daysTo(date));
        if (gap > days || taken.contains(c.code) || !fits(c))
            continue;
        // On equal gaps the candidate met first stays. The pointer leads into the lists of
        // candidates, so these must not change while it is in use; match() fills them completely
        // before it looks for a pair.
        if (!best || gap < bestGap) {
            best = &c;
            bestGap = gap;
        }
    }
    return best;
}

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("MM/dd"));
}
}

void ImportPlan::match()
{
    // The old matches go first, before the early return below, so that a second run cannot leave
    // behind pairs made for another account or another number of days.
    for (Line &line : m_lines)
        line.match = Match{};
    QDate first, last;
    QSet<qint64> wanted; // the amounts, in cents, of the lines and their mirror images
    for (const Line &line : std::as_const(m_lines)) {
        if (line.state != State::New || !line.source.date.isValid())
            continue;
        first = first.isValid() ? std::min(first, line.source.date) : line.source.date;
        last = last.isValid() ? std::max(last, line.source.date) : line.source.date;
        // A line of -50.00 wants -5000 for an entry in its own account and 5000 for the other half
        // of a transfer, which stands in another account with the opposite sign.
        wanted << line.source.amount.cents() << -line.source.amount.cents();
    }
    if (!first.isValid())
        return;
    sqlite3 *h = m_data.connection.handle();
    const QList<MoneyAccount> accounts = MoneyAccounts::all(h);
    QList<MoneyAccount> others;
    for (const MoneyAccount &a : accounts)
        if (a.code != m_moneyAccount.code && !a.closed)
            others << a;
    // An account that is still to be made has no entries in the book, so nothing there can be
    // paid, completed or doubled by a line. Only the other accounts are searched for it.
    const bool ownEntries = m_accountSource != AccountSource::Make;

    // every entry dated near the statement's lines, read once in date order through the ledger's
    // index: the unpaid ones a line may pay, the sides of transfers, the lines imported before
    // (among them the entries lines paid, due up to the match days from the bank's date)
    Candidates unpaid, ownSides, imported, mirrors;
    // The window is wider than the match days because an imported entry is weighed by its paid
    // date but found by its due date. With 10 match days, an entry due 10 days before it was paid,
    // and paid 3 days before the line, lies 13 days away.
    const int days = m_matchDays + kDoubleDays;
    SqliteStatement near(
        h,
        QStringLiteral(
            "SELECT f.Flx_Codigo, f.Flx_Data, %1, f.Flx_SavingsAccNr, f.Flx_Destinatario, f.Flx_AccName, "
            "f.Flx_CodTransacao, %2, %3, EXISTS (SELECT 1 FROM %4 i WHERE i.Imp_Codigo = f.Flx_Codigo), "
            "%5, f.Flx_NrCheque, f.Flx_DataPagto FROM Fluxo f WHERE f.Flx_Data COLLATE NOCASE >= ?1 AND f.Flx_Data COLLATE NOCASE < ?2")
            .arg(Money::sqlCents(QStringLiteral("f.Flx_Valor")), DueSummary::sqlUnpaid(QStringLiteral("f.Flx_DataPagto")),
                 EntryStatus::sqlCleared(QStringLiteral("f.Flx_Status")), QLatin1String(kTable),
                 Transfers::sqlNoTransfer(QStringLiteral("f.Flx_AccCodigo"))));
    near.bind(1, Format::storedDate(first.addDays(-days)));
    // The upper bound is exclusive, so one day more takes in the whole of the last day.
    near.bind(2, Format::storedDate(last.addDays(days + 1)));
    while (near.step()) {
        sqlite3_stmt *row = near.get();
        const qint64 cents = sqlite3_column_int64(row, 2);
        // Most of the work per row is spared here: an amount that no line has, in either sign,
        // cannot lead to a match.
        if (!wanted.contains(cents))
            continue;
        Candidate c{
            sqlite3_column_int64(row, 0), Format::parseStoredDate(text(row, 1)), text(row, 4), text(row, 5), {}, text(row, 11)};
        if (!c.date.isValid())
            continue;
        const qint64 account = MoneyAccounts::ofEntry(accounts, text(row, 3)).code;
        const bool own = ownEntries && account == m_moneyAccount.code;
        const bool isUnpaid = sqlite3_column_int(row, 7) != 0;
        const bool cleared = sqlite3_column_int(row, 8) != 0;
        const bool wasImported = sqlite3_column_int(row, 9) != 0;
        const bool ordinary = sqlite3_column_int(row, 10) != 0;
        // The order of these tests matters, as an entry goes into one list at most. A transfer's
        // side waits for its line only while it is neither cleared nor imported; an imported one
        // falls through to the possible doubles, and an ordinary entry still unpaid is kept as
        // payable even if it was imported.
        if (own && !ordinary && !cleared && !wasImported && sqlite3_column_type(row, 6) != SQLITE_NULL)
            ownSides[cents] << c;
        else if (own && isUnpaid && ordinary)
            unpaid[cents] << c;
        else if (own && wasImported) {
            // a line that paid an entry is in the book on the bank's date, not on the day it was due
            if (const QDate paid = Format::parseStoredDate(text(row, 12)); paid.isValid())
                c.date = paid;
            imported[cents] << c;
        } else if (!own && ordinary && account != m_moneyAccount.code && !isUnpaid) {
            // Here stand paid, ordinary entries of other money accounts that are not closed. They
            // may turn out to be the far half of a transfer that was booked as a plain expense or
            // income.
            if (const std::optional<MoneyAccount> of = MoneyAccounts::withCode(accounts, account); of && !of->closed) {
                c.text = of->name;
                mirrors[cents] << c;
            }
        }
    }

    // An entry serves one line. With two equal payments in the statement and two equal entries in
    // the book, the second line finds the first entry taken and gets the other.
    QSet<qint64> taken;
    for (Line &line : m_lines) {
        if (line.state != State::New || !line.source.date.isValid())
            continue;
        const qint64 cents = line.source.amount.cents();
        const QDate date = line.source.date;
        const QString &payee = line.source.payee;
        const auto alike = [&](const Candidate &c) {
            return !otherCheque(line.checkNumber, c.checkNumber) && Payees::alike(payee, c.vendor);
        };
        // A side of a transfer is already marked as one in the book, so amount and date are enough
        // and the payee's text is not asked.
        const auto any = [](const Candidate &) { return true; };
        const bool lineSpeaksOfTransfer = speaksOfTransfer(payee + QLatin1Char(' ') + line.source.memo, others);
        // Equal and opposite amounts in two accounts can be chance, so one of the two texts must
        // speak of a transfer. The entry's text is held against this account, and the line's
        // against the others.
        const auto transferText = [&](const Candidate &c) {
            return lineSpeaksOfTransfer || speaksOfTransfer(c.vendor, {m_moneyAccount});
        };
        Match &match = line.match;
        const Candidate *c = nullptr;
        // The searches run from the strongest claim to the weakest and the first hit ends them, so
        // a line that can pay an open entry is not put aside as a likely double.
        if ((c = nearest(unpaid, cents, date, m_matchDays, taken, alike))) {
            QStringList what{c->account, c->vendor};
            what.removeAll(QString());
            match = {MatchKind::Pays, c->code,
                     QStringLiteral("pays: %1 %2").arg(shortDate(c->date), what.join(QStringLiteral(", ")))};
        } else if ((c = nearest(ownSides, cents, date, m_matchDays, taken, any))) {
            match = {MatchKind::CompletesTransfer, c->code,
                     QStringLiteral("completes the transfer of %1: %2").arg(shortDate(c->date), c->vendor)};
        } else if ((c = nearest(mirrors, -cents, date, m_matchDays, taken, transferText))) {
            // A line of -200.00 finds +200.00 in another account and reads as a transfer to it; a
            // positive line reads as one from it. joinsOther tells write() that the entry found is
            // an ordinary one, so the line must be added as the second side and the two joined.
            match = {
                MatchKind::CompletesTransfer, c->code,
                (cents < 0 ? QStringLiteral("completes the transfer to %1") : QStringLiteral("completes the transfer from %1"))
                    .arg(c->text),
                true, true};
        } else if ((c = nearest(imported, cents, date, kDoubleDays, taken, alike))) {
            match = {MatchKind::LikelyDouble, c->code,
                     QStringLiteral("probably in the book: %1 %2").arg(shortDate(c->date), c->vendor)};
        }
        // The entry counts as taken whatever the kind of match, and stays so when the person later
        // turns the match down with setMatchUsed(), because that does not run the matching again.
        if (c)
            taken.insert(c->code);
    }
}

void ImportPlan::setAccount(int line, int account)
{
    // Positions outside either list are ignored. The matches stay valid, since match() does not
    // look at a line's account.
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
    // A stored value that does not read back as an amount counts as zero here.
    return Money::fromStored(stored(line).amount).value_or(Money());
}

QString ImportPlan::signNote(int line) const
{
    const Line &l = m_lines[line];
    if (l.state == State::Refused)
        return QString();
    // The constructor does not take over such an account from a vendor's latest entry, but the
    // default accounts and setAccount() can still put a line on one, so the person is told.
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
    // The empty ones go before the join, so "; " appears only between two real notes.
    notes.removeAll(QString());
    return notes.join(QStringLiteral("; "));
}

ImportPlan::Totals ImportPlan::totals() const
{
    Totals t;
    for (int i = 0; i < m_lines.size(); ++i) {
        switch (outcome(i)) {
        case Outcome::Add: {
            ++t.added;
            // The money is summed as the book will store it, not as the bank gives it, because the
            // account's kind can turn the sign. Lines that pay an entry or complete a transfer are
            // counted but add nothing to these sums.
            const Money amount = storedAmount(i);
            (amount.isNegative() ? t.moneyOut : t.moneyIn) += amount;
            break;
        }
        case Outcome::Pay:
            ++t.paid;
            break;
        case Outcome::CompleteTransfer:
            ++t.transfers;
            break;
        case Outcome::LeaveOut:
            ++t.likelyDoubles;
            break;
        case Outcome::Already:
            ++t.already;
            break;
        case Outcome::Refuse:
            ++t.refused;
            break;
        }
    }
    t.newVendors = int(newVendors().size());
    return t;
}

QStringList ImportPlan::newVendors() const
{
    // The list depends on outcome(), so it can grow when a match is turned down and shrink when
    // one is taken up. It keeps the order of the statement's lines.
    QStringList names;
    QSet<QString> seen;
    for (int i = 0; i < m_lines.size(); ++i)
        if (const Line &line = m_lines[i]; outcome(i) == Outcome::Add && line.newVendor && !seen.contains(line.vendor)) {
            seen.insert(line.vendor);
            names << line.vendor;
        }
    return names;
}

namespace {
// The tables an import writes, read again from the file (vendors before the ledger that names them).
void refreshOpenTables(BookData &data)
{
    for (Table *t : std::initializer_list<Table *>{&data.savings, &data.vendors, &data.counters, &data.ledger})
        if (t->isActive())
            t->refresh();
}

void run(sqlite3 *db, const QString &sql, const QVariantList &values)
{
    SqliteStatement statement(db, sql);
    // SQLite numbers its parameters from 1, so the values must be listed in the order of ?1, ?2
    // and so on.
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values[i]);
    statement.step();
}

// The money account the plan's entries go into, made or numbered as the plan says.
MoneyAccount placeAccount(Connection &db, const ImportPlan &plan)
{
    // The plan is not changed: the code of a new account goes into this copy, and the rest of the
    // import must use the copy and not plan.moneyAccount().
    MoneyAccount account = plan.moneyAccount();
    switch (plan.accountSource()) {
    case ImportPlan::AccountSource::Make:
        account.code = MoneyAccounts::add(db, account);
        break;
    case ImportPlan::AccountSource::TakeNumber:
        run(db.handle(), QStringLiteral("UPDATE Savings SET Sav_SavingsAccNr = ?1 WHERE Sav_Code = ?2"),
            {account.number, account.code});
        break;
    case ImportPlan::AccountSource::Chosen:
    case ImportPlan::AccountSource::OfNumber:
        break;
    }
    return account;
}

QVariant checkNumber(const QString &text)
{
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    // A text that is no whole number is stored as NULL, which also lets the coalesce in clear()
    // leave the entry's field empty.
    return ok ? QVariant(number) : QVariant();
}

// The entry a line adds: paid on the bank's date, which has it.
LedgerEntry entryOf(const BookData &data, const ImportPlan &plan, const ImportPlan::Line &line, qint64 vendorCode,
                    const MoneyAccount &moneyAccount)
{
    // line.account is a position in the plan's accounts; the ledger gets the code behind it.
    const AccountChoice &account = plan.accounts()[line.account];
    LedgerEntry entry;
    entry.due = line.source.date;
    entry.paid = line.source.date;
    entry.status = EntryStatus::stored(EntryState::Cleared);
    entry.checkNumber = checkNumber(line.checkNumber);
    entry.vendorCode = vendorCode;
    entry.vendor = line.vendor;
    entry.accountCode = account.code;
    entry.account = account.name;
    entry.kind = account.kind;
    entry.otherKind = account.otherKind;
    entry.pr = account.payOrReceive;
    entry.amount = line.source.amount;
    entry.moneyAccountNumber = moneyAccount.number;
    entry.moneyAccountName = moneyAccount.name;
    if (!line.source.memo.isEmpty())
        entry.notes = Format::clipText(line.source.memo, data.ledger.notes->size());
    return entry;
}

// The bank's word on the entry: paid on its date, cleared. For an entry the line pays, only while
// it is unpaid; false when the entry is no longer as the plan found it.
bool clear(sqlite3 *db, qint64 code, const ImportPlan::Line &line, bool onlyUnpaid)
{
    // The coalesce keeps a check number the entry already has, and the bank's only fills a gap.
    // Testing for unpaid within the UPDATE itself leaves no moment between the test and the
    // change.
    run(db,
        QStringLiteral("UPDATE Fluxo SET Flx_DataPagto = ?1, Flx_Status = ?2, Flx_NrCheque = coalesce(Flx_NrCheque, ?3) "
                       "WHERE Flx_Codigo = ?4%1")
            .arg(onlyUnpaid ? QStringLiteral(" AND ") + DueSummary::sqlUnpaid(QStringLiteral("Flx_DataPagto")) : QString()),
        {Format::storedDate(line.source.date), EntryStatus::stored(EntryState::Cleared), checkNumber(line.checkNumber), code});
    // This counts the rows of the statement just run, so nothing else may be run on the handle in
    // between. Zero means the entry is gone or no longer unpaid, and for a payment write() then
    // adds the line instead.
    return sqlite3_changes(db) > 0;
}

// "The book agrees with the bank: …" or "The book differs from the bank by …", of the statement's
// closing balance against the account's balance on that day, each entry counted on the day the
// money moved as Reconcile counts it: a line that pays an entry due after the statement's date
// is within it.
void holdAgainstBank(Connection &db, const ImportPlan &plan, const MoneyAccount &account, ImportWriter::Result &result)
{
    const std::optional<StatementBalance> &bank = plan.statement().closingBalance;
    // Without a dated closing balance there is nothing to compare, and the result's fields stay as
    // they were.
    if (!bank || !bank->date.isValid())
        return;
    const Money book = Reconciliation::bankBalance(db, account, bank->date);
    const QString day = Format::date(bank->date);
    // The amounts must be equal to the cent. With 100.00 at the bank and 80.00 in the book the
    // text names a difference of 20.00, without a sign, since both figures follow it.
    result.agrees = book == bank->amount;
    result.agreement = result.agrees
                           ? QStringLiteral("The book agrees with the bank: %1 on %2.").arg(bank->amount.text(), day)
                           : QStringLiteral("The book differs from the bank by %1 on %2 (the bank says %3, the book %4).")
                                 .arg((bank->amount - book).abs().text(), day, bank->amount.text(), book.text());
}
}

ImportWriter::Result ImportWriter::write(BookData &data, const ImportPlan &plan, const std::function<void(int, int)> &progress)
{
    Connection &db = data.connection;
    db.open();
    // Asked before the transaction begins, so that a refusal here leaves nothing to roll back.
    db.checkWritable();
    sqlite3 *h = db.handle();
    Result result;
    result.accountSaid = plan.accountSaid(true);
    const QList<ImportPlan::Line> &lines = plan.lines();
    const QString table = QString::fromLatin1(ImportPlan::kTable);
    using Outcome = ImportPlan::Outcome;
    MoneyAccount account;

    db.startTransaction();
    try {
        // another program may have imported some of the lines since the plan was made
        QList<int> todo;
        int newEntries = 0;
        {
            SqliteStatement known(h, QStringLiteral("SELECT 1 FROM %1 WHERE Imp_BankId = ?1").arg(table));
            for (int i = 0; i < lines.size(); ++i) {
                const Outcome outcome = plan.outcome(i);
                if (outcome == Outcome::Already || outcome == Outcome::Refuse)
                    continue;
                known.reset();
                known.bind(1, lines[i].source.bankId);
                if (known.step()) {
                    ++result.skipped;
                    continue;
                }
                todo << i;
                // One code is set aside for each line that becomes an entry: those added, and
                // those joined to an ordinary entry of another account. Completing a side that is
                // already there needs none, and the condition adds 0.
                newEntries += outcome == Outcome::Add || (outcome == Outcome::CompleteTransfer && lines[i].match.joinsOther);
            }
        }
        // The account comes before the entries because they carry its number and name, and a new
        // one gets its code only here.
        account = placeAccount(db, plan);

        QHash<QString, qint64> madeCodes;
        QStringList vendors;
        for (int i : std::as_const(todo))
            if (plan.outcome(i) == Outcome::Add && lines[i].newVendor && !madeCodes.contains(lines[i].vendor)) {
                // The 0 only marks the name as seen; the loop below puts the real code in its
                // place.
                madeCodes.insert(lines[i].vendor, 0);
                vendors << lines[i].vendor;
            }
        if (!vendors.isEmpty()) {
            // The counter is raised once for all the vendors and the codes are dealt out from the
            // first: if it gives 41 for three vendors, they get 41, 42 and 43.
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

        // As with the vendors, one raise reserves a run of codes. With no entry to add the counter
        // is left alone.
        qint64 code = newEntries > 0 ? Counter::raise(db, CounterColumn::entries, newEntries) : 0;
        QDate firstAdded;
        const auto added = [&firstAdded](const ImportPlan::Line &line) {
            if (!firstAdded.isValid() || line.source.date < firstAdded)
                firstAdded = line.source.date;
        };
        LedgerWriter writer(db);
        SqliteStatement remember(
            h, QStringLiteral("INSERT INTO %1 (Imp_BankId, Imp_Codigo, Imp_ImportedOn) VALUES (?1, ?2, ?3)").arg(table));
        SqliteStatement chosen(h, QStringLiteral("INSERT OR REPLACE INTO %1 (Pay_Payee, Fornecedor_Codigo) VALUES (?1, ?2)")
                                      .arg(QLatin1String(BookUpgrade::kPayeeVendors)));
        const QString now = Clock::now().toString(Qt::ISODate);
        for (int k = 0; k < todo.size(); ++k) {
            const ImportPlan::Line &line = lines[todo[k]];
            // The plan could not know the code of a new vendor, so it is looked up among those
            // just made.
            const qint64 vendorCode = line.newVendor ? madeCodes.value(line.vendor) : line.vendorCode;
            // the entry that holds the line from now on
            qint64 entry = line.match.entry;
            switch (plan.outcome(todo[k])) {
            case Outcome::Pay:
                if (clear(h, entry, line, true)) {
                    ++result.paid;
                    break;
                }
                // paid by someone else since the plan was made: the line is an entry of its own
                entry = Counter::raise(db, CounterColumn::entries, 1);
                // This entry's code is drawn singly: payments were not counted in newEntries, and
                // taking the next code of the reserved run would leave a later line without one.
                writer.insert(entry, entryOf(data, plan, line, vendorCode, account));
                added(line);
                ++result.added;
                break;
            case Outcome::CompleteTransfer:
                if (line.match.joinsOther) {
                    Transfers::join(db, entry, entryOf(data, plan, line, vendorCode, account), code);
                    added(line);
                    // The bank's id belongs to the side just added, not to the entry it was joined
                    // to, so entry moves on to the new code before the line is remembered.
                    entry = code++;
                } else {
                    // The side is marked paid and cleared whether or not it had a paid date, as
                    // the bank has now confirmed it.
                    clear(h, entry, line, false);
                }
                ++result.transfers;
                break;
            case Outcome::LeaveOut:
            // not remembered: the person may still add it on a later import
            case Outcome::Already:
            case Outcome::Refuse:
                // This continues the loop over the lines, not just the switch, and so passes over
                // the step that records the bank's id.
                continue;
            case Outcome::Add:
                writer.insert(code, entryOf(data, plan, line, vendorCode, account));
                added(line);
                // a cheque's text names no payee: its vendor is not every cheque's
                if (line.vendorChosen && !Payees::key(line.source.payee).isEmpty()) {
                    chosen.reset();
                    chosen.bind(1, Payees::key(line.source.payee));
                    chosen.bind(2, vendorCode);
                    chosen.step();
                }
                // The code moves on only after the entry is written with it, so that the record
                // below names the same entry.
                entry = code++;
                ++result.added;
                break;
            }
            // This record makes the next import call the line already imported. It also lets
            // match() treat the entry as a possible double of a line that comes with another id.
            remember.reset();
            remember.bind(1, line.source.bankId);
            remember.bind(2, entry);
            remember.bind(3, now);
            remember.step();
            // With 2,500 lines that are all written, the callback hears 1000, 2000 and 2500.
            if (progress && ((k + 1) % kBatch == 0 || k + 1 == todo.size()))
                progress(k + 1, int(todo.size()));
        }
        // The bank's balance is filed under the code from placeAccount(), so a money account made
        // a moment ago has it too. The amount is kept in whole cents.
        if (const std::optional<StatementBalance> &bank = plan.statement().closingBalance; bank && bank->date.isValid())
            run(h,
                QStringLiteral(
                    "INSERT OR REPLACE INTO %1 (Sav_Code, Stb_Date, Stb_Cents, Stb_ImportedOn) VALUES (?1, ?2, ?3, ?4)")
                    .arg(QLatin1String(BookUpgrade::kStatementBalances)),
                {account.code, Format::storedDate(bank->date), bank->amount.cents(), now});
        // the balances from the first entry added on: a line that pays an entry or completes a
        // transfer moves no money of its own
        if (firstAdded.isValid())
            RunningBalance(data.ledger).recomputeFrom(Format::storedDate(firstAdded));
        // The commit comes after the running balances are recomputed, so the entries and the
        // balances that follow from them reach the file together.
        db.commit();
    } catch (...) {
        // The rollback also takes back the account, the vendors and the raised counters. The open
        // tables are then read again so that they show the book as it was, and the failure goes on
        // to the caller.
        db.rollback();
        refreshOpenTables(data);
        throw;
    }
    refreshOpenTables(data);
    // The comparison runs after the commit, over the entries as they are now stored. A failure
    // here does not undo the import.
    holdAgainstBank(db, plan, account, result);
    return result;
}
