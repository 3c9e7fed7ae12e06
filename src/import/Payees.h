#pragma once
#include <QString>

// A bank's payee text as a vendor's name: banks and card networks add to the name what is not the
// name ("ACME GROCERY #1234 POS 03/01", "CHECK 1043", "SQ *COFFEE BAR 4471 SEATTLE WA").
namespace Payees {
struct Cleaned {
    // the payee without card or terminal numbers, dates, "POS" and the like; a text that would leave
    // nothing stays as it was, blanks made one ("POS 03/01"), but a cheque's text that names no
    // payee ("CHECK 1043") leaves it empty: the caller keeps the bank's text, which names no vendor
    QString name;
    QString checkNumber; // "1043" from "CHECK 1043", "CHK #1043 OAK STREET"; empty when the text names no cheque
};
Cleaned clean(const QString &payee);
// The text a payee is known by to the book (the cleaned name, case and accents folded, blanks
// made one): two wordings of one payee that clean alike share it. Empty for a cheque that names
// no payee.
QString key(const QString &payee);
// Whether two payee or vendor texts are likely one payee ("ACME GROCERY" and "Acme Grocery Inc.",
// "OAK STREET PROPERTIES" and "Oak Street Properties LLC"): their keys are equal, the words of one
// begin the other, or their first words of four letters or more that are not a bank's ("the",
// "bank", "payment", "transfer", "card") are one. Either empty: alike.
bool alike(const QString &a, const QString &b);
// alike() of two texts already made keys, for one line held against many entries.
bool keysAlike(const QString &keyA, const QString &keyB);
}
