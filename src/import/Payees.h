#pragma once
#include <QString>

// A bank's payee text as a vendor's name: banks and card networks add to the name what is not the
// name ("ACME GROCERY #1234 POS 03/01", "CHECK 1043", "SQ *COFFEE BAR 4471 SEATTLE WA").
namespace Payees {
struct Cleaned {
    QString name;        // the payee without card or terminal numbers, dates, "POS" and the like
    QString checkNumber; // "1043" from "CHECK 1043"; empty when the text names no cheque
};
Cleaned clean(const QString &payee);
// The text a payee is known by to the book (the cleaned name, case and accents folded, blanks
// made one): two wordings of one payee that clean alike share it.
QString key(const QString &payee);
// Whether two payee or vendor texts are likely one payee ("ACME GROCERY" and "Acme Grocery Inc.",
// "OAK STREET PROPERTIES" and "Oak Street Properties LLC"). Either empty: alike.
bool alike(const QString &a, const QString &b);
}
