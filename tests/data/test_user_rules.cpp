// The rules every user is held to, on the users table itself: no window between.
#include "TestBook.h"
#include "core/UserRules.h"

#include <QtTest>

// Lets a Problem travel in a QVariant, which addColumn and QFETCH need for their data columns; it
// has to stand at global scope, ahead of that use. The tests below put users into a fresh book by
// SQL, move the table to one record and ask UserRules about that record, so they depend on where
// the table stands.
Q_DECLARE_METATYPE(UserRules::Problem)

class TestUserRules : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;

    // A fresh book's Administrator (protected) at the level given, and the users given: code,
    // name, level, locked.
    UserTable &usersWith(const QString &rows, const QString &administratorLevel = QStringLiteral("9"))
    {
        // Assigning destroys the book held before. The SQL then runs ahead of open(), so the table
        // is opened on the users as the test wants them.
        book = std::make_unique<TestBook>();
        book->sql(
            {QStringLiteral("INSERT INTO Representantes (Repr_Code, Repr_Name, Repr_nivel, Repr_Locked) VALUES %1").arg(rows),
             QStringLiteral("UPDATE Representantes SET Repr_nivel = '%1' WHERE Repr_Name = 'Administrator'")
                 .arg(administratorLevel)});
        // The reference is into the book held by the member and is good only until cleanup() or
        // the next call.
        return book->open().users;
    }

private slots:
    void cleanup() { book.reset(); }

    void aUserIsSavedOnlyWhenTheRulesHold_data()
    {
        QTest::addColumn<QString>("others");
        QTest::addColumn<QString>("edited"); // empty: a user being added
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("level");
        QTest::addColumn<UserRules::Problem>("problem");
        using P = UserRules::Problem;
        // Locked is 1 here, and the delete test lets such a clerk go, so 1 is not the mark of a
        // protected user.
        const QString clerk = QStringLiteral("(2, 'Clerk', '2', 1)");
        // A name of blanks alone counts as no name.
        QTest::newRow("no name") << clerk << "Clerk"
                                 << "  "
                                 << "2" << P::NoName;
        QTest::newRow("another user's name") << clerk << "Clerk"
                                             << "Administrator"
                                             << "2" << P::NameTaken;
        // The search for a taken name must pass over the record being edited, or no user could be
        // saved without a new name. A user being added has no such record, so the next case is
        // refused.
        QTest::newRow("its own name kept") << clerk << "Clerk"
                                           << "Clerk"
                                           << "2" << P::None;
        QTest::newRow("a new user under a taken name") << clerk << ""
                                                       << "Clerk"
                                                       << "2" << P::NameTaken;
        QTest::newRow("a new user") << clerk << ""
                                    << "Cashier"
                                    << "2" << P::None;
        QTest::newRow("a level that is no number") << clerk << "Clerk"
                                                   << "Clerk"
                                                   << "two" << P::LevelNotWhole;
        // Levels 9 and 1 count as managers in these rows and 2 does not. With only a clerk beside,
        // lowering the Administrator to 2 leaves none; with Boss at 1 it is allowed.
        QTest::newRow("the last manager stepping down") << clerk << "Administrator"
                                                        << "Administrator"
                                                        << "2" << P::NoManagerLeft;
        QTest::newRow("a manager stepping down beside another") << clerk + ", (3, 'Boss', '1', 1)"
                                                                << "Administrator"
                                                                << "Administrator"
                                                                << "2" << P::None;
    }
    void aUserIsSavedOnlyWhenTheRulesHold()
    {
        QFETCH(QString, others);
        QFETCH(QString, edited);
        QFETCH(QString, name);
        QFETCH(QString, level);
        QFETCH(UserRules::Problem, problem);
        UserTable &users = usersWith(others);
        // Adding and editing are told apart by the state the table is put in, which the rules have
        // to take into account.
        if (edited.isEmpty()) {
            users.append();
        } else {
            QVERIFY(users.locate(UserColumn::name, edited));
            users.edit();
        }
        // The values are set on the open record and nothing is posted, so the rules must judge
        // them as typed against the other users as stored.
        users.name->setAsString(name);
        users.level->setAsString(level);
        QCOMPARE(UserRules::problemOf(users), problem);
        // There is a message for each problem in the rows, and none when the rules hold.
        QCOMPARE(UserRules::refusal(problem, name).isEmpty(), problem == UserRules::Problem::None);
        // Drops the record again. When a comparison fails, the function has returned before this
        // and cleanup() discards the whole book.
        users.cancel();
    }

    void aProtectedUserOrTheLastManagerIsNeverDeleted_data()
    {
        QTest::addColumn<QString>("others");
        QTest::addColumn<QString>("administratorLevel");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<bool>("may");
        // Boss is a manager too, so it is the protection alone that refuses here, not the rule
        // about the last manager.
        QTest::newRow("the protected Administrator") << "(2, 'Boss', '1', 1)"
                                                     << "9"
                                                     << "Administrator" << false;
        QTest::newRow("a clerk") << "(2, 'Clerk', '2', 1)"
                                 << "9"
                                 << "Clerk" << true;
        QTest::newRow("a manager beside another") << "(2, 'Boss', '1', 1)"
                                                  << "9"
                                                  << "Boss" << true;
        // Lowering the Administrator to 2 makes Boss the only manager. The row before differs just
        // in that level, and there the delete is allowed.
        QTest::newRow("the last manager") << "(2, 'Boss', '1', 1)"
                                          << "2"
                                          << "Boss" << false;
    }
    void aProtectedUserOrTheLastManagerIsNeverDeleted()
    {
        QFETCH(QString, others);
        QFETCH(QString, administratorLevel);
        QFETCH(QString, deleted);
        QFETCH(bool, may);
        UserTable &users = usersWith(others, administratorLevel);
        // mayDelete() is given no name: it answers for the record the table stands on.
        QVERIFY(users.locate(UserColumn::name, deleted));
        QCOMPARE(UserRules::mayDelete(users), may);
    }
};

QTEST_MAIN(TestUserRules)
#include "test_user_rules.moc"
