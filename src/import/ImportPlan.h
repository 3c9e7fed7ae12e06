#pragma once
#include "import/Statement.h"
#include "core/Choices.h"
#include "core/MoneyAccounts.h"
#include "core/SignRule.h"

#include <QHash>
#include <functional>

class BookData;

// What an import would do with each line of a statement, before anything is written: the
// account and vendor of each line, whether the book holds it already, and the totals. The
// account of a line can be changed before the plan is written.
class ImportPlan {
public:
    enum class State { New, AlreadyImported, Refused };
    struct Line {
        StatementLine source;
        State state = State::New;
        QString reason;        // why it is refused or skipped
        int account = -1;      // into accounts()
        QString vendor;        // the vendor the entry names
        qint64 vendorCode = 0; // 0 for a vendor that does not exist yet
        bool newVendor = false;
    };
    struct Totals {
        int added = 0, already = 0, refused = 0, newVendors = 0;
        Money moneyIn, moneyOut; // of the lines to add, as the book will store them
    };

    // Reads the accounts, the vendors, the account of each vendor's latest entry and the ids of
    // the lines imported before. The default accounts are given by code. Throws DataError when a
    // default account is not in the book.
    ImportPlan(BookData &data, const Statement &statement, qint64 defaultDebit, qint64 defaultCredit);

    const Statement &statement() const { return m_statement; }
    const QList<AccountChoice> &accounts() const { return m_accounts; }
    int accountIndex(qint64 code) const;                               // -1 when none
    const QStringList &accountNames() const { return m_accountNames; } // shared names told apart
    const QList<Line> &lines() const { return m_lines; }
    void setAccount(int line, int account);
    // The money account the entries go into: the book's first unless another is set.
    const MoneyAccount &moneyAccount() const { return m_moneyAccount; }
    void setMoneyAccount(const MoneyAccount &account) { m_moneyAccount = account; }

    // The amount, debit and credit the entry of a line stores under the sign rule.
    SignedAmount stored(int line) const;
    Money storedAmount(int line) const; // the amount of stored(), in cents
    // The line's sign disagrees with its account's kind (money in on a payable account, money
    // out on a receivable one); the text says what the sign rule makes of it. Empty when it agrees.
    QString signNote(int line) const;
    // All that a user should know of a line to add: what reading made of it and its sign note.
    QString note(int line) const;
    Totals totals() const;
    QStringList newVendors() const; // in the order of their first line

    // The program's own table of imported lines, beside the book's seven tables.
    static const char *const kTable;

private:
    const AccountChoice &accountOf(const Line &line) const { return m_accounts[line.account]; }

    Statement m_statement;
    QList<AccountChoice> m_accounts;
    QStringList m_accountNames;
    QList<Line> m_lines;
    MoneyAccount m_moneyAccount;
};

namespace ImportWriter {
struct Result {
    int added = 0;
    int skipped = 0; // imported by someone else since the plan was made
    QList<QPair<QString, qint64>> vendorsMade;
};
// Writes every line of the plan that is new, and the vendors they need, in one transaction,
// with the codes drawn from the counters; then every balance of the ledger. On any failure
// nothing is written and DataError says why. progress(done, total) after each batch of lines.
Result write(BookData &data, const ImportPlan &plan, const std::function<void(int done, int total)> &progress = {});
}
