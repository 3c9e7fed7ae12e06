// A program working on a book is killed (SIGKILL) at random points, over and over, on the same
// book. After every kill the book must be whole: SQLite finds nothing wrong in it, every entry
// whose Save had returned is there with its amount, nothing half-made is there, a series of copies
// is there in whole batches, the backup beside it is a book, and the balances are right after the
// next refresh.
//
// The same executable is the worker: "--work SEED" opens the book of $TILLBOOK_HOME and works on
// it through the ledger window (Add/Edit/Delete and Save, the copy dialog), the balance refresh,
// backup and restore, printing a line before and after each step until it is killed.
#include "LedgerWalk.h"
#include "core/Clock.h"
#include "ui/windows/LedgerWindow.h"
#include "ui/windows/CopyDialog.h"
#include "core/RunningBalance.h"
#include "core/BookCopy.h"
#include "core/DataError.h"
#include "core/Sqlite.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>

namespace {
constexpr int kCopyBatch = 500; // copies are committed this many at a time

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout); // one short write: a kill never leaves half a line
}

QString number(double value)
{
    return QString::number(value, 'g', 17);
}

// The worker: never returns unless something goes wrong before it is killed.
class Worker {
public:
    explicit Worker(quint32 seed)
        : m_random(seed)
    {
    }

    int run()
    {
        Messages::setScripted(true);
        BookData data(Book::path());
        bookData = &data;
        if (const QString why = data.lockBook(); !why.isEmpty())
            return stop(QStringLiteral("lock: ") + why);
        if (const QString why = data.openTables(); !why.isEmpty())
            return stop(QStringLiteral("open: ") + why);
        openWindow();
        say(QStringLiteral("ready"));
        try {
            for (;;)
                step();
        } catch (const DataError &e) {
            return stop(QStringLiteral("error: ") + e.message());
        }
    }

private:
    int stop(const QString &why)
    {
        say(why);
        bookData = nullptr;
        return 3;
    }
    void openWindow()
    {
        m_window = std::make_unique<LedgerWindow>();
        m_window->show();
    }
    QPushButton *button(const char *name) const { return m_window->findChild<QPushButton *>(name); }
    void click(const char *name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    template <typename T>
    T *control(const char *name) const
    {
        return m_window->findChild<T *>(name);
    }
    void choose(const char *list, const QString &name) const
    {
        auto *lookup = control<DBLookupComboBox>(list);
        lookup->setCurrentIndex(lookup->findText(name));
    }
    // from a cent to ten thousand, as a person types it
    QString someAmount() { return QString::number(m_random.bounded(1, 1000000) / 100.0, 'f', 2); }
    void typeAmount(const QString &typed) const
    {
        auto *box = control<DBEdit>("amountBox");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
    }
    qint64 current() const { return bookData->ledger.code->asLargeInt(); }
    QString stored() const { return number(bookData->ledger.amount->asFloat()); }
    // Makes a random entry of the book current; false when the ledger is empty.
    bool pickEntry()
    {
        SqliteStatement pick(bookData->connection.handle(),
                             QStringLiteral("SELECT Flx_Codigo FROM Fluxo ORDER BY random() LIMIT 1"));
        return pick.step() && bookData->ledger.locate(QStringLiteral("Flx_Codigo"), sqlite3_column_int64(pick.get(), 0));
    }

    void step()
    {
        const int pick = int(m_random.bounded(100));
        if (pick < 45)
            return add();
        if (pick < 60)
            return edit();
        if (pick < 68)
            return remove();
        if (pick < 78) {
            say(QStringLiteral("doing refresh"));
            RunningBalance(bookData->ledger).recomputeAll();
            return say(QStringLiteral("refreshed"));
        }
        if (pick < 86)
            return copy();
        if (pick < 92 || !m_backedUp)
            return backup();
        restore();
    }
    void add()
    {
        const QString typed = someAmount();
        say(QStringLiteral("doing save ") + typed);
        click("addButton");
        control<DBDateEdit>("dueDateBox")->setDate(QDate(2026, 1, 1).addDays(m_random.bounded(365)));
        choose("vendorList", m_random.bounded(2) ? QStringLiteral("Acme") : QStringLiteral("Bolt"));
        choose("accountList", m_random.bounded(2) ? QStringLiteral("Grocery") : QStringLiteral("Salary"));
        typeAmount(typed);
        click("saveButton");
        say(QStringLiteral("saved %1 %2").arg(current()).arg(stored()));
    }
    void edit()
    {
        if (!pickEntry())
            return;
        const QString typed = someAmount();
        say(QStringLiteral("doing edit %1 %2").arg(current()).arg(typed));
        click("editButton");
        typeAmount(typed);
        click("saveButton");
        say(QStringLiteral("edited %1 %2").arg(current()).arg(stored()));
    }
    void remove()
    {
        if (!pickEntry())
            return;
        const qint64 code = current();
        say(QStringLiteral("doing delete %1").arg(code));
        Messages::scriptAnswers({true});
        click("deleteButton");
        say(QStringLiteral("deleted %1").arg(code));
    }
    void copy()
    {
        if (!pickEntry() || bookData->ledger.recordCount() > 5000)
            return;
        const int times = int(m_random.bounded(kCopyBatch + 1, 3 * kCopyBatch));
        const qint64 before = bookData->counters.entries->asLargeInt();
        say(QStringLiteral("doing copies %1 %2 %3").arg(times).arg(current()).arg(stored()));
        CopyDialog dialog(*m_window);
        Messages::scriptAnswers({true}); // yes, make that many
        dialog.findChild<QLineEdit *>("timesBox")->setText(QString::number(times));
        dialog.findChild<QLineEdit *>("frequencyBox")->setText(QStringLiteral("7"));
        QTest::mouseClick(dialog.findChild<QPushButton *>("applyButton"), Qt::LeftButton);
        say(QStringLiteral("copied %1 %2").arg(before + 1).arg(bookData->counters.entries->asLargeInt()));
    }
    void backup()
    {
        say(QStringLiteral("doing backup"));
        const QString folder = QFileInfo(Book::path()).absolutePath();
        BookCopy::backup(*bookData, BookCopy::backupFileOf(folder, folder));
        m_backedUp = true;
        say(QStringLiteral("backed up"));
    }
    void restore()
    {
        say(QStringLiteral("doing restore"));
        m_window.reset();
        const QString folder = QFileInfo(Book::path()).absolutePath();
        BookCopy::restore(*bookData, BookCopy::backupFileOf(folder, folder));
        openWindow();
        say(QStringLiteral("restored"));
    }

    QRandomGenerator m_random;
    std::unique_ptr<LedgerWindow> m_window;
    bool m_backedUp = false;
};

using Amounts = QMap<qint64, QString>; // entry code -> stored amount

// The book's lock file and the state of the process it names, as the system shows them.
QString lockHolder()
{
    QFile lock(Book::path() + QStringLiteral(".lock"));
    const QList<QByteArray> info = lock.open(QIODevice::ReadOnly) ? lock.readAll().split('\n') : QList<QByteArray>();
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(info.value(0))));
    const QByteArray state = stat.open(QIODevice::ReadOnly) ? stat.readAll().trimmed() : QByteArray("(no such process)");
    const QFileInfo rmlock(lock.fileName() + QStringLiteral(".rmlock"));
    return QStringLiteral(" [lock file: %1; its process: %2%3]")
        .arg(QString::fromLatin1(info.mid(0, 3).join(' ')), QString::fromLatin1(state.left(80)),
             rmlock.exists() ? QStringLiteral("; a .rmlock file is there") : QString());
}

