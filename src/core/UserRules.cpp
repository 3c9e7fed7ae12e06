/*
 * Checks a user being added or edited against the other stored rows and words the refusal.
 * problemOf() joins the edited values of the current row with a scan of the rest by row number,
 * which leaves the table's position alone. Its tests run in a fixed order and the first that fails
 * is the one reported.
 */
#include "core/UserRules.h"

#include "core/BookTables.h"
#include "core/Format.h"

#include <functional>

namespace {
// Whether another stored user (the one being edited left out) matches; the table does not move.
bool anotherUser(const UserTable &users, const std::function<bool(int row)> &matches)
{
    // During an insert the current row is still a stored user and counts as another one. During an
    // edit it is skipped, or a user would clash with its own name.
    for (int row = 0; row < users.recordCount(); ++row)
        if ((row != users.currentRow() || users.state() == Dataset::Inserting) && matches(row))
            return true;
    return false;
}

QString textAt(const UserTable &users, int row, const Field &field)
{
    return field.textOf(users.valueAt(row, field.index()));
}

bool anotherManager(const UserTable &users)
{
    return anotherUser(users, [&](int row) { return UserRules::managesUsers(textAt(users, row, *users.level).trimmed()); });
}
}

bool UserRules::managesUsers(const QString &level)
{
    return level == QLatin1String("1") || level == QLatin1String("9");
}

UserRules::Problem UserRules::problemOf(const UserTable &users)
{
    const QString name = users.name->asString();
    const QString level = users.level->asString().trimmed();
    if (name.trimmed().isEmpty())
        return Problem::NoName;
    // Names are compared exactly, so letter case and outer spaces make them different.
    if (anotherUser(users, [&](int row) { return textAt(users, row, *users.name) == name; }))
        return Problem::NameTaken;
    if (!Format::parseWholeNumber(level)) // the login reads the level as a whole number
        return Problem::LevelNotWhole;
    // Changing the only level 1 user to level 2 is refused here, and so is a first user with level
    // 2 in an empty table.
    if (!managesUsers(level) && !anotherManager(users))
        return Problem::NoManagerLeft;
    return Problem::None;
}

QString UserRules::refusal(Problem problem, const QString &name)
{
    switch (problem) {
    case Problem::None:
        break;
    case Problem::NoName:
        return QStringLiteral("Please type a username.");
    case Problem::NameTaken:
        return QStringLiteral("There is already a user named %1.").arg(name);
    case Problem::LevelNotWhole:
        return QStringLiteral("The level must be a whole number: 1 or 9 for every command, 2 for fewer.");
    case Problem::NoManagerLeft:
        return QStringLiteral("At least one user must keep level 1 or 9, or nobody could manage the users.");
    }
    return QString();
}

bool UserRules::mayDelete(const UserTable &users)
{
    // nor the last user who manages the program: nobody could manage the users after
    return users.locked->asInteger() != 0 && (!managesUsers(users.level->asString().trimmed()) || anotherManager(users));
}
