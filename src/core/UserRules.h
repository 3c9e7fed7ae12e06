#pragma once
#include <QString>

class UserTable;

// What every user of the book is held to, whichever window or command changes the users: a
// typed name no other user has, a whole-number level, always one user left at level 1 or 9 to
// manage the users, and the users the program protects (a locked flag of 0) never deleted.
namespace UserRules {
enum class Problem { None, NoName, NameTaken, LevelNotWhole, NoManagerLeft };
// Level 1 and 9 reach every command, users' management among them.
bool managesUsers(const QString &level);
// What keeps the current row (added or edited) from being saved; None when nothing does.
Problem problemOf(const UserTable &users);
// The refusal a person reads, for the user named.
QString refusal(Problem problem, const QString &name);
// Whether the current row may be deleted.
bool mayDelete(const UserTable &users);
}
