#pragma once
#include <QString>
#include <QVariant>
#include <optional>

class AccountTable;
class VendorTable;

// What an account's amounts are: a payable's go out, a receivable's come in. An account another
// program stored with some other kind is of neither, and its amounts are kept as entered.
enum class AccountKind { Payable, Receivable, Neither };

// The one reading and writing of a kind as the book stores it, in an account's Acc_DC and an
// entry's Flx_DC: "D" payable, "C" receivable. Any other text is of neither kind and is written
// back as it was read, so that what another program stored stays.
namespace StoredKind {
AccountKind kindOf(const QString &text);
QString otherKindOf(const QString &text); // the text kept for an account of neither kind, else empty
QString textOf(AccountKind kind, const QString &otherKind = {});
}

// The account chosen for an entry, as its row holds it now.
struct AccountChoice {
    qint64 code = 0;
    QString name;
    AccountKind kind = AccountKind::Neither;
    QString otherKind;    // the Acc_DC of an account of neither kind, as stored
    QString payOrReceive; // Acc_PR, as stored

    // The row of that code, the first in the table's order where codes repeat (the one a list
    // shows), whichever row is current; none when no row holds it (one deleted since).
    static std::optional<AccountChoice> read(AccountTable &accounts, const QVariant &code);
};

// The vendor chosen for an entry, as its row holds it now.
struct VendorChoice {
    qint64 code = 0;
    QString name;

    // As AccountChoice::read.
    static std::optional<VendorChoice> read(VendorTable &vendors, const QVariant &code);
};
