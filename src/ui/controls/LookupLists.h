#pragma once

class DBLookupComboBox;
class QComboBox;
class QString;

// The lists from which an account or a vendor is chosen: each line stands for its code, so names
// need not be unique, and lines that share a name show what tells them apart (an account's kind, a
// vendor's city).
namespace LookupLists {
void accounts(DBLookupComboBox *list);
void vendors(DBLookupComboBox *list);
// A list that narrows what is shown to one account or vendor: the line for all of them first,
// then each by name (told apart as above), standing for its code. Filled again, it stays on the
// code it showed while that code is there; the tables' current rows stay where they are.
void accountChoices(QComboBox *list, const QString &all);
void vendorChoices(QComboBox *list, const QString &all);
}