// What the book must hold after a kill, from what the worker said it had done.
struct Expectation {
    Amounts done;    // every step that returned
    Amounts backup;  // what the last backup of this run holds
    QString pending; // the step that was under way ("doing ..."), empty when none
    QString wrong;   // a Save that stored another amount than the one typed

    void follow(const QString &line)
    {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w[0] == QLatin1String("doing")) {
            pending = line.mid(6);
            return;
        }
        if (w[0] == QLatin1String("saved") || w[0] == QLatin1String("edited")) {
            // the sign is the account's: the figures are the ones typed
            const QString typed = pending.section(QLatin1Char(' '), -1);
            if (std::abs(w[2].toDouble()) != typed.toDouble())
                wrong = QStringLiteral("%1 was typed, %2 stored").arg(typed, w[2]);
            done[w[1].toLongLong()] = w[2];
        } else if (w[0] == QLatin1String("deleted"))
            done.remove(w[1].toLongLong());
        else if (w[0] == QLatin1String("copied")) {
            const QString amount = pending.section(QLatin1Char(' '), 3, 3);
            for (qint64 code = w[1].toLongLong(); code <= w[2].toLongLong(); ++code)
                done[code] = amount;
        } else if (w[0] == QLatin1String("backed"))
            backup = done;
        else if (w[0] == QLatin1String("restored"))
            done = backup;
        else if (w[0] != QLatin1String("ready") && w[0] != QLatin1String("refreshed"))
            return; // the worker stopped on its own: reported by the caller
        pending.clear();
    }
};

