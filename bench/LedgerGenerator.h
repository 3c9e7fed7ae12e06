#pragma once
#include <QString>

// Makes a book with a realistic ledger of `entries` transactions: about 200 vendors, 40 accounts
// and due dates spread over 20 years, with the running balance filled in.
void generateLedgerBook(const QString &path, int entries);

class Connection;

// Spreads the entries of an open book over `accounts` money accounts (the book's first and the
// ones added after it, each with an opening balance), an entry's account by its code; a book that
// has that many already is left as it is.
void spreadOverMoneyAccounts(Connection &book, int accounts);
