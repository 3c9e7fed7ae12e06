#pragma once
#include <QString>

// Makes a book with a realistic ledger of `entries` transactions: about 200 vendors, 40 accounts
// and due dates spread over 20 years, with the running balance filled in.
void generateLedgerBook(const QString &path, int entries);
