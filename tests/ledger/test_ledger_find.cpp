// Finding entries in the ledger window: the choices above the grid that narrow what it shows, the
// transaction search, and the window made larger.
#include "EntryFixture.h"
#include "WindowShown.h"
#include "WindowTest.h"
#include "core/Money.h"
#include "ui/controls/DBGrid.h"
#include "ui/windows/LedgerWindow.h"

#include <QCheckBox>
#include <QComboBox>

Q_DECLARE_METATYPE(EntryFilter)

namespace {
using State = EntryFilter::State;

EntryFilter filter(void (*set)(EntryFilter &))
{
    EntryFilter f;
    set(f);
    return f;
}
}

class TestLedgerFind : public QObject, public WindowTest<LedgerWindow> {
    Q_OBJECT

    DBGrid *ledgerGrid() { return control<DBGrid>("ledgerGrid"); }

    // The list's line that stands for the code; "All ..." for none.
    static void choose(QComboBox *list, std::optional<qint64> code)
    {
        list->setCurrentIndex(code ? list->findData(*code) : 0);
        QVERIFY(list->currentIndex() >= 0);
    }

    // The codes of the entries the ledger shows, in its order.
    static QList<qint64> shownCodes()
    {
        QList<qint64> codes;
        const auto &ledger = bookData->ledger;
        for (int row = 0; row < ledger.recordCount(); ++row)
            codes << ledger.valueAt(row, ledger.code->index()).toLongLong();
        return codes;
    }

private slots:
    void init()
    {
        Messages::setScripted(true);
        book = std::make_unique<TestBook>();
        addFixtureEntries(*book);
        book->open();
        QVERIFY(showWindow());
    }
    void cleanup() { closeAll(); }

    // Unpaid only, one account and one vendor, with the money account shown: the entries all of
    // them take, each with the balance the book keeps for it.
    void theChoicesAboveTheGridCombine_data()
    {
        QTest::addColumn<EntryFilter>("criteria");
        QTest::addColumn<int>("count");
        QTest::newRow("unpaid only") << filter([](EntryFilter &f) { f.state = State::Unpaid; }) << 4;
        QTest::newRow("one account") << filter([](EntryFilter &f) { f.accountCodes = {22}; }) << 3;
        QTest::newRow("one vendor of two named alike") << filter([](EntryFilter &f) { f.vendorCodes = {12}; }) << 1;
        QTest::newRow("unpaid, one account, one money account") << filter([](EntryFilter &f) {
            f.state = State::Unpaid;
            f.accountCodes = {22};
            f.moneyAccount = kSecondMoneyAccount;
        }) << 1;
        QTest::newRow("unpaid of a vendor in the first money account") << filter([](EntryFilter &f) {
            f.state = State::Unpaid;
            f.vendorCodes = {13};
            f.moneyAccount = 1;
        }) << 1;
        QTest::newRow("nothing left") << filter([](EntryFilter &f) {
            f.vendorCodes = {14};
            f.accountCodes = {22};
        }) << 0;
    }
    void theChoicesAboveTheGridCombine()
    {
        QFETCH(EntryFilter, criteria);
        QFETCH(int, count);
        const QList<qint64> expected = fixtureFound(criteria, 1);
        QCOMPARE(expected.size(), count);
        auto *accounts = control<QComboBox>("accountFilterList");
        auto *vendors = control<QComboBox>("vendorFilterList");
        QCOMPARE(accounts->itemText(0), QStringLiteral("All accounts"));
        QCOMPARE(accounts->count(), book->value(QStringLiteral("SELECT count(*) + 1 FROM Contas")).toInt());
        QCOMPARE(vendors->itemText(0), QStringLiteral("All vendors"));
        QCOMPARE(vendors->count(), book->value(QStringLiteral("SELECT count(*) + 1 FROM Fornecedores")).toInt());
        control<QCheckBox>("unpaidOnlyBox")->setChecked(criteria.state == State::Unpaid);
        choose(accounts, criteria.accountCodes.isEmpty() ? std::nullopt : std::optional(criteria.accountCodes[0]));
        choose(vendors, criteria.vendorCodes.isEmpty() ? std::nullopt : std::optional(criteria.vendorCodes[0]));
        choose(control<QComboBox>("moneyAccountView"), criteria.moneyAccount);
        QCOMPARE(shownCodes(), expected);
        QCOMPARE(ledgerGrid()->model()->rowCount(), count);
        // the balance after each entry is the book's, not a sum of what is shown
        const QString column = criteria.moneyAccount ? QStringLiteral("Flx_BankBalance") : QStringLiteral("Flx_ValorPrevisto");
        for (int row = 0; row < count; ++row)
            QCOMPARE(ledgerGrid()->model()->index(row, 4).data().toString(),
                     Money::fromStored(
                         book->value(QStringLiteral("SELECT %1 FROM Fluxo WHERE Flx_Codigo = %2").arg(column).arg(expected[row]))
                             .toDouble())
                         .text());
        // and every entry again
        control<QCheckBox>("unpaidOnlyBox")->setChecked(false);
        for (QComboBox *list : {accounts, vendors, control<QComboBox>("moneyAccountView")})
            list->setCurrentIndex(0);
        QCOMPARE(shownCodes().size(), kFixtureEntries.size());
    }
};

QTEST_MAIN(TestLedgerFind)
#include "test_ledger_find.moc"