// Why the entries of the book do not agree with what was done, empty when they do.
QString disagreement(const Amounts &book, const Amounts &done, const QString &pending)
{
    const QStringList step = pending.split(QLatin1Char(' '));
    const qint64 touched = step.size() > 1 ? step[1].toLongLong() : -1;
    const QString &kind = step[0];
    for (auto it = done.begin(); it != done.end(); ++it) {
        if (book.value(it.key()) == it.value())
            continue;
        // an entry being edited holds its amount before or after; one being deleted may be gone
        const bool maybe =
            (kind == QLatin1String("edit") && std::abs(book.value(it.key()).toDouble()) == step.value(2).toDouble())
            || (kind == QLatin1String("delete") && !book.contains(it.key()));
        if (!(maybe && it.key() == touched))
            return QStringLiteral("entry %1: %2 in the book, %3 saved")
                .arg(it.key())
                .arg(book.value(it.key(), "none"), it.value());
    }
    QList<qint64> extra;
    for (auto it = book.begin(); it != book.end(); ++it)
        if (!done.contains(it.key()))
            extra << it.key();
    if (extra.isEmpty())
        return {};
    if (kind == QLatin1String("save") && extra.size() == 1)
        return {}; // the entry being saved: there or not, but whole (checked elsewhere)
    if (kind == QLatin1String("copies")) {
        const int times = step[1].toInt();
        if (extra.size() % kCopyBatch != 0 && extra.size() != times)
            return QStringLiteral("%1 of %2 copies in the book: not whole batches").arg(extra.size()).arg(times);
        for (qint64 code : extra)
            if (book[code] != step[3])
                return QStringLiteral("copy %1 has the amount %2, its source %3").arg(code).arg(book[code], step[3]);
        return {};
    }
    return QStringLiteral("%1 entries in the book that were never saved (first %2)").arg(extra.size()).arg(extra.first());
}
}

class TestCrashSafety : public QObject {
    Q_OBJECT

    std::unique_ptr<TestBook> book;

    Amounts entries()
    {
        Amounts out;
        for (const QString &row : book->rows(QStringLiteral("SELECT Flx_Codigo, Flx_Valor FROM Fluxo")))
            out[row.section(QLatin1Char('|'), 0, 0).toLongLong()] = number(row.section(QLatin1Char('|'), 1).toDouble());
        return out;
    }

    // Everything that must hold after a kill; empty when it all does.
    QString check(const Expectation &expected)
    {
        if (const QString integrity = book->value(QStringLiteral("PRAGMA integrity_check")); integrity != QLatin1String("ok"))
            return QStringLiteral("integrity check: ") + integrity;
        if (book->value(QStringLiteral("SELECT count(*) - count(DISTINCT Flx_Codigo) FROM Fluxo")) != QLatin1String("0"))
            return QStringLiteral("two entries share a code");
        // what every Save and every copy writes
        if (const QString half = book->value(QStringLiteral("SELECT Flx_Codigo FROM Fluxo WHERE Flx_Codigo IS NULL OR "
                                                            "Flx_Data IS NULL OR Flx_AccName IS NULL OR Flx_DC IS NULL OR "
                                                            "Flx_Destinatario IS NULL OR Flx_Valor IS NULL"));
            half != QLatin1String("<no row>"))
            return QStringLiteral("a half-made entry: ") + half;
        if (book->value(QStringLiteral(
                "SELECT coalesce((SELECT Inf_Fluxo FROM Informativo), 0) >= coalesce(max(Flx_Codigo), 0) FROM Fluxo"))
            != QLatin1String("1"))
            return QStringLiteral("the counter is behind the codes in the book");
        const Amounts held = entries();
        QString why = disagreement(held, expected.done, expected.pending);
        if (!why.isEmpty() && expected.pending == QLatin1String("restore")
            && disagreement(held, expected.backup, QString()).isEmpty())
            why.clear(); // killed after the restored book took the old one's place
        if (!why.isEmpty())
            return why;
        const QString backup = BookCopy::backupFileOf(book->folder(), book->folder());
        if (QFileInfo::exists(backup)) {
            try {
                BookCopy::check(backup);
            } catch (const DataError &e) {
                return QStringLiteral("the backup: ") + e.message();
            }
        }
        book->open();
        RunningBalance(bookData->ledger).recomputeAll();
        book->close();
        for (const QString &pair : balancesAndWalk(*book))
            if (pair.section(QLatin1Char('='), 0, 0) != pair.section(QLatin1Char('='), 1))
                return QStringLiteral("a balance after the refresh: ") + pair;
        return {};
    }

private slots:
    void initTestCase()
    {
        book = std::make_unique<TestBook>();
        book->sql({QStringLiteral("INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (1, 'Acme'), (2, 'Bolt')"),
                   QStringLiteral("UPDATE Informativo SET Inf_Fornecedor = 2"),
                   QStringLiteral("INSERT INTO Contas (Acc_Codigo, Acc_Name, Acc_DC, Acc_PR) "
                                  "SELECT (SELECT max(Acc_Codigo) + 1 FROM Contas), 'Salary', 'C', 'R' "
                                  "WHERE NOT EXISTS (SELECT 1 FROM Contas WHERE Acc_Name = 'Salary')"),
                   QStringLiteral("UPDATE Informativo SET Inf_Contas = (SELECT max(Acc_Codigo) FROM Contas)")});
    }

