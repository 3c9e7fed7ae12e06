#pragma once

class DBLookupComboBox;

// The lists from which an account or a vendor is chosen: each line stands for its code, so names
// need not be unique, and lines that share a name show what tells them apart (an account's kind, a
// vendor's city).
namespace LookupLists {
void accounts(DBLookupComboBox *list);
void vendors(DBLookupComboBox *list);
}
