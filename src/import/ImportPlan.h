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
    // What the book already holds of a line that is new to the import.
    enum class MatchKind {
        None,
        Pays,              // an unpaid entry of the money account: the line pays it
        CompletesTransfer, // the other side of money moved from or to another money account
        LikelyDouble,      // an entry imported before of the amount, near the date, payee alike
    };
    struct Match {
        MatchKind kind = MatchKind::None;
        qint64 entry = 0; // the book's entry matched
        // as the preview shows it: "pays: 03/01 Rent, Oak Street Properties", "completes the
        // transfer from Savings", "probably in the book: 03/02 ACME GROCERY"
        QString text;
        // the match is used: the entry is paid, the transfer completed, the likely double left
        // out; false adds the line as an entry of its own
        bool used = true;
        // completes a transfer by making an entry of another money account its other side (else
        // the line is a side of a transfer already in the book)
        bool joinsOther = false;
    };
    struct Line {
        StatementLine source;
        State state = State::New;
        QString reason;        // why it is refused or skipped
        int account = -1;      // into accounts()
        QString vendor;        // the vendor the entry names
        qint64 vendorCode = 0; // 0 for a vendor that does not exist yet
        bool newVendor = false;
        bool vendorChosen = false; // chosen by the person: the payee goes to it on later imports
        QString checkNumber;       // the cheque's number, from the bank or the payee's text
        Match match;
    };
    // What the import does with a line, as the summary counts it.
    enum class Outcome { Add, Pay, CompleteTransfer, LeaveOut, Already, Refuse };
    struct Totals {
        int added = 0, paid = 0, transfers = 0, already = 0, likelyDoubles = 0, refused = 0, newVendors = 0;
        Money moneyIn, moneyOut; // of the lines to add, as the book will store them
    };
    // A vendor of the book as a line may name it; where two share a name, the title adds the city.
    struct Vendor {
        qint64 code = 0;
        QString name, title;
    };
    // Where the money account of an OFX statement comes from.
    enum class AccountSource {
        Chosen,     // chosen by the person (or the first money account, for QIF and CSV)
        OfNumber,   // the money account of the statement's number
        TakeNumber, // the book's only money account, which had no number, takes the statement's
        Make,       // no money account has the statement's number: one is made for it
    };

    // Reads the accounts, the vendors, the account of each vendor's latest entry and the ids of
    // the lines imported before, and matches the lines against the entries of the money account.
    // The default accounts are given by code. Throws DataError when a default account is not in
    // the book. The money account is the one of the statement's number where it has one (an OFX
    // statement), else the book's first.
    ImportPlan(BookData &data, const Statement &statement, qint64 defaultDebit, qint64 defaultCredit);

    const Statement &statement() const { return m_statement; }
    const QList<AccountChoice> &accounts() const { return m_accounts; }
    int accountIndex(qint64 code) const;                               // -1 when none
    const QStringList &accountNames() const { return m_accountNames; } // shared names told apart
    const QList<Line> &lines() const { return m_lines; }
    void setAccount(int line, int account);
    // The book's vendors in their table's order, and the line's vendor chosen among them; the
    // line's payee goes to that vendor from then on (remembered when the plan is written).
    const QList<Vendor> &vendors() const { return m_vendors; }
    void setVendor(int line, qint64 vendorCode);
    void setMatchUsed(int line, bool used); // a line without a match is left as it is
    Outcome outcome(int line) const;

    // The money account the entries go into. Setting it (the person's choice) matches the lines
    // again against that account's entries.
    const MoneyAccount &moneyAccount() const { return m_moneyAccount; }
    void setMoneyAccount(const MoneyAccount &account);
    AccountSource accountSource() const { return m_accountSource; }
    // What becomes of the money accounts, before the import or (done) after it: "The money account
    // Main account takes the statement's account number 1234.", "A money account Big Bank Checking
    // 1234 is to be made for the statement's account 00001234."; empty when the lines go into an
    // account as it is.
    QString accountSaid(bool done = false) const;
    // How many days apart a line and an unpaid entry it pays may be (7 unless set); matches again.
    void setMatchDays(int days);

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
    void chooseMoneyAccount(const QList<MoneyAccount> &accounts); // as the statement's number says
    void match();

    BookData &m_data;
    Statement m_statement;
    QList<AccountChoice> m_accounts;
    QStringList m_accountNames;
    QList<Vendor> m_vendors;
    QList<Line> m_lines;
    MoneyAccount m_moneyAccount;
    AccountSource m_accountSource = AccountSource::Chosen;
    int m_matchDays = 7;
};

namespace ImportWriter {
struct Result {
    int added = 0;
    int paid = 0;      // unpaid entries the bank paid
    int transfers = 0; // transfers completed
    int skipped = 0;   // imported by someone else since the plan was made
    QList<QPair<QString, qint64>> vendorsMade;
    QString accountSaid; // as ImportPlan::accountSaid(), of what was done
    // Whether the book agrees with the statement's closing balance: "The book agrees with the
    // bank: 1,234.56 on 03/31/2026." or "The book differs from the bank by 12.30 on 03/31/2026
    // (the bank says 1,234.56, the book 1,222.26)."; empty for a statement without one.
    QString agreement;
    bool agrees = true;
};
// Writes every line of the plan that is new as its outcome says (added, paying an entry,
// completing a transfer), the vendors they need, the payees' chosen vendors and the money account
// the plan makes or numbers, in one transaction, with the codes drawn from the counters; then every
// balance of the ledger, and the statement's closing balance held against the book's. On any failure
// nothing is written and DataError says why. progress(done, total) after each batch of lines.
Result write(BookData &data, const ImportPlan &plan, const std::function<void(int done, int total)> &progress = {});
}
