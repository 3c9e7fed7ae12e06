#pragma once
#include "core/MoneyAccounts.h"

#include <QString>

class Connection;

// What every money account is held to, whichever window changes them, and what a change of one
// carries to its entries. Entries name their account by its number, so every account but the
// first (the lowest code, which takes every entry without a number) needs a number of its own.
namespace MoneyAccountRules {
enum class Problem { None, NoName, NoNumber, NumberTaken };
// What keeps the account, as it is to be stored (its code, name and number), from being saved;
// None when nothing does. Numbers are compared trimmed.
Problem problemOf(Connection &db, const MoneyAccount &account);
// The refusal a person reads, for the account.
QString refusal(Problem problem, const MoneyAccount &account);
// Why the account of that code cannot be deleted (entries belong to it, or it is the last one);
// empty when it can.
QString deleteRefusal(Connection &db, qint64 code);

// Before the account's row is written, inside the caller's transaction: its entries take its new
// name, and those that name it by its old number take the new one (entries of the first account
// without a number keep none). True when the account's balances change (another opening balance
// or number): the caller recomputes them once the row is written.
bool carryToLedger(Connection &db, const MoneyAccount &account);
// The account's kind and closed mark, in the program's own table, inside the caller's transaction.
void keepOwn(Connection &db, const MoneyAccount &account);
// After a delete: the program's own rows of accounts the book no longer holds go too.
void forgetRemoved(Connection &db);
}