    void aKillAnywhereLeavesTheBookWhole()
    {
        const int trials = qEnvironmentVariableIntValue("TILLBOOK_CRASH_TRIALS") > 0
                               ? qEnvironmentVariableIntValue("TILLBOOK_CRASH_TRIALS")
                               : 200;
        QRandomGenerator random(20261214);
        QStringList failures;
        QMap<QString, int> killedDuring; // step under way at the kill -> how often
        int kills = 0;
        QElapsedTimer clock;
        clock.start();
        for (int trial = 0; trial < trials; ++trial) {
            Expectation expected;
            expected.done = entries();
            QProcess worker;
            worker.setProcessChannelMode(QProcess::SeparateChannels);
            worker.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--work"), QString::number(random.generate())});
            QVERIFY(worker.waitForStarted());
            QByteArray said;
            // Two trials in three, the kill falls anywhere from the start (opening, a hot journal)
            // to a dozen steps in; the third, soon after the worker begins one of the long steps,
            // which a kill at any time would seldom meet.
            const char *const longSteps[] = {"doing copies", "doing backup", "doing restore"};
            const QByteArray awaited = trial % 3 == 2 ? QByteArray(longSteps[random.bounded(3)]) : QByteArray();
            QElapsedTimer waited;
            waited.start();
            const qint64 delay = awaited.isEmpty() ? random.bounded(400) : 3000;
            while (waited.elapsed() < delay && worker.state() == QProcess::Running
                   && (awaited.isEmpty() || !said.contains(awaited))) {
                worker.waitForReadyRead(10);
                said += worker.readAllStandardOutput();
            }
            if (!awaited.isEmpty())
                QTest::qWait(int(random.bounded(150)));
            const bool atWork = worker.state() == QProcess::Running;
            if (atWork) {
                ::kill(pid_t(worker.processId()), SIGKILL);
                ++kills;
            }
            worker.waitForFinished(10000);
            const QStringList lines = QString::fromUtf8(said + worker.readAllStandardOutput()).split(QLatin1Char('\n'));
            // the last piece has no line end: it was cut by the kill, or is empty
            for (int i = 0; i + 1 < lines.size(); ++i)
                expected.follow(lines[i]);
            const QString last = lines.size() > 1 ? lines[lines.size() - 2] : QString();
            QString why = atWork ? QString() : QStringLiteral("the worker ended by itself: ") + last;
            if (last.startsWith(QLatin1String("lock: ")))
                why += lockHolder(); // what the program took for a running holder
            if (why.isEmpty())
                why = expected.wrong;
            if (why.isEmpty())
                why = check(expected);
            ++killedDuring[expected.pending.section(QLatin1Char(' '), 0, 0)];
            if (!why.isEmpty())
                failures << QStringLiteral("trial %1 (after '%2'): %3").arg(trial).arg(expected.pending, why);
            // a small book, so that copies go on being made and each trial stays short
            if (entries().size() > 3000)
                book->sql({QStringLiteral("DELETE FROM Fluxo WHERE Flx_Codigo > (SELECT Flx_Codigo FROM Fluxo "
                                          "ORDER BY Flx_Codigo LIMIT 1 OFFSET 300)")});
        }
        QStringList during;
        for (auto it = killedDuring.begin(); it != killedDuring.end(); ++it)
            during
                << QStringLiteral("%1 %2").arg(it.key().isEmpty() ? QStringLiteral("(between steps)") : it.key()).arg(it.value());
        std::printf("crash trials: %d, kills: %d, failures: %lld, entries in the book: %lld, %.1f s\nkilled during: %s\n", trials,
                    kills, qlonglong(failures.size()), qlonglong(entries().size()), clock.elapsed() / 1000.0,
                    qPrintable(during.join(QStringLiteral(", "))));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 5).join(QLatin1Char('\n'))));
        QVERIFY2(kills > trials * 9 / 10, "the worker should be killed at work");
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--work") == 0) {
        QApplication app(argc, argv);
        return Worker(QByteArray(argv[2]).toUInt()).run();
    }
    QApplication app(argc, argv);
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_crash_safety.moc"
