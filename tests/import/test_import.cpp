// Statement import: the readers on small fixture files, the plan, the writer (read back with SQL),
// the command line on the real program, and the two windows.
#include "WindowShown.h"
#include "TestBook.h"
#include "TypeText.h"

#include "app/MainWindow.h"
#include "core/Clock.h"
#include "core/DataError.h"
#include "import/ImportPlan.h"
#include "ui/windows/ImportWindows.h"
#include "import/Statement.h"
#include "ui/windows/LedgerWindow.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <QCryptographicHash>
#include <QLockFile>
#include <QThread>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Joins the fixture folder, a string literal handed in by the build, with a file name. The literal
// is glued to "/" by the preprocessor's side-by-side strings, so the macro has to expand to a
// quoted narrow string. Names go through Latin-1, so plain ASCII names are what it takes.
QString fixture(const char *name)
{
    return QStringLiteral(TILLBOOK_IMPORT_FIXTURES "/") + QString::fromLatin1(name);
}

// What a statement's lines say, one text per line: "line|date|amount|payee|memo|refused".
QStringList described(const Statement &s)
{
    // The result is compared as a whole list, so a missing line, an extra one or a change of order
    // fails the test as surely as a wrong field does.
    QStringList out;
    // The line number is filled in first and the five texts in one call after it. Qt replaces the
    // markers of such a call in a single pass, so a payee or memo that itself holds "%3" is copied
    // as it is. A refused line is described too, with whatever fields were read: an amount that
    // could not be read shows as 0.00.
    for (const StatementLine &l : s.lines)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(l.lineNumber)
                   .arg(l.date.toString(Qt::ISODate), l.amount.plainText(), l.payee, l.memo, l.refused);
    return out;
}

// Looks the account's code up by name in the open book, so that the tests say "Grocery" or
// "Salary" and do not depend on the numbers the book's accounts happen to have. The book must be
// open, as the accounts table of its data is what is searched.
qint64 code(BookData &data, const QString &account)
{
    return data.codeNamed(data.accounts, account);
}

// The order of the columns here is the order of the fields in the expected rows of
// writesEntriesAsSaveDoes: a column added or moved here must be added or moved there. The last
// one, Flx_ValorPrevisto, holds the running balance. Sorting by Flx_Codigo gives the rows in the
// order they were written.
const char *const kEntries = "SELECT Flx_Codigo, Flx_Data, Flx_DataOriginal, Flx_Destinatario, Flx_DestinatarioCodigo, "
                             "Flx_AccName, Flx_AccCodigo, Flx_DC, Flx_PR, Flx_Mes, Flx_Valor, Flx_Debito, Flx_Credito, "
                             "Flx_Obs, Flx_ValorPrevisto FROM Fluxo ORDER BY Flx_Codigo";
}

// Qt Test runs the private slots one after the other. A slot named like another with _data at its
// end fills the table of rows for it, and the test then runs once per row. The helpers stand in
// the plain private section because as slots they would be run as tests. Tests that need a book
// make their own TestBook on the stack, so entries and vendors do not pass from one test to the
// next, while the folder of written files is shared.
class TestImport : public QObject {
    Q_OBJECT

private:
    // Puts the bytes in a file of the shared temporary folder and returns its full path. Opening
    // for writing empties an older file of that name, so tests can reuse names such as "rent.csv".
    // The QFile is closed as the function is left, so the bytes are on disk before the caller
    // reads the path. The name matters where a message quotes it or a test picks its reader by the
    // extension.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_files.path() + QLatin1Char('/') + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Lives as long as the test object, so a file written by a _data slot is still there when the
    // rows run. The folder is removed with its contents at the end.
    QTemporaryDir m_files;

    // Opens the import dialog on a file, presses Preview, lets `inPreview` work on the preview
    // window while it is shown, and returns what Preview returned.
    bool previewOf(ImportStatementWindow &dialog, const std::function<void(ImportPreviewWindow &)> &inPreview)
    {
        // Tells a preview that was shown and then failed a check apart from one that did not
        // appear at all. In the second case the text of the first message is printed, since that
        // usually says why the reading stopped.
        bool ran = false;
        // The work on the preview has to be queued before preview() is called: that call waits in
        // an event loop of its own until the preview window is closed, and the zero timer fires
        // inside that loop. Code placed after the call would come too late to press a button.
        QTimer::singleShot(0, this, [&] {
            // The Qt Test macros leave the function they stand in when they fail. Inside a lambda
            // of its own, a failing wait leaves only that lambda, and the closing of the window
            // below still runs. Without it a failure would leave the preview open and preview()
            // waiting for good.
            [&] {
                QTRY_VERIFY(windowShown<ImportPreviewWindow>() && windowShown<ImportPreviewWindow>()->isVisible());
                // Set before the test's own work begins, so that a check failing in that work is
                // not reported as a window that was not shown.
                ran = true;
                inPreview(*windowShown<ImportPreviewWindow>());
            }();
            // a check that failed in the preview left it open: closed, the test goes on to its end
            if (auto *preview = windowShown<ImportPreviewWindow>(); preview && preview->isVisible())
                preview->reject();
        });
        // Comes back once the preview has been closed, by one of its buttons, by the test's own
        // reject or by the timer's work above.
        const bool imported = dialog.preview();
        if (!ran)
            qWarning("the preview window was not shown: %s", qPrintable(Messages::shown().value(0).text));
        return imported;
    }
    // A statement of two lines: a small one, then one whose amount is written as given, on line 6
    // of an OFX or QIF file and on line 3 of a CSV file.
    QString statementWith(const QString &kind, const QString &amount)
    {
        QString text;
        if (kind == QLatin1String("ofx"))
            text = "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><BANKID>1<ACCTID>2"
                   "</BANKACCTFROM><BANKTRANLIST>\n"
                   "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261113<TRNAMT>-1.00<FITID>A<NAME>Bakery</STMTTRN>\n"
                   "<STMTTRN><TRNTYPE>OTHER<DTPOSTED>20261105<TRNAMT>%1<FITID>B<NAME>Tested</STMTTRN>\n"
                   "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
        else if (kind == QLatin1String("qif"))
            text = "!Type:Bank\nD11/13/2026\nT-1.00\nPBakery\n^\nD11/05/2026\nT%1\nPTested\n^\n";
        else
            text = "Date,Payee,Memo,Amount\n11/13/2026,Bakery,,-1.00\n11/05/2026,Tested,,\"%1\"\n";
        // The file is named after its kind because the command line is later given it without a
        // --format. In the CSV text the amount stands in quotes, so the commas of
        // "99,999,999,999.99" do not split it into more fields.
        return write(QStringLiteral("amount.") + kind, text.arg(amount).toUtf8());
    }
    // The book's entry 1: the rent of 03/12 to Oak Street Properties, a vendor of the book.
    static QStringList rent()
    {
        // Inf_Fluxo and Inf_Fornecedor hold the last codes given out. Raising them to 1 with the
        // rows themselves makes the next entry take code 2, as the tests that import on top of
        // this rent expect. The entry's Flx_Status is not set here: each test that uses it sets
        // the state it wants.
        return {"INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (1, 'Oak Street Properties')",
                "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Destinatario, Flx_DestinatarioCodigo, Flx_AccName, Flx_AccCodigo, "
                "Flx_DC, Flx_Valor) VALUES (1, '2026-03-12', 'Oak Street Properties', 1, 'Mortgage', "
                "(SELECT Acc_Codigo FROM Contas WHERE Acc_Name = 'Mortgage'), 'D', -1200)",
                "UPDATE Informativo SET Inf_Fluxo = 1, Inf_Fornecedor = 1"};
    }
    // A statement of one line with the account and closing balance aggregates given, in a file of its own.
    QString ofxWith(const QByteArray &account, const QByteArray &balance)
    {
        // The account aggregate stands before the list of transactions and the balance after it.
        // Either may be passed empty, which leaves the aggregate out altogether.
        const QByteArray text = "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>" + account
                                + "<BANKTRANLIST>\n<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261113<TRNAMT>-1.00<FITID>A<NAME>"
                                  "Bakery</STMTTRN>\n</BANKTRANLIST>"
                                + balance + "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
        // The name holds a hash of the text because a _data slot writes the files of all its rows
        // before the first row is read. With one common name every row would read what the last
        // one wrote.
        return write(QStringLiteral("one-%1.ofx").arg(qHash(text)), text);
    }
    // Anything that is neither "ofx" nor "qif" is read as CSV with the default options, where the
    // columns are found by the names in the header.
    static Statement read(const QString &kind, const QString &file)
    {
        return kind == QLatin1String("ofx")   ? StatementReader::readOfx(file)
               : kind == QLatin1String("qif") ? StatementReader::readQif(file)
                                              : StatementReader::readCsv(file, CsvOptions());
    }
    // What the program printed, and its exit code.
    static QString ran(const QStringList &arguments, int *exitCode)
    {
        // Starts the real executable and waits for it up to a minute, twice Qt's usual wait.
        // Standard output comes first in the returned text and the errors after it, so a check on
        // the text does not care which of the two a message was printed to. The caller closes its
        // own book first where it had one open.
        QProcess program;
        program.start(QStringLiteral(TILLBOOK_EXECUTABLE), arguments);
        program.waitForFinished(60000);
        *exitCode = program.exitCode();
        return QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
    }
    // Finds a button by its object name and not by its caption, so a changed caption does not
    // break the tests. It gives null when the window has no such button.
    static QPushButton *button(QWidget *window, const char *name)
    {
        return window->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    // Reads the text from the grid's model and not from what is painted, so a row scrolled out of
    // sight or a column too narrow for its text reads the same. The row counts the lines of the
    // plan from 0, the column is one of ImportPlanModel's.
    static QString cell(ImportPreviewWindow &preview, int row, int column)
    {
        auto *view = preview.findChild<QTableView *>(QStringLiteral("linesTable"));
        return view->model()->index(row, column).data().toString();
    }

private slots:
    // Runs before each test and before each row of its table. In scripted mode messages are
    // recorded and questions take their answers from scriptAnswers, so no box waits for a click.
    // Clearing the record lets a test count the messages or look at the first one without finding
    // those of an earlier test.
    void init()
    {
        Messages::setScripted(true);
        Messages::clearShown();
    }
    // Gives the program its real time back after a test that set the clock. It runs also when the
    // test stopped at a failed check, so a fixed date cannot reach the next one.
    void cleanup() { Clock::reset(); }
    // --- readers -----------------------------------------------------------------------------
    void amounts_data()
    {
        // A row whose value and said are both empty is text that parseAmount does not take for an
        // amount and gives no reason for. The words "is not an amount" seen in other tests are
        // added by the readers. A reason from parseAmount itself is expected only for an amount
        // past the limit.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("value"); // empty: not an amount, or refused
        QTest::addColumn<QString>("said");  // the note of a rounded amount, or why it is refused
        QTest::newRow("plain") << "12.5"
                               << "."
                               << "12.50"
                               << "";
        QTest::newRow("negative") << "-45.10"
                                  << "."
                                  << "-45.10"
                                  << "";
        QTest::newRow("thousands") << "1,234.50"
                                   << "."
                                   << "1234.50"
                                   << "";
        QTest::newRow("millions") << "-1,234,567.89"
                                  << "."
                                  << "-1234567.89"
                                  << "";
        // Parentheses mean a negative amount, as in bookkeeping: "(1,234.50)" is -1234.50. The
        // next row shows that the currency sign may stand outside them.
        QTest::newRow("parentheses") << "(1,234.50)"
                                     << "."
                                     << "-1234.50"
                                     << "";
        QTest::newRow("currency in parentheses") << "$(3.10)"
                                                 << "."
                                                 << "-3.10"
                                                 << "";
        QTest::newRow("currency sign") << "$ 3.10"
                                       << "."
                                       << "3.10"
                                       << "";
        // Some banks write the minus after the figures. It counts as the sign and not as a stray
        // character.
        QTest::newRow("trailing minus") << "12.00-"
                                        << "."
                                        << "-12.00"
                                        << "";
        // With the comma as decimal mark the dot takes the other role, between the thousands:
        // "2.500,00" is 2500.00.
        QTest::newRow("comma decimal") << "2.500,00"
                                       << ","
                                       << "2500.00"
                                       << "";
        QTest::newRow("comma decimal negative") << "-45,10"
                                                << ","
                                                << "-45.10"
                                                << "";
        // A comma between thousands must have three digits after it. "12,34" has two, so the text
        // is turned down and not read as 1234.5.
        QTest::newRow("bad grouping") << "12,34.5"
                                      << "."
                                      << ""
                                      << "";
        QTest::newRow("two points") << "12.3.4"
                                    << "."
                                    << ""
                                    << "";
        // The decimal mark given is the point, but here a comma follows it. Dropping the comma as
        // a separator would turn 1,234.50 into about 1.23, so the text is not taken as an amount.
        QTest::newRow("other mark") << "1.234,50"
                                    << "."
                                    << ""
                                    << "";
        QTest::newRow("letters") << "abc"
                                 << "."
                                 << ""
                                 << "";
        QTest::newRow("empty") << ""
                               << "."
                               << ""
                               << "";
        // more decimals than cents: rounded half away from zero, and said with the figures as read
        QTest::newRow("zeros past the cent") << "12.500"
                                             << "."
                                             << "12.50"
                                             << "";
        // Three things meet in one row: the group comma is dropped, the parentheses give the
        // minus, and the half cent goes away from zero, so -1234.565 becomes -1234.57 and not
        // -1234.56. The note writes the sign as a minus and groups the thousands.
        QTest::newRow("rounded in parentheses") << "(1,234.565)"
                                                << "."
                                                << "-1234.57"
                                                << "amount -1,234.565 rounded to -1,234.57";
        // The note shows the figures in the program's own way, with a point and a leading minus,
        // whatever the file's way was: "0,125-" is quoted as -0.125.
        QTest::newRow("rounded, comma decimal, trailing minus") << "0,125-"
                                                                << ","
                                                                << "-0.13"
                                                                << "amount -0.125 rounded to -0.13";
        // The figures past the cent are 0.004, so the cents do not change, yet the note is there
        // because something was dropped. In "12.500" above, what is dropped is zero and nothing is
        // said.
        QTest::newRow("rounded, apostrophe groups") << "1'000.004 €"
                                                    << "."
                                                    << "1000.00"
                                                    << "amount 1,000.004 rounded to 1,000.00";
        QTest::newRow("too large") << "$ 900,000,000,000,000.07"
                                   << "."
                                   << ""
                                   << "'900,000,000,000,000.07' is too large an amount: the largest is 99,999,999,999.99";
        // The limit is applied after rounding. The amount as read lies half a cent above the
        // largest one and rounds to 100,000,000,000.00, one cent past what is allowed.
        QTest::newRow("too large once rounded")
            << "99.999.999.999,995"
            << ","
            << ""
            << "'99,999,999,999.995' is too large an amount: the largest is 99,999,999,999.99";
        // Twenty-three digits do not fit a 64-bit integer, so the size has to be noticed before
        // the digits are turned into cents. The message quotes them without group commas, as the
        // text had none.
        QTest::newRow("too many digits") << "-12345678901234567890123"
                                         << "."
                                         << ""
                                         << "'-12345678901234567890123' is too large an amount: the largest is 99,999,999,999.99";
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, mark);
        QFETCH(QString, value);
        QFETCH(QString, said);
        // The decimal mark is one character, so the first of the column's text is passed.
        const StatementAmount amount = StatementText::parseAmount(text, mark.front());
        // An amount that was not taken has no money in it and is compared as an empty text, the
        // value the table gives for such rows.
        QCOMPARE(amount.money ? amount.money->plainText() : QString(), value);
        // One column of the table serves two fields: the note where there is an amount, the reason
        // where there is none.
        QCOMPARE(amount.money ? amount.note : amount.refused, said);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        // The order travels through the table as a plain int and is cast back in dates().
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("date");
        QTest::newRow("month first") << "11/03/2026" << int(DateOrder::MonthFirst) << "2026-11-03";
        QTest::newRow("day first") << "03/11/2026" << int(DateOrder::DayFirst) << "2026-11-03";
        // A year of four digits at the front settles the order by itself, so nothing has to be
        // known of the file.
        QTest::newRow("iso") << "2026-11-03" << int(DateOrder::Automatic) << "2026-11-03";
        // The apostrophe is the way Quicken writes a year of this century: '26 is 2026.
        QTest::newRow("quicken year") << "11/15'26" << int(DateOrder::MonthFirst) << "2026-11-15";
        // Blanks that pad one-digit months and days are skipped, and the year 26 is taken as 2026.
        QTest::newRow("blank padded") << " 1/ 5/26" << int(DateOrder::MonthFirst) << "2026-01-05";
        QTest::newRow("dotted") << "31.12.2026" << int(DateOrder::DayFirst) << "2026-12-31";
        QTest::newRow("no such day") << "02/30/2026" << int(DateOrder::MonthFirst) << "";
        // The order given is kept to: 13 cannot be a month, and the date is turned down and not
        // read the other way round as 13 January.
        QTest::newRow("month 13") << "13/01/2026" << int(DateOrder::MonthFirst) << "";
        // A real day, but the readers take the years 1900 to 2199, as their messages say.
        QTest::newRow("out of range") << "01/01/1066" << int(DateOrder::MonthFirst) << "";
        QTest::newRow("not a date") << "soon" << int(DateOrder::MonthFirst) << "";
        // What follows the day, with a blank or a T between, is read past. The import keeps days
        // and no times.
        QTest::newRow("with a time") << "2021-02-03 13:12" << int(DateOrder::Automatic) << "2021-02-03";
        QTest::newRow("iso with T") << "2021-02-03T13:12:00Z" << int(DateOrder::YearFirst) << "2021-02-03";
        QTest::newRow("time after the day") << "02/03/2021 1:12 PM" << int(DateOrder::MonthFirst) << "2021-02-03";
        // Figures with a colon are not a day, and a time without one gives no date.
        QTest::newRow("a time alone") << "13:12" << int(DateOrder::MonthFirst) << "";
        // a month's name says the month whatever order was given
        QTest::newRow("day-month-year") << "23-Jan-15" << int(DateOrder::MonthFirst) << "2015-01-23";
        QTest::newRow("month day, year") << "Jan 23, 2015" << int(DateOrder::DayFirst) << "2015-01-23";
        QTest::newRow("year first") << "2015-Jan-23" << int(DateOrder::Automatic) << "2015-01-23";
        // Month names are known in other languages too, here with the dot that German puts after
        // the day.
        QTest::newRow("german") << "23. März 2015" << int(DateOrder::Automatic) << "2015-03-23";
        // A month's name may be cut short, with or without a dot, as long as what is left fits one
        // month.
        QTest::newRow("french cut") << "5 févr. 2026" << int(DateOrder::MonthFirst) << "2026-02-05";
        // "jui" begins both juin and juillet. A name that fits two months gives no date, since a
        // guess would be a month off half the time.
        QTest::newRow("june or july") << "5 jui 2026" << int(DateOrder::MonthFirst) << "";
        QTest::newRow("two months") << "Jan Feb 2026" << int(DateOrder::MonthFirst) << "";
        // The day is checked against the month also when the month is given by name: February has
        // no 31.
        QTest::newRow("no such day of a named month") << "31-Feb-2026" << int(DateOrder::MonthFirst) << "";
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(int, order);
        QFETCH(QString, date);
        // The result is empty for text that is no date, and the line below turns that into the
        // empty text the table expects.
        const auto d = StatementText::parseDate(text, DateOrder(order));
        QCOMPARE(d ? d->toString(Qt::ISODate) : QString(), date);
    }

    void dateOrders()
    {
        // One date is enough to settle the whole list: 15 in the second place cannot be a month,
        // so the month stands first, and 11/03 follows it.
        QCOMPARE(StatementText::orderOf({"11/03/2026", "11/15/2026"}), DateOrder::MonthFirst);
        QCOMPARE(StatementText::orderOf({"03/11/2026", "15/11/2026"}), DateOrder::DayFirst);
        // No figure is above 12 and the two readings give different days, so the answer is
        // Automatic, which here means it cannot be told and someone has to be asked.
        QCOMPARE(StatementText::orderOf({"03/11/2026", "05/11/2026"}), DateOrder::Automatic);
        QCOMPARE(StatementText::orderOf({"05/05/2026"}), DateOrder::MonthFirst); // the same either way
        // A year in front is recognised as an order of its own.
        QCOMPARE(StatementText::orderOf({"2026-11-03"}), DateOrder::YearFirst);
        QCOMPARE(StatementText::orderOf({"03.02.2021", "05.02.2021"}), DateOrder::DayFirst);     // dots: the day first
        QCOMPARE(StatementText::orderOf({"Nov 3, 2026", "Dec 5, 2026"}), DateOrder::MonthFirst); // nothing to ask
        // The same orders are found from the letters of a format, the way --date-format gives it.
        // The separators do not matter, as "dmy" below has none.
        QCOMPARE(StatementText::orderOfFormat("dd/MM/yyyy"), DateOrder::DayFirst);
        QCOMPARE(StatementText::orderOfFormat("MM/dd/yyyy"), DateOrder::MonthFirst);
        QCOMPARE(StatementText::orderOfFormat("yyyy-MM-dd"), DateOrder::YearFirst);
        QCOMPARE(StatementText::orderOfFormat("dmy"), DateOrder::DayFirst);
        // A word that is no format gives an empty result and not Automatic, so the caller can
        // refuse it.
        QVERIFY(!StatementText::orderOfFormat("tomorrow"));
    }

    void ofxSgml()
    {
        // month.ofx is the older form of OFX, with a header of plain lines and tags that are not
        // closed.
        const Statement s = StatementReader::readOfx(fixture("month.ofx"));
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        // The first figure of each text is the transaction's line in the file, by which the
        // preview and the command line name it. An absent memo is an empty field, and the last
        // field is empty because no line is refused.
        QCOMPARE(described(s), QStringList({"17|2026-11-03|-45.10|Corner Grocery|weekly shop|",
                                            "18|2026-11-05|2500.00|ACME Payroll|November salary|",
                                            "19|2026-11-07|-1234.50|City Mortgage||", "26|2026-11-10|-12.00|Coffee House||"}));
        // the bank's id, with the statement's account so two accounts cannot clash
        QCOMPARE(s.lines[0].bankId, QStringLiteral("ofx:123456789 00012345:T1"));
    }

    void ofxXml()
    {
        // month2.ofx is the newer form, written as XML. The same reader takes both and works out
        // which one it has.
        const Statement s = StatementReader::readOfx(fixture("month2.ofx"));
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        QCOMPARE(described(s), QStringList({"8|2026-11-03|-45.10|Gas & Go|Fuel|", "9|2026-11-04|99.99|Café Refund||"}));
        // The bank's own id here is T1, as in month.ofx. The account in front of it is what makes
        // the two ids differ.
        QCOMPARE(s.lines[0].bankId, QStringLiteral("ofx:987654321 555:T1"));
    }

    // What a statement says of its account and closing balance, and the cheques' numbers of its lines.
    void ofxAccountAndBalance_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("account");          // "bank id|account id|type|bank's name"; empty: none
        QTest::addColumn<QString>("balance");          // "amount|date"; empty: none
        QTest::addColumn<QStringList>("checkNumbers"); // of each line
        // Shared by the rows about the balance, so that their account is the same and the balance
        // is what varies.
        const QByteArray checking = "<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>CHECKING</BANKACCTFROM>";
        QTest::newRow("bank, SGML indented")
            << fixture("bank-indented.ofx") << "021000021|000123456789|Checking|Lakeside Savings Bank"
            << "2345.67|2026-11-30" << QStringList{"1043", "", ""};
        // A card's account has no bank id in OFX, which is why the expected text starts with an
        // empty field.
        QTest::newRow("card, XML") << fixture("card.ofx") << "|4111222233334444|Credit card|Northwind Card Services"
                                   << "-512.33|2026-11-28" << QStringList{"", ""};
        QTest::newRow("bank, SGML on few lines") << fixture("month.ofx") << "123456789|00012345|Checking|"
                                                 << "1208.40|2026-11-30" << QStringList{"", "", "", ""};
        QTest::newRow("no closing balance") << fixture("month2.ofx") << "987654321|555|Savings|"
                                            << "" << QStringList{"", ""};
        QTest::newRow("money market") << ofxWith("<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>MONEYMRKT</BANKACCTFROM>", "")
                                      << "1|2|Money market|"
                                      << "" << QStringList{""};
        QTest::newRow("credit line") << ofxWith("<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>CREDITLINE</BANKACCTFROM>", "")
                                     << "1|2|Credit line|"
                                     << "" << QStringList{""};
        // The account is kept with its two numbers and only its type is left empty: a type that is
        // not known is no reason to lose the account.
        QTest::newRow("a type the book does not name")
            << ofxWith("<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>CD</BANKACCTFROM>", "") << "1|2||"
            << "" << QStringList{""};
        // The account's own number is what identifies it. A bank id alone gives no account at all,
        // not one with an empty number.
        QTest::newRow("an account without a number") << ofxWith("<BANKACCTFROM><BANKID>1</BANKACCTFROM>", "") << ""
                                                     << "" << QStringList{""};
        // The balance is rounded half away from zero as the amounts are, so -10.005 becomes
        // -10.01. The test also expects no note about it.
        QTest::newRow("balance rounded to the cent")
            << ofxWith(checking, "<LEDGERBAL><BALAMT>-10.005<DTASOF>20261130</LEDGERBAL>") << "1|2|Checking|"
            << "-10.01|2026-11-30" << QStringList{""};
        QTest::newRow("balance with a decimal comma")
            << ofxWith(checking, "<LEDGERBAL><BALAMT>1234,50<DTASOF>20261130</LEDGERBAL>") << "1|2|Checking|"
            << "1234.50|2026-11-30" << QStringList{""};
        // A balance is of use only together with its day, since it is compared with the book on
        // that day. Without one it is dropped, and so is one whose figure cannot be read in the
        // next row. The lines are read all the same.
        QTest::newRow("balance without a date") << ofxWith(checking, "<LEDGERBAL><BALAMT>10.00</LEDGERBAL>") << "1|2|Checking|"
                                                << "" << QStringList{""};
        QTest::newRow("balance that is no amount")
            << ofxWith(checking, "<LEDGERBAL><BALAMT>n/a<DTASOF>20261130</LEDGERBAL>") << "1|2|Checking|"
            << "" << QStringList{""};
    }
    void ofxAccountAndBalance()
    {
        QFETCH(QString, file);
        QFETCH(QString, account);
        QFETCH(QString, balance);
        QFETCH(QStringList, checkNumbers);
        const Statement s = StatementReader::readOfx(file);
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        // The length of the expected list doubles as the number of lines that must have been read
        // without being refused.
        QCOMPARE(s.readRight(), int(checkNumbers.size()));
        // An empty account stands in where there is none, so the fields can be joined without
        // looking first. The comparison below then uses an empty text for no account, which
        // differs from the "|||" of an account with empty fields.
        const StatementAccount a = s.account.value_or(StatementAccount());
        const QString named = QStringList{a.bankId, a.accountId, a.type, a.bankName}.join(u'|');
        QCOMPARE(s.account ? named : QString(), account);
        QCOMPARE(s.closingBalance ? s.closingBalance->amount.plainText() + u'|' + s.closingBalance->date.toString(Qt::ISODate)
                                  : QString(),
                 balance);
        QStringList numbers;
        for (const StatementLine &l : s.lines)
            numbers << l.checkNumber;
        QCOMPARE(numbers, checkNumbers);
        // Nothing is reported in any of these files, not even where a balance was rounded or
        // dropped.
        QVERIFY(s.notes.isEmpty());
    }

    // A file with the statements of several accounts: the lines of the first line's account are
    // read, with its closing balance, and those of the others are left out and said.
    void ofxStatementsOfSeveralAccounts_data()
    {
        QTest::addColumn<QByteArray>("statements"); // inside <BANKMSGSRSV1>, or whole message sets
        QTest::addColumn<QStringList>("payees");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QStringList>("notes");
        // Builds one complete statement with a line per payee. The payee's name is used as the
        // bank's id of the transaction too, which keeps the ids within a statement distinct. An
        // empty list gives a statement with an account and a balance and no transactions.
        const auto statement = [](const QByteArray &account, const QList<QByteArray> &payees, const QByteArray &balance,
                                  const QByteArray &asOf) {
            QByteArray text = "<STMTTRNRS><STMTRS><BANKACCTFROM><BANKID>9<ACCTID>" + account
                              + "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>\n";
            for (const QByteArray &payee : payees)
                text +=
                    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261105<TRNAMT>-1.00<FITID>" + payee + "<NAME>" + payee + "</STMTTRN>\n";
            return text + "</BANKTRANLIST><LEDGERBAL><BALAMT>" + balance + "<DTASOF>" + asOf
                   + "</LEDGERBAL></STMTRS></STMTTRNRS>\n";
        };
        // The test puts its text between the opening and closing tags of the bank's message set,
        // but a card has a set of its own. So this piece closes the bank's set, holds the card's,
        // and opens a bank's set again for the closing tag that follows.
        const QByteArray card = "</BANKMSGSRSV1><CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CCACCTFROM><ACCTID>4111"
                                "</CCACCTFROM><BANKTRANLIST>\n"
                                "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261105<TRNAMT>-1.00<FITID>C1<NAME>Gamma</STMTTRN>\n"
                                "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261106<TRNAMT>-1.00<FITID>C2<NAME>Delta</STMTTRN>\n"
                                "</BANKTRANLIST><LEDGERBAL><BALAMT>-7.00<DTASOF>20261130</LEDGERBAL></CCSTMTRS>"
                                "</CCSTMTTRNRS></CREDITCARDMSGSRSV1><BANKMSGSRSV1>";
        // An account is named in the note by its type and number, "Checking 111", and the accounts
        // left out follow with their numbers of lines.
        const QString intro =
            QStringLiteral("The file holds the statements of more than one account; only the lines of Checking 111 are read. ");
        QTest::newRow("two accounts") << statement("111", {"Alpha", "Beta"}, "10.00", "20261130")
                                             + statement("222", {"Gamma"}, "20.00", "20261130")
                                      << QStringList{"Alpha", "Beta"} << "111"
                                      << "10.00|2026-11-30" << QStringList{intro + "Left out: 1 line of Checking 222."};
        // The accounts left out are listed one by one in the order of the file, with "1 line" and
        // "2 lines" told apart.
        QTest::newRow("two accounts and a card")
            << statement("111", {"Alpha"}, "10.00", "20261130") + statement("222", {"Beta"}, "20.00", "20261130") + card
            << QStringList{"Alpha"} << "111"
            << "10.00|2026-11-30" << QStringList{intro + "Left out: 1 line of Checking 222, 2 lines of Credit card 4111."};
        // The account decides and not the statement: lines of both statements are read, nothing is
        // left out, and so nothing is said. The closing balance is that of 30 November and not of
        // 31 October.
        QTest::newRow("one account in two statements")
            << statement("111", {"Alpha"}, "5.00", "20261031") + statement("111", {"Beta"}, "10.00", "20261130")
            << QStringList{"Alpha", "Beta"} << "111"
            << "10.00|2026-11-30" << QStringList();
        // The account read is that of the first transaction, not that of the first statement. An
        // account without lines is passed over without a note, as no line of it was lost.
        QTest::newRow("the first account without lines")
            << statement("111", {}, "10.00", "20261130") + statement("222", {"Gamma"}, "20.00", "20261130")
            << QStringList{"Gamma"} << "222"
            << "20.00|2026-11-30" << QStringList();
    }
    void ofxStatementsOfSeveralAccounts()
    {
        QFETCH(QByteArray, statements);
        QFETCH(QStringList, payees);
        QFETCH(QString, account);
        QFETCH(QString, balance);
        QFETCH(QStringList, notes);
        const Statement s =
            StatementReader::readOfx(write(QStringLiteral("several.ofx"), "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1>\n"
                                                                              + statements + "</BANKMSGSRSV1></OFX>\n"));
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        QStringList read;
        for (const StatementLine &l : s.lines)
            read << l.payee;
        QCOMPARE(read, payees);
        QCOMPARE(s.readRight(), int(payees.size()));
        QCOMPARE(s.account.value_or(StatementAccount()).accountId, account);
        // Checked before the balance is taken apart in the next line, as an empty one must not be
        // followed.
        QVERIFY(s.closingBalance);
        QCOMPARE(s.closingBalance->amount.plainText() + u'|' + s.closingBalance->date.toString(Qt::ISODate), balance);
        QCOMPARE(s.notes, notes);
    }

    void ofxEncodings()
    {
        // Both fixtures are read as bytes and changed as bytes, so that no conversion of Qt's
        // comes between the test and what the reader sees.
        QByteArray file;
        QFile sgml(fixture("month.ofx"));
        sgml.open(QIODevice::ReadOnly);
        // The line has the same text in the file as before, apart from the payee: E9 and C9 are é
        // and É in Windows-1252 and do not form valid UTF-8 where they stand.
        file = sgml.readAll().replace("Corner Grocery", "Caf\xE9 \xC9t\xE9"); // Windows-1252, as CHARSET:1252 says
        const Statement s = StatementReader::readOfx(write(QStringLiteral("latin1.ofx"), file));
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        QCOMPARE(s.lines[0].payee, QStringLiteral("Café Été"));
        // A QIF file has no header that names its character set. The lone E9 before the line's end
        // is not valid UTF-8, which leaves the one-byte reading.
        const Statement q =
            StatementReader::readQif(write(QStringLiteral("latin1.qif"), "!Type:Bank\nD11/23/2026\nT-1.00\nPCaf\xE9\n^\n"));
        QCOMPARE(q.lines.value(0).payee, QStringLiteral("Café"));
        // UTF-8 with a byte-order mark
        QFile xml(fixture("month2.ofx"));
        xml.open(QIODevice::ReadOnly);
        // The three bytes of the mark stand in front of the XML declaration. They have to be taken
        // off, or the file would not start with what an OFX file starts with.
        const Statement bom = StatementReader::readOfx(write(QStringLiteral("bom.ofx"), "\xEF\xBB\xBF" + xml.readAll()));
        QCOMPARE(bom.lines.value(1).payee, QStringLiteral("Café Refund"));
        // UTF-8 in a file whose header says CHARSET:1252
        sgml.seek(0);
        // The header's word is not taken against the bytes: C3 A9 and C3 A8 are valid UTF-8 and
        // are read so. Read as Windows-1252, as the header says, the payee would come out as
        // "CafÃ© CrÃ¨me".
        const Statement mislabelled = StatementReader::readOfx(
            write(QStringLiteral("utf8.ofx"), sgml.readAll().replace("Corner Grocery", "Caf\xC3\xA9 Cr\xC3\xA8me")));
        QCOMPARE(mislabelled.lines.value(0).payee, QStringLiteral("Café Crème"));
    }

    void ofxLargeInPieces()
    {
        // more transactions than one libofx pass takes: every one read, each with its own line
        QByteArray file = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
                          "<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>CHECKING</BANKACCTFROM>\n<BANKTRANLIST>\n";
        for (int i = 0; i < 4500; ++i)
            file += QStringLiteral("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260105<TRNAMT>-%1.25<FITID>F%1<NAME>V%2</STMTTRN>\n")
                        .arg(i)
                        .arg(i % 7)
                        .toLatin1();
        file += "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
        // Collects the progress as whole percents, which is what the check below compares.
        QList<int> progress;
        const Statement s = StatementReader::readOfx(write(QStringLiteral("large.ofx"), file),
                                                     [&](int done, int total) { progress << done * 100 / total; });
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        // The figures fit passes of 2000 transactions: 0 of 4500, then 2000 of 4500, which is 44
        // percent, then 4000, which is 88. The last pass takes the remaining 500. Another size of
        // pass changes this list.
        QCOMPARE(progress, QList<int>({0, 44, 88})); // before each of the three passes
        QCOMPARE(s.lines.size(), 4500);
        QCOMPARE(s.readRight(), 4500);
        QCOMPARE(s.lines[4499].lineNumber, 4506);
        QCOMPARE(s.lines[4499].amount.plainText(), QStringLiteral("-4499.25"));
        QCOMPARE(s.lines[4499].bankId, QStringLiteral("ofx:1 2:F4499"));
    }

    // A statement whose last transaction lacks its </STMTTRN> is still read in pieces: every other
    // transaction read, the open one refused, in a time that grows with the file, not its square.
    void ofxWithoutItsLastClosingTagIsReadInPieces()
    {
        // Builds a statement of the given number of transactions, reads it and returns it with the
        // milliseconds the reading took. The two sizes have file names of their own.
        const auto read = [this](int count, qint64 *took) {
            QByteArray file = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
                              "<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>CHECKING</BANKACCTFROM>\n<BANKTRANLIST>\n";
            // The third marker is the closing tag, which is put on each transaction but the last.
            // The list and the statement around it are closed as usual, so one tag is all that is
            // wrong with the file.
            for (int i = 0; i < count; ++i)
                file += QStringLiteral("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260105<TRNAMT>-%1.25<FITID>F%1<NAME>V%2%3\n")
                            .arg(i)
                            .arg(i % 7)
                            .arg(i + 1 < count ? QStringLiteral("</STMTTRN>") : QString())
                            .toLatin1();
            file += "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
            const QString path = write(QStringLiteral("open-%1.ofx").arg(count), file);
            // Started after the file has been built and written, so only the reading is measured.
            QElapsedTimer clock;
            clock.start();
            const Statement s = StatementReader::readOfx(path);
            *took = clock.elapsed();
            return s;
        };
        qint64 smallTook = 0, largeTook = 0;
        const Statement small = read(4000, &smallTook);
        const Statement large = read(16000, &largeTook);
        // The same checks for both sizes: no failure of the whole file, one line refused, and that
        // one the last.
        for (const Statement *s : {&small, &large}) {
            QVERIFY2(s->failure.isEmpty(), qPrintable(s->failure));
            QCOMPARE(s->readRight(), int(s->lines.size()) - 1);
            QCOMPARE(s->lines.last().refused,
                     QStringLiteral("the transaction is not closed with </STMTTRN> (the file may be cut short)"));
            // The refused line still shows its payee, so that a person can find it in the file.
            // For 4000 transactions the last is number 3999, and 3999 % 7 is 2, so it is V2. For
            // 16000 it is V4.
            QCOMPARE(s->lines.last().payee, QStringLiteral("V%1").arg((s->lines.size() - 1) % 7));
        }
        QCOMPARE(large.lines.size(), 16000);
        // The last transaction that is closed, right before the open one: it must not be swallowed
        // or spoilt by its neighbour.
        QCOMPARE(large.lines[15998].bankId, QStringLiteral("ofx:1 2:F15998"));
        // four times the transactions: about four times the time, where a single pass takes sixteen
        QVERIFY2(largeTook < 8 * std::max<qint64>(smallTook, 20),
                 qPrintable(QStringLiteral("%1 ms for 4000, %2 ms for 16000").arg(smallTook).arg(largeTook)));
    }

    // A reading killed midway leaves its temporary files, libofx's among them, where the next
    // reading clears them, leaving those of a reading still running; a reading that ends leaves
    // nothing.
    void aKilledReadingsTemporaryFilesAreClearedByTheNext()
    {
        // The program has to find a book for the accounts named in its arguments, though nothing
        // is written to it here.
        TestBook book;
        QTemporaryDir temporary; // the program's temporary folder
        QByteArray file = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
                          "<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>CHECKING</BANKACCTFROM>\n<BANKTRANLIST>\n";
        // Twenty thousand transactions make the reading last long enough to be caught at work and
        // killed.
        for (int i = 0; i < 20000; ++i)
            file += QStringLiteral("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260105<TRNAMT>-%1.25<FITID>F%1<NAME>V</STMTTRN>\n")
                        .arg(i)
                        .toLatin1();
        file += "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
        // A dry run reads the file in full and writes nothing, so the killed run and the next one
        // find the book in the same state.
        const QStringList arguments{QStringLiteral("import"),           write(QStringLiteral("killed.ofx"), file),
                                    QStringLiteral("--debit-account"),  QStringLiteral("Grocery"),
                                    QStringLiteral("--credit-account"), QStringLiteral("Salary"),
                                    QStringLiteral("--dry-run")};
        // Both runs get a temporary folder of the test's own. What is found there comes from these
        // runs and not from other programs.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        // Lists the import's files and folders by their path below the temporary folder, hidden
        // ones and those in subfolders included. It is asked again and again while the program
        // works, so it looks at the disk anew on each call.
        const auto leftOver = [&temporary] {
            QStringList names;
            for (QDirIterator it(temporary.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                 QDirIterator::Subdirectories);
                 it.hasNext();) {
                const QString name = it.next().mid(temporary.path().size() + 1);
                // what the import leaves, not what Qt makes there (its runtime folder, without XDG_RUNTIME_DIR)
                if (name.startsWith(QLatin1String("tillbook-ofx")) || name.startsWith(QLatin1String("libofxtmp")))
                    names << name;
            }
            return names;
        };
        QProcess killed;
        killed.setProcessEnvironment(environment);
        killed.start(QStringLiteral(TILLBOOK_EXECUTABLE), arguments);
        QVERIFY(killed.waitForStarted());
        // killed while libofx reads a piece of the file
        QDeadlineTimer patience(30000);
        // Stops waiting for one of three reasons: a file of libofx has appeared, half a minute is
        // over, or the program has ended by itself. The short sleep keeps the loop from taking the
        // whole processor.
        while (!leftOver().join(QLatin1Char(' ')).contains(QLatin1String("libofxtmp")) && !patience.hasExpired()
               && killed.state() == QProcess::Running)
            QThread::msleep(2);
        killed.kill();
        QVERIFY(killed.waitForFinished());
        // Shows that the program was really struck down while it worked. Had it finished before
        // the kill, it would have ended normally, cleaned up after itself, and the rest of the
        // test would prove nothing.
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        // There must be something left for the next run to clear.
        QVERIFY(!leftOver().isEmpty());
        // a reading that still runs, here in this program, keeps its folder
        QVERIFY(QDir(temporary.path()).mkdir(QStringLiteral("tillbook-ofx-running")));
        // The lock is what tells a reading that runs from one that died. It is held by this test's
        // own process, which is alive, so the next run must leave the folder alone. The object has
        // to live to the end of the test: once it goes, so does the lock.
        QLockFile running(temporary.path() + QStringLiteral("/tillbook-ofx-running/reading.lock"));
        // Zero means no waiting: nobody else can hold a lock in a folder that was just made.
        QVERIFY(running.tryLock(0));

        // Same file, same arguments and same temporary folder as the killed run, this time left to
        // finish.
        QProcess next;
        next.setProcessEnvironment(environment);
        next.start(QStringLiteral(TILLBOOK_EXECUTABLE), arguments);
        QVERIFY(next.waitForFinished(60000));
        QVERIFY2(next.exitCode() == 0, next.readAllStandardError().constData());
        // One comparison shows three things: the killed run's files are gone, the locked folder is
        // still there with its lock, and the run that just ended has left nothing of its own.
        QCOMPARE(leftOver(), (QStringList{"tillbook-ofx-running", "tillbook-ofx-running/reading.lock"}));
    }

    void ofxTwoAccountsInPieces()
    {
        // two statements of one file, each longer than a libofx pass: the first account's lines are
        // read across the passes, the second's left out
        QByteArray file = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1>\n";
        // Both statements use the same ids F0 to F2499, the same dates and amounts. The account is
        // all that tells their lines apart, also in a pass that begins in the middle of a
        // statement.
        for (const char *account : {"111", "222"}) {
            file += QByteArray("<STMTTRNRS><STMTRS><BANKACCTFROM><BANKID>9<ACCTID>") + account
                    + "<ACCTTYPE>CHECKING</BANKACCTFROM>\n<BANKTRANLIST>\n";
            for (int i = 0; i < 2500; ++i)
                file += QStringLiteral("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260105<TRNAMT>-%1.00<FITID>F%1<NAME>V</STMTTRN>\n")
                            .arg(i)
                            .toLatin1();
            file += "</BANKTRANLIST></STMTRS></STMTTRNRS>\n";
        }
        file += "</BANKMSGSRSV1></OFX>\n";
        const Statement s = StatementReader::readOfx(write(QStringLiteral("two.ofx"), file));
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        // 2500 transactions are more than the 2000 that fit a pass, so the first account's lines
        // come from two passes and must still count as one account's.
        QCOMPARE(s.lines.size(), 2500);
        QCOMPARE(s.readRight(), 2500);
        QCOMPARE(s.lines[2499].bankId, QStringLiteral("ofx:9 111:F2499"));
        QCOMPARE(s.lines[2499].lineNumber, 2507);
        QCOMPARE(s.lines[2499].amount.plainText(), QStringLiteral("-2499.00"));
        // The count of lines left out is a total over the passes, not that of one of them.
        QCOMPARE(s.notes, QStringList{"The file holds the statements of more than one account; only the lines of Checking "
                                      "111 are read. Left out: 2500 lines of Checking 222."});
    }

    void ofxBadInput_data()
    {
        // Two kinds of trouble are told apart. A file that cannot be read at all has a failure and
        // its lines do not matter. One with a bad transaction has no failure, and the line is
        // refused with its reason.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("refused"); // the first refused line, "line: reason"
        QTest::newRow("empty") << QByteArray() << "is empty"
                               << "";
        QTest::newRow("not ofx") << QByteArray("hello\n") << "not an OFX file"
                                 << "";
        QByteArray cut = "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><BANKID>1<ACCTID>2"
                         "</BANKACCTFROM><BANKTRANLIST>\n"
                         "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260105<TRNAMT>-1.00<FITID>A<NAME>One</STMTTRN>\n"
                         "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260106<TRNAMT>-2.";
        QTest::newRow("cut short") << cut << ""
                                   << "6: the transaction is not closed with </STMTTRN> (the file may be cut short)";
        // The figures have the right number of digits, but month 13 and day 40 do not exist. The
        // message quotes them and names the OFX field they came from.
        QByteArray badDate =
            "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><BANKID>1<ACCTID>2"
            "</BANKACCTFROM><BANKTRANLIST>\n"
            "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260105<TRNAMT>-1.00<FITID>A<NAME>One</STMTTRN>\n"
            "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261340<TRNAMT>-2.00<FITID>B<NAME>Two</STMTTRN>\n"
            "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
        QTest::newRow("bad date") << badDate << ""
                                  << "6: '20261340' is not a date in the range 1900 to 2199 (DTPOSTED)";
    }
    void ofxBadInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, failure);
        QFETCH(QString, refused);
        const Statement s = StatementReader::readOfx(write(QStringLiteral("bad.ofx"), bytes));
        // Once the whole file has failed there are no lines to look at, so the row ends here.
        if (!failure.isEmpty()) {
            QVERIFY2(s.failure.contains(failure), qPrintable(s.failure));
            return;
        }
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        // In both files with a bad transaction the good one before it is still read.
        QCOMPARE(s.readRight(), 1);
        // Keeps the first refused line and passes over later ones.
        QString first;
        for (const StatementLine &l : s.lines)
            if (!l.refused.isEmpty() && first.isEmpty())
                first = QStringLiteral("%1: %2").arg(l.lineNumber).arg(l.refused);
        QCOMPARE(first, refused);
    }

    void qifMonthFirst()
    {
        // No order is given. The file's own dates settle it, as 11/15 and 11/20 can only have the
        // month first.
        const Statement s = StatementReader::readQif(fixture("month-us.qif"));
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        QCOMPARE(s.dateOrder, DateOrder::MonthFirst);
        QCOMPARE(described(s),
                 QStringList({"2|2026-11-03|-45.10|Corner Grocery|weekly shop|", "7|2026-11-15|2500.00|ACME Payroll||",
                              "11|2026-11-20|-3.75|Coffee House||", "15|2026-11-20|-3.75|Coffee House||"}));
        // two identical coffees are two lines, each with an id of its own
        QVERIFY(s.lines[2].bankId != s.lines[3].bankId);
        // QIF gives its transactions no ids, so one is made from the line's own contents. The
        // prefix keeps such ids apart from the "ofx:" ones.
        QVERIFY(s.lines[2].bankId.startsWith(QLatin1String("line:")));
    }

    void qifDayFirst()
    {
        // The same two transactions as at the start of the other fixture, with the days first.
        // They must come out as the same dates.
        const Statement s = StatementReader::readQif(fixture("month-eu.qif"));
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        QCOMPARE(s.dateOrder, DateOrder::DayFirst);
        QCOMPARE(described(s),
                 QStringList({"2|2026-11-03|-45.10|Corner Grocery|weekly shop|", "7|2026-11-15|2500.00|ACME Payroll||"}));
    }

    void qifAmbiguousDatesAsk()
    {
        // Without an order no line is read, since half a statement on wrong days would be worse
        // than none. The flag lets the window ask and the command line name the option to give.
        const Statement unknown = StatementReader::readQif(fixture("ambiguous.qif"));
        QVERIFY(unknown.datesAmbiguous);
        QVERIFY(unknown.lines.isEmpty());
        QVERIFY(unknown.failure.contains(QLatin1String("month first")));
        // With the order given, the same file is read: its first date is 3 November one way and 11
        // March the other.
        const Statement dayFirst = StatementReader::readQif(fixture("ambiguous.qif"), DateOrder::DayFirst);
        QCOMPARE(dayFirst.lines[0].date, QDate(2026, 11, 3));
        const Statement monthFirst = StatementReader::readQif(fixture("ambiguous.qif"), DateOrder::MonthFirst);
        QCOMPARE(monthFirst.lines[0].date, QDate(2026, 3, 11));
    }

    // Each transaction with its line, or why it was refused.
    void qifLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("bad lines") << QByteArray("!Type:Bank\nD01/15/2026\nT-1.00\nPOne\n^\n"
                                                 "D01/16/2026\nTlots\nPTwo\n^\n"
                                                 "D01/17/2026\nT-3.00\nPThree\n")
                                   << QStringList{"2|2026-01-15|-1.00|One||", "6|2026-01-16|0.00|Two||'lots' is not an amount",
                                                  "10|2026-01-17|-3.00|Three||the transaction is not closed with ^ (the file "
                                                  "may be cut short)"};
        // a file that writes decimals with a comma writes "-1,500" for one and a half, not a thousand
        QTest::newRow("decimal comma for the whole file")
            << QByteArray("!Type:Bank\nD01/15/2026\nT-12,50\nPOne\n^\nD01/16/2026\nT-1,500\nPTwo\n^\n"
                          "D01/17/2026\nT1.234,56\nPThree\n^\n")
            << QStringList{"2|2026-01-15|-12.50|One||", "6|2026-01-16|-1.50|Two||", "10|2026-01-17|1234.56|Three||"};
    }
    void qifLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, lines);
        // The statement's failure is not looked at here: the list of lines is the whole
        // expectation of a row.
        QCOMPARE(described(StatementReader::readQif(write(QStringLiteral("lines.qif"), text))), lines);
    }
    // Whole amounts written with a dot between the thousands ("-1.000") are read as the rest of the
    // file writes: its other amounts, its dates, its columns' language; where nothing tells, no
    // line is read and the statement names an amount that reads either way.
    void wholeDotGroupedAmounts_data()
    {
        // The name's extension picks the reader in the test, and the file's name is quoted in the
        // message when the amounts cannot be settled.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("eitherWay");
        // The dates are in ISO form and the amounts have a dot in the same place, so the German
        // names of the columns are the only hint: "-1.000" is minus one thousand.
        QTest::newRow("german columns") << "de.csv"
                                        << QByteArray(
                                               "Buchungstag;Empf\xC3\xA4nger;Betrag\n2026-12-01;A;-1.000\n2026-12-02;B;2.500\n")
                                        << QStringList{"-1000.00", "2500.00"} << "";
        // A date such as 01.12.2026 is written where the dot also groups the thousands.
        QTest::newRow("dotted dates") << "dots.csv" << QByteArray("Date;Payee;Amount\n01.12.2026;A;-1.000\n")
                                      << QStringList{"-1000.00"} << "";
        // The opposite case: the month-first date 12/15/2026 goes with a decimal point, so the
        // same "-1.000" is -1.00.
        QTest::newRow("dates month first") << "us.csv" << QByteArray("Date,Payee,Amount\n12/15/2026,A,-1.000\n")
                                           << QStringList{"-1.00"} << "";
        // "2,50" has two digits after the comma, which no group of thousands has, so the comma is
        // the decimal mark for the whole file.
        QTest::newRow("a decimal comma elsewhere")
            << "comma.csv" << QByteArray("Date;Payee;Amount\n2026-12-01;A;-1.000\n2026-12-02;B;2,50\n")
            << QStringList{"-1000.00", "2.50"} << "";
        // A number has one decimal mark at most. The two dots of "1.000.000" must be group marks,
        // and that settles "-1.000" in the other line.
        QTest::newRow("a dot twice") << "twice.csv"
                                     << QByteArray("Date;Payee;Amount\n2026-12-01;A;-1.000\n2026-12-02;B;1.000.000\n")
                                     << QStringList{"-1000.00", "1000000.00"} << "";
        // "12" has no mark and the ISO date fits every country, so the amount stays open. No line
        // is read, the 12 not either, and the amount that caused it is kept for the question.
        QTest::newRow("nothing tells") << "iso.csv" << QByteArray("Date;Payee;Amount\n2026-12-01;A;12\n2026-12-02;B;-1.000\n")
                                       << QStringList() << "-1.000";
        QTest::newRow("qif, dotted dates") << "de.qif" << QByteArray("!Type:Bank\nD15.12.26\nT-1.000\nPA\n^\n")
                                           << QStringList{"-1000.00"} << "";
        QTest::newRow("qif, nothing tells") << "iso.qif" << QByteArray("!Type:Bank\nD2026-12-15\nT-1.000\nPA\n^\n")
                                            << QStringList() << "-1.000";
    }
    void wholeDotGroupedAmounts()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(QStringList, amounts);
        QFETCH(QString, eitherWay);
        const QString file = write(name, text);
        // The default options of the CSV reader leave the decimal mark to be worked out from the
        // file.
        const Statement s =
            name.endsWith(QLatin1String(".qif")) ? StatementReader::readQif(file) : StatementReader::readCsv(file, CsvOptions());
        QStringList read;
        for (const StatementLine &line : s.lines)
            read << line.amount.plainText();
        QCOMPARE(read, amounts);
        // Empty when the file could be settled, otherwise the amount as the file writes it.
        QCOMPARE(s.eitherWayAmount, eitherWay);
        if (!eitherWay.isEmpty())
            QCOMPARE(s.failure, QStringLiteral("The amounts of %1 can be read with a decimal point or a decimal comma: "
                                               "-1.000 is -1.00 or -1,000.00.")
                                    .arg(name));
    }

    void qifNothingToRead()
    {
        // An empty file and one with a type line but no transaction get different messages, so the
        // person knows whether the file or its contents are missing.
        QVERIFY(StatementReader::readQif(write(QStringLiteral("empty.qif"), "")).failure.contains(QLatin1String("is empty")));
        QVERIFY(StatementReader::readQif(write(QStringLiteral("header.qif"), "!Type:Bank\n"))
                    .failure.contains(QLatin1String("no bank")));
    }

    void csvAmountColumn()
    {
        // With the default options the separator is worked out and the columns are found by the
        // names in the header.
        const Statement s = StatementReader::readCsv(fixture("amount.csv"), CsvOptions());
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        QCOMPARE(described(s),
                 QStringList({"2|2026-11-03|-45.10|Corner Grocery|weekly shop|",
                              "3|2026-11-05|2500.00|ACME Payroll, Inc.|November salary|", "4|2026-11-07|-1234.50|City Mortgage||",
                              "5|2026-11-20|-3.75|Coffee House||", "6|2026-11-20|-3.75|Coffee House||"}));
        // The last two lines are equal in all that is read of them. They need two ids, or the
        // second would be taken for the first and lost.
        QVERIFY(s.lines[3].bankId != s.lines[4].bankId);
    }

    void csvDebitAndCreditColumns()
    {
        // The file has a column for money out and one for money in, and no signs. The reader gives
        // what stands under Debit a minus: 45.10 becomes -45.10.
        const Statement s = StatementReader::readCsv(fixture("debit-credit.csv"), CsvOptions());
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        QCOMPARE(described(s), QStringList({"2|2026-11-03|-45.10|Corner Grocery||", "3|2026-11-05|2500.00|ACME Payroll||"}));
    }

    void csvDebitAndCreditRounded()
    {
        // Rounding is done on the figure of the column, before the sign of the column is put to
        // it: 1.005 becomes 1.01 and then -1.01.
        const Statement s = StatementReader::readCsv(
            write(QStringLiteral("rounded.csv"), "Date,Payee,Debit,Credit\n11/03/2026,Out,1.005,\n11/04/2026,In,,0.125\n"
                                                 "11/05/2026,Huge,,\"900,000,000,000,000.07\"\n"),
            CsvOptions());
        QCOMPARE(described(s), QStringList({"2|2026-11-03|-1.01|Out||", "3|2026-11-04|0.13|In||",
                                            "4|2026-11-05|0.00|Huge||'900,000,000,000,000.07' is too large an amount: "
                                            "the largest is 99,999,999,999.99"}));
        // The notes quote the figure as the file has it, without the minus that the Debit column
        // gives it.
        QCOMPARE(s.lines[0].note, QStringLiteral("amount 1.005 rounded to 1.01"));
        QCOMPARE(s.lines[1].note, QStringLiteral("amount 0.125 rounded to 0.13"));
    }

    // The id of a QIF or CSV line is what the program gave it before amounts were read in cents,
    // so a book that imported a file then does not import it again. These ids are the ones the
    // program stored when it read amounts as doubles.
    void lineIdsStayAsTheyWere()
    {
        // The date is part of the id, and all the days here are 12 or less. Setting the order
        // keeps the ids from depending on how the dates are guessed.
        CsvOptions monthFirst;
        monthFirst.dateOrder = DateOrder::MonthFirst;
        const Statement csv = StatementReader::readCsv(
            write(QStringLiteral("ids.csv"), "Date,Payee,Memo,Amount\n11/03/2026,Corner Grocery,weekly shop,-45.10\n"
                                             "11/04/2026,Bakery,,12.5\n11/05/2026,Rent,,\"-1,234.5\"\n11/06/2026,Coffee,,-3\n"
                                             "11/07/2026,Refund,,0.10\n11/07/2026,Refund,,0.10\n"
                                             "11/08/2026,Big,,\"99,999,999,999.99\"\n"),
            monthFirst);
        const Statement qif = StatementReader::readQif(fixture("month-us.qif"));
        // Eleven ids: seven of the CSV file and four of the QIF fixture, in the order of their
        // lines. A change to any of them would make a book take lines it already holds for new
        // ones.
        QStringList ids;
        for (const Statement *s : {&csv, &qif})
            for (const StatementLine &line : s->lines)
                ids << line.bankId;
        QCOMPARE(ids,
                 QStringList({"line:0ac3080d8fa07051d08dc0db2abd83facbd736c7", "line:33065f7695ad251bfb494a8f543c36073eb074ce",
                              "line:cf9c692be719d0fb69f316a8f148f719ae7152d0", "line:5b2aedb3ffb69cc9b4cb31d1253805676d58755c",
                              "line:c12bb8bf260c36505ec5230723d7feab1361855e", "line:63b60b0c93e1507ed1adba29526fd5231a727543",
                              "line:b6bf03537ceec470ee07abc0c93f72bd39f5ab65",
                              // month-us.qif: its first line is the same transaction as the first above
                              "line:0ac3080d8fa07051d08dc0db2abd83facbd736c7", "line:c584abf851087b8ce2af77d840df68bd35d9fda7",
                              "line:850698c4fb460b8323ef69d79a306e3228d015ab", "line:fb58dab450a4f74a656c7b2cf355c2ebced12cee"}));
        // the digest itself: the amount written with two decimals, "-45.10"
        StatementLine known;
        // The same transaction as the first line of the CSV text above, put together by hand so
        // the digest can be computed without a reader.
        known.date = QDate(2026, 11, 3);
        known.amount = Money::fromCents(-4510);
        known.payee = QStringLiteral("Corner Grocery");
        known.memo = QStringLiteral("weekly shop");
        // The date in ISO form, the amount with its two decimals, the payee, the memo and the
        // number given to digest, joined by bars. The order, the bars and the way the amount is
        // written are all part of the stored ids and cannot be changed without losing them.
        const QByteArray key = "2026-11-03|-45.10|Corner Grocery|weekly shop|1";
        QCOMPARE(StatementText::digest(known, 1),
                 QStringLiteral("line:") + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()));
    }

    void csvChosenColumns()
    {
        // Everything the reader could work out is set by hand here, for a file that has no header
        // to go by.
        CsvOptions o;
        o.headerRow = false;
        // With this off, the positions given below are used and not the names in the first row.
        o.columnsFromHeader = false;
        o.separator = QLatin1Char('\t');
        o.decimalMark = QLatin1Char(',');
        o.dateOrder = DateOrder::DayFirst;
        // Positions count from 0. The Memo column is not set, and the line comes out with an empty
        // memo.
        o.column(CsvColumn::Date) = 2, o.column(CsvColumn::Amount) = 0, o.column(CsvColumn::Payee) = 1;
        // The line is number 1, since there is no header before it. Read with the days first,
        // 04/11/2026 is 4 November.
        const Statement s = StatementReader::readCsv(write(QStringLiteral("chosen.txt"), "-3,50\tBakery\t04/11/2026\n"), o);
        QCOMPARE(described(s), QStringList({"1|2026-11-04|-3.50|Bakery||"}));
    }

    void csvMalformedLinesNamed()
    {
        const Statement s = StatementReader::readCsv(fixture("malformed.csv"), CsvOptions());
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        // Collects just the refused lines, each with its number, as a person would be told of
        // them.
        QStringList refused;
        for (const StatementLine &l : s.lines)
            if (!l.refused.isEmpty())
                refused << QStringLiteral("%1: %2").arg(l.lineNumber).arg(l.refused);
        // Three kinds of fault, a day that does not exist, a figure with two points and a line
        // with too few fields, are each named with their line. The reading goes on after each of
        // them.
        QCOMPARE(refused, QStringList({"3: '11/31/2026' is not a date in the range 1900 to 2199 (MM/dd/yyyy)",
                                       "4: '12.3.4' is not an amount", "5: it has 2 fields where 4 are needed"}));
        // The one good line is read in spite of the three others.
        QCOMPARE(s.readRight(), 1);
    }

    void csvEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The accents stand in the payee and in the memo. This text in UTF-8 is the source from
        // which the other rows are made.
        const QByteArray body = "Date,Payee,Memo,Amount\n11/03/2026,Caf\xC3\xA9 \xC3\x89t\xC3\xA9,cr\xC3\xA8me,-4.50\n";
        QTest::newRow("utf-8") << body;
        QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF") + body;
        // The same text with one byte for each accent, which is no longer valid UTF-8.
        QTest::newRow("latin-1") << QString::fromUtf8(body).toLatin1();
        // A carriage return left at the line's end would stick to the last field, the amount.
        QTest::newRow("crlf") << QByteArray(body).replace("\n", "\r\n");
    }
    void csvEncodings()
    {
        QFETCH(QByteArray, bytes);
        const Statement s = StatementReader::readCsv(write(QStringLiteral("enc.csv"), bytes), CsvOptions());
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        // All rows must give this one line. The date would fit both orders and is read with the
        // month first here.
        QCOMPARE(described(s), QStringList({QStringLiteral("2|2026-11-03|-4.50|Café Été|crème|")}));
    }

    void csvNothingToRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("failure");
        // A file without a byte and one of blank lines and blanks are both called empty, while one
        // with a header has its own message.
        QTest::newRow("empty") << QByteArray() << "is empty";
        QTest::newRow("blank lines") << QByteArray("\n\n  \n") << "is empty";
        QTest::newRow("header only") << QByteArray("Date,Payee,Memo,Amount\n") << "only a header";
        // Three names that the reader does not know. The date is missed first, and the message
        // names it.
        QTest::newRow("unknown columns") << QByteArray("When,Who,How much\n1/2/2026,A,3\n") << "no Date column";
    }
    void csvNothingToRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, failure);
        // Each row overwrites the same file, which is fine because the rows write it themselves
        // when they run.
        const Statement s = StatementReader::readCsv(write(QStringLiteral("nothing.csv"), bytes), CsvOptions());
        QVERIFY2(s.failure.contains(failure), qPrintable(s.failure));
    }

    void csvQuotedLineBreakKeepsLineNumbers()
    {
        const Statement s = StatementReader::readCsv(
            write(QStringLiteral("quoted.csv"), "Date,Payee,Memo,Amount\n11/03/2026,A,\"two\nlines\",-1\n11/04/2026,B,,\"-2\n"),
            CsvOptions());
        QCOMPARE(s.lines.size(), 2);
        QCOMPARE(s.lines[0].memo, QStringLiteral("two\nlines"));
        // The number counts lines of the file and not records, so that a person who opens the file
        // finds the place.
        QCOMPARE(s.lines[1].lineNumber, 4);
        QCOMPARE(s.lines[1].refused, QStringLiteral("a quoted field is not closed (the file may be cut short)"));
    }

    void detectsTheFormat()
    {
        QCOMPARE(StatementReader::detect(fixture("month.ofx")), Statement::Kind::Ofx);
        QCOMPARE(StatementReader::detect(fixture("month-us.qif")), Statement::Kind::Qif);
        QCOMPARE(StatementReader::detect(fixture("amount.csv")), Statement::Kind::Csv);
        // An ending that says nothing: the contents have to give the format away.
        QFile::copy(fixture("month2.ofx"), m_files.path() + QStringLiteral("/statement.dat"));
        QCOMPARE(StatementReader::detect(m_files.path() + QStringLiteral("/statement.dat")), Statement::Kind::Ofx);
    }

    // --- the plan and the writer ---------------------------------------------------------------
    void writesEntriesAsSaveDoes()
    {
        TestBook book;
        BookData &data = book.open();
        // The reading does not touch the book. It is the plan that sets the lines against it.
        const Statement s = StatementReader::readCsv(fixture("amount.csv"), CsvOptions());
        // The debit account takes the lines with money out and the credit account those with money
        // in, unless a line's vendor has an account from earlier entries. Both are passed as
        // codes.
        ImportPlan plan(data, s, code(data, "Grocery"), code(data, "Salary"));
        // Listed in the order they first appear. Coffee House has two lines and is one vendor.
        QCOMPARE(plan.newVendors(), QStringList({"Corner Grocery", "ACME Payroll, Inc.", "City Mortgage", "Coffee House"}));
        const ImportPlan::Totals t = plan.totals();
        QCOMPARE(t.added, 5);
        QCOMPARE(t.newVendors, 4);
        // Money in is the single 2,500.00. Money out is 45.10 + 1,234.50 + 3.75 + 3.75, together
        // 1,287.10, with its minus.
        QCOMPARE(t.moneyIn.text(), QStringLiteral("2,500.00"));
        QCOMPARE(t.moneyOut.text(), QStringLiteral("-1,287.10"));

        // Until this call the book is unchanged: the plan only says what would be done.
        const ImportWriter::Result r = ImportWriter::write(data, plan);
        QCOMPARE(r.added, 5);
        QCOMPARE(r.vendorsMade.size(), 4);
        // The codes are looked up with SQL and not through the program's own tables, so the check
        // does not lean on what it tests.
        const QString grocery = book.value("SELECT Acc_Codigo FROM Contas WHERE Acc_Name = 'Grocery'");
        const QString salary = book.value("SELECT Acc_Codigo FROM Contas WHERE Acc_Name = 'Salary'");
        // Entries of Grocery are marked D and P with their amount in the debit column, that of
        // Salary C and R with it in the credit column, and the unused column is null. The last
        // field runs on from entry to entry: -45.1, then 2454.9, 1220.4, 1216.65 and 1212.9. An
        // empty memo is stored as null and not as an empty text.
        QCOMPARE(
            book.rows(QString::fromLatin1(kEntries)),
            QStringList(
                {"1|2026-11-03|2026-11-03|Corner Grocery|1|Grocery|" + grocery + "|D|P|11|-45.1|-45.1|<null>|weekly shop|-45.1",
                 "2|2026-11-05|2026-11-05|ACME Payroll, Inc.|2|Salary|" + salary
                     + "|C|R|11|2500|<null>|2500|November salary|2454.9",
                 "3|2026-11-07|2026-11-07|City Mortgage|3|Grocery|" + grocery + "|D|P|11|-1234.5|-1234.5|<null>|<null>|1220.4",
                 "4|2026-11-20|2026-11-20|Coffee House|4|Grocery|" + grocery + "|D|P|11|-3.75|-3.75|<null>|<null>|1216.65",
                 "5|2026-11-20|2026-11-20|Coffee House|4|Grocery|" + grocery + "|D|P|11|-3.75|-3.75|<null>|<null>|1212.9"}));
        QCOMPARE(book.rows("SELECT For_Codigo, For_Razao FROM Fornecedores ORDER BY For_Codigo"),
                 QStringList({"1|Corner Grocery", "2|ACME Payroll, Inc.", "3|City Mortgage", "4|Coffee House"}));
        // The counters of the last codes given out must keep up with the import, or the next entry
        // made by hand would get a code that is taken.
        QCOMPARE(book.value("SELECT Inf_Fluxo || '|' || Inf_Fornecedor FROM Informativo"), QStringLiteral("5|4"));
        // the shared tables show what was written
        QCOMPARE(data.ledger.recordCount(), 5);
        // The vendor table is checked too, as windows that are open show these shared tables.
        QCOMPARE(data.vendors.recordCount(), 4);
    }

    // A payee or memo longer than its field is kept to the field's size, as the windows keep what is typed.
    void longTextsKeepToTheirFields()
    {
        TestBook book;
        BookData &data = book.open();
        // Chosen well past the fields' sizes, so that both texts have to be cut.
        const QByteArray payee(130, 'P'), memo(600, 'm');
        const Statement s = StatementReader::readCsv(
            write(QStringLiteral("long.csv"), "Date,Payee,Memo,Amount\n11/20/2026," + payee + "," + memo + ",-1.00\n"),
            CsvOptions());
        // The plan is made and written in one go, with no names kept for the parts.
        ImportWriter::write(data, ImportPlan(data, s, code(data, "Grocery"), code(data, "Salary")));
        // The expected length is asked of the field itself, so the test holds if the size of a
        // column changes.
        QCOMPARE(book.value("SELECT length(For_Razao) FROM Fornecedores"), QString::number(data.vendors.name->size()));
        QCOMPARE(book.value("SELECT length(Flx_Destinatario) || '|' || length(Flx_Obs) FROM Fluxo"),
                 QStringLiteral("%1|%2").arg(data.ledger.vendorName->size()).arg(data.ledger.notes->size()));
    }

    void secondImportAddsNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("lines");
        QTest::newRow("ofx 1") << fixture("month.ofx") << 4;
        QTest::newRow("ofx 2") << fixture("month2.ofx") << 2;
        QTest::newRow("qif") << fixture("month-us.qif") << 4;
        QTest::newRow("csv") << fixture("amount.csv") << 5;
    }
    void secondImportAddsNothing()
    {
        QFETCH(QString, file);
        QFETCH(int, lines);
        TestBook book;
        BookData &data = book.open();
        // Reads the file anew on each call. The second import must know its lines by ids worked
        // out again from the file, as in another run of the program, and not by a statement kept
        // in memory.
        auto read = [&] {
            const Statement::Kind kind = StatementReader::detect(file);
            return kind == Statement::Kind::Ofx   ? StatementReader::readOfx(file)
                   : kind == Statement::Kind::Qif ? StatementReader::readQif(file)
                                                  : StatementReader::readCsv(file, CsvOptions());
        };
        // The first import takes all the lines, which shows that the later zero is due to the ids
        // and not to a file that could not be read.
        QCOMPARE(ImportWriter::write(data, ImportPlan(data, read(), code(data, "Grocery"), code(data, "Salary"))).added, lines);
        // Made after the first import was written, because a plan compares its lines with what the
        // book holds when it is made.
        ImportPlan again(data, read(), code(data, "Grocery"), code(data, "Salary"));
        QCOMPARE(again.totals().added, 0);
        QCOMPARE(again.totals().already, lines);
        QCOMPARE(again.lines()[0].reason, QStringLiteral("already in the book"));
        // Writing a plan with nothing new is allowed and changes nothing, which the count of
        // entries below confirms.
        QCOMPARE(ImportWriter::write(data, again).added, 0);
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo"), QString::number(lines));
    }

    void sameFitidOnTwoAccountsAreTwoLines()
    {
        TestBook book;
        BookData &data = book.open();
        // both fixtures use FITIDs T1 and T2, on different bank accounts
        ImportWriter::write(
            data, ImportPlan(data, StatementReader::readOfx(fixture("month.ofx")), code(data, "Grocery"), code(data, "Salary")));
        // The plan is made once the first file is in the book, so the ids of both files can meet.
        ImportPlan second(data, StatementReader::readOfx(fixture("month2.ofx")), code(data, "Grocery"), code(data, "Salary"));
        QCOMPARE(second.totals().added, 2);
    }

    void oneFitidForTwoTransactions()
    {
        // a transaction listed twice is imported once; a bank that gives its id to another
        // transaction of the same file does not lose that one, also on a second import
        const QString file =
            write(QStringLiteral("fitid.ofx"),
                  "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM>"
                  "<BANKID>1<ACCTID>2</BANKACCTFROM><BANKTRANLIST>\n"
                  "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261103<TRNAMT>-45.10<FITID>T1<NAME>Corner Grocery</STMTTRN>\n"
                  "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261103<TRNAMT>-45.10<FITID>T1<NAME>Corner Grocery</STMTTRN>\n"
                  "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261104<TRNAMT>-9.99<FITID>T1<NAME>Book Store</STMTTRN>\n"
                  "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n");
        TestBook book;
        BookData &data = book.open();
        ImportPlan plan(data, StatementReader::readOfx(file), code(data, "Grocery"), code(data, "Salary"));
        QCOMPARE(plan.lines()[1].reason, QStringLiteral("the same transaction as line 5 of this file"));
        // The id alone would make this line a repeat. Its contents differ, so it stays new.
        QCOMPARE(plan.lines()[2].state, ImportPlan::State::New);
        // Two entries come of three lines: the repeat is not written.
        QCOMPARE(ImportWriter::write(data, plan).added, 2);
        QCOMPARE(book.rows("SELECT Flx_Destinatario, Flx_Valor FROM Fluxo ORDER BY Flx_Codigo"),
                 QStringList({"Corner Grocery|-45.1", "Book Store|-9.99"}));
        // On a second import all three lines are known, also the one whose id had been given to
        // another transaction.
        QCOMPARE(ImportPlan(data, StatementReader::readOfx(file), code(data, "Grocery"), code(data, "Salary")).totals().already,
                 3);
    }

    void signRule()
    {
        TestBook book;
        BookData &data = book.open();
        ImportPlan plan(data, StatementReader::readCsv(fixture("amount.csv"), CsvOptions()), code(data, "Grocery"),
                        code(data, "Salary"));
        // the defaults: money out to the debit account, money in to the credit account
        QCOMPARE(plan.accounts()[plan.lines()[0].account].name, QStringLiteral("Grocery"));
        // A line's account is a position in the plan's list of accounts and not an account code,
        // which is why the name is looked up through accounts().
        QCOMPARE(plan.accounts()[plan.lines()[1].account].name, QStringLiteral("Salary"));
        QVERIFY(plan.signNote(0).isEmpty());
        QVERIFY(plan.signNote(1).isEmpty());
        // money in on a payable account is turned around, and flagged
        plan.setAccount(1, plan.accountIndex(code(data, "Mortgage")));
        // The three parts are the amount, the debit column and the credit column. A payable
        // account holds negative amounts in its debit column, so 2500 coming in is stored as -2500
        // there and the credit column stays null.
        QCOMPARE(plan.stored(1), (SignedAmount{-2500.0, -2500.0, QVariant()}));
        QCOMPARE(plan.signNote(1), QStringLiteral("money in on a payable account: it is stored as -2,500.00"));
        // money out on a receivable account stays negative, and is flagged
        plan.setAccount(0, plan.accountIndex(code(data, "Sales")));
        // The minus is kept and only the column changes: -45.10 stands in the credit column of the
        // receivable account.
        QCOMPARE(plan.stored(0), (SignedAmount{-45.10, QVariant(), -45.10}));
        QCOMPARE(plan.signNote(0), QStringLiteral("money out on a receivable account"));
        // The writer takes the plan as it was changed above, with the accounts set by hand and not
        // those the signs had proposed.
        ImportWriter::write(data, plan);
        QCOMPARE(
            book.rows(
                "SELECT Flx_AccName, Flx_DC, Flx_Valor, Flx_Debito, Flx_Credito FROM Fluxo WHERE Flx_Codigo <= 2 ORDER BY Flx_Codigo"),
            QStringList({"Sales|C|-45.1|<null>|-45.1", "Mortgage|D|-2500|-2500|<null>"}));
    }

    void accountOfTheVendorsLatestEntry()
    {
        TestBook book;
        // Three entries for City Mortgage, where the latest by date is not the one with the
        // highest code: code 2 is of February 2026 with Mortgage, code 3 of December 2025 with
        // Insurance. The entries hold the vendor's name without its code, so the name has to be
        // enough to find them. column1 to column3 are the names SQLite gives the columns of a
        // VALUES list.
        book.sql(
            {"INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (7, 'City Mortgage')",
             "INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (8, 'coffee house')",
             "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Destinatario, Flx_AccName, Flx_AccCodigo, Flx_Valor) "
             "SELECT column1, column2, 'City Mortgage', column3, (SELECT Acc_Codigo FROM Contas WHERE Acc_Name = column3), -1 "
             "FROM (VALUES (1, '2026-01-01', 'Utilities'), (2, '2026-02-01', 'Mortgage'), (3, '2025-12-01', 'Insurance'))",
             "UPDATE Informativo SET Inf_Fluxo = 3, Inf_Fornecedor = 8"});
        // The book is opened after the rows were put in, so its tables are loaded with them.
        BookData &data = book.open();
        ImportPlan plan(data, StatementReader::readCsv(fixture("amount.csv"), CsvOptions()), code(data, "Grocery"),
                        code(data, "Salary"));
        // Mortgage, from the latest date. Grocery would mean the vendor's past was not looked at,
        // Insurance that the highest code was taken for the latest entry.
        QCOMPARE(plan.accounts()[plan.lines()[2].account].name, QStringLiteral("Mortgage"));
        QCOMPARE(plan.lines()[2].vendorCode, 7);
        QVERIFY(!plan.lines()[2].newVendor);
        // a vendor written in other letters is the same vendor
        QCOMPARE(plan.lines()[3].vendor, QStringLiteral("coffee house"));
        // "Coffee House" in the file is "coffee house" in the book. The line takes over the book's
        // code and its spelling, and no second vendor is made.
        QCOMPARE(plan.lines()[3].vendorCode, 8);
        QCOMPARE(plan.newVendors(), QStringList({"Corner Grocery", "ACME Payroll, Inc."}));
        ImportWriter::write(data, plan);
        // New vendors go on from the last code, 8, so the two of them get 9 and 10.
        QCOMPARE(book.rows("SELECT For_Codigo, For_Razao FROM Fornecedores WHERE For_Codigo > 8 ORDER BY For_Codigo"),
                 QStringList({"9|Corner Grocery", "10|ACME Payroll, Inc."}));
        // Five entries go on from 3, with no code left out.
        QCOMPARE(book.value("SELECT min(Flx_Codigo) || '-' || max(Flx_Codigo) FROM Fluxo WHERE Flx_Codigo > 3"),
                 QStringLiteral("4-8"));
    }

    void unknownDefaultAccountRefused()
    {
        TestBook book;
        BookData &data = book.open();
        // The plan turns down a code that no account has as it is being made, before there is
        // anything to write.
        QVERIFY_THROWS_EXCEPTION(DataError, ImportPlan(data, StatementReader::readCsv(fixture("amount.csv"), CsvOptions()), 9999,
                                                       code(data, "Salary")));
    }

    void refusedLinesAreLeftOut()
    {
        TestBook book;
        BookData &data = book.open();
        ImportPlan plan(data, StatementReader::readCsv(fixture("malformed.csv"), CsvOptions()), code(data, "Grocery"),
                        code(data, "Salary"));
        // Refused lines stay in the plan with their reasons, so that the preview can show them.
        // They are counted but not written.
        QCOMPARE(plan.totals().refused, 3);
        QCOMPARE(plan.lines()[1].reason, QStringLiteral("'11/31/2026' is not a date in the range 1900 to 2199 (MM/dd/yyyy)"));
        QCOMPARE(ImportWriter::write(data, plan).added, 1);
        QCOMPARE(book.value("SELECT group_concat(Flx_Destinatario) FROM Fluxo"), QStringLiteral("Corner Grocery"));
    }

    void balancesRightAlsoWhenStale()
    {
        TestBook book;
        // The stored balances 5 and 7 are wrong on purpose: by their amounts they should be 1000
        // and 900. One entry lies before the imported November lines and one after them.
        book.sql({"INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Mes, Flx_DC, Flx_Valor, Flx_ValorPrevisto) VALUES "
                  "(1, '2026-10-01', '10', 'C', 1000, 5), (2, '2026-12-01', '12', 'D', -100, 7)",
                  "UPDATE Informativo SET Inf_Fluxo = 2"});
        BookData &data = book.open();
        ImportWriter::write(data, ImportPlan(data, StatementReader::readCsv(fixture("amount.csv"), CsvOptions()),
                                             code(data, "Grocery"), code(data, "Salary")));
        // Read in the order of the ledger, by date, month, D or C, and code. The balance starts at
        // 1000, where the stale 5 was, goes through the five imported lines to 2212.9, and ends
        // with the December entry at 2112.9. So the import recomputes the entries before its own
        // lines as well as those after them.
        QCOMPARE(book.rows("SELECT Flx_Codigo, Flx_ValorPrevisto FROM Fluxo ORDER BY Flx_Data, Flx_Mes, Flx_DC, Flx_Codigo"),
                 QStringList({"1|1000", "3|954.9", "4|3454.9", "5|2220.4", "6|2216.65", "7|2212.9", "2|2112.9"}));
    }

    void aFailedWriteWritesNothing()
    {
        TestBook book;
        BookData &data = book.open();
        // Made before the trigger exists. The plan is sound, and the trouble comes in the middle
        // of the writing.
        ImportPlan plan(data, StatementReader::readCsv(fixture("amount.csv"), CsvOptions()), code(data, "Grocery"),
                        code(data, "Salary"));
        // the last insert fails: a trigger refuses the fifth entry
        book.sql({"CREATE TRIGGER refuse BEFORE INSERT ON Fluxo WHEN NEW.Flx_Codigo = 5 BEGIN SELECT RAISE(ABORT, 'no'); END"});
        // By the time the fifth entry is turned down, four entries have been inserted, and all of
        // that has to be taken back.
        QVERIFY_THROWS_EXCEPTION(DataError, ImportWriter::write(data, plan));
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo"), QStringLiteral("0"));
        QCOMPARE(book.value("SELECT count(*) FROM Fornecedores"), QStringLiteral("0"));
        // The counter belongs to the same transaction. Had it stayed raised, codes would be
        // skipped later. It may be null in a fresh book, which counts as 0 here.
        QCOMPARE(book.value("SELECT coalesce(Inf_Fluxo, 0) FROM Informativo"), QStringLiteral("0"));
        // A transaction left open after the error would catch up whatever the program writes next.
        QVERIFY(!data.connection.inTransaction());
    }

    void theSevenTablesStayAsTheyAre()
    {
        TestBook book;
        // The text of the CREATE TABLE statements is compared, so an added column or a changed
        // type in one of these tables would show.
        const char *theSeven = "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name IN ('Contas', "
                               "'Representantes', 'Fornecedores', 'Informativo', 'Parametros', 'Fluxo', 'Savings') ORDER BY name";
        const QStringList before = book.rows(theSeven);
        // Makes sure all seven names were found. With a misspelt one, both sides would lack that
        // table and still be equal.
        QCOMPARE(before.size(), 7);
        Clock::setNow(QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6))); // the moment of the import is the program's own
        BookData &data = book.open();
        ImportWriter::write(
            data, ImportPlan(data, StatementReader::readOfx(fixture("month.ofx")), code(data, "Grocery"), code(data, "Salary")));
        QCOMPARE(book.rows(theSeven), before);
        // The bank's ids are kept in a table of the program's own, TillbookImported, with the code
        // of the entry each became and the time of the import. The time is the one set on the
        // clock above.
        QCOMPARE(
            book.rows("SELECT Imp_BankId, Imp_Codigo, Imp_ImportedOn FROM TillbookImported ORDER BY Imp_Codigo"),
            QStringList({"ofx:123456789 00012345:T1|1|2031-02-03T04:05:06", "ofx:123456789 00012345:T2|2|2031-02-03T04:05:06",
                         "ofx:123456789 00012345:T3|3|2031-02-03T04:05:06", "ofx:123456789 00012345:T4|4|2031-02-03T04:05:06"}));
    }

    // An amount as each kind of file writes it: read, shown in the preview, listed by the command
    // line and written by it, then read back from the book.
    void amountsThroughEachWay_data()
    {
        // Five amounts for each of the three kinds of file make fifteen rows. The way the kinds
        // differ in writing is left to statementWith.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");   // as the file writes it
        QTest::addColumn<QString>("amount"); // as it is shown; empty when the line is refused
        QTest::addColumn<QString>("stored"); // Flx_Valor as the book holds it: the double nearest the cents
        QTest::addColumn<QString>("said");   // the line's note, or why it is refused
        const QString tooLarge =
            QStringLiteral("'900,000,000,000,000.07' is too large an amount: the largest is 99,999,999,999.99");
        // The row names are built with the kind in front, as two rows of one name could not be
        // told apart in the report.
        for (const char *kind : {"ofx", "qif", "csv"}) {
            QTest::addRow("%s rounded", kind) << kind << "12.345"
                                              << "12.35"
                                              << "12.35"
                                              << "amount 12.345 rounded to 12.35";
            // The smallest amount that does not vanish: half a cent goes up to a whole one, and
            // the next row does the same below zero.
            QTest::addRow("%s half a cent", kind) << kind << "0.005"
                                                  << "0.01"
                                                  << "0.01"
                                                  << "amount 0.005 rounded to 0.01";
            QTest::addRow("%s half a cent out", kind) << kind << "-0.005"
                                                      << "-0.01"
                                                      << "-0.01"
                                                      << "amount -0.005 rounded to -0.01";
            // The largest amount comes through unchanged and without a note, while the book holds
            // it as a double without separators.
            QTest::addRow("%s largest", kind) << kind << "99,999,999,999.99"
                                              << "99,999,999,999.99"
                                              << "99999999999.99"
                                              << "";
            QTest::addRow("%s too large", kind) << kind << "900,000,000,000,000.07"
                                                << ""
                                                << "" << tooLarge;
        }
    }
    void amountsThroughEachWay()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, amount);
        QFETCH(QString, stored);
        QFETCH(QString, said);
        // An empty amount in the table marks the row whose line is refused.
        const bool refused = amount.isEmpty();
        const int lineNumber = kind == QLatin1String("csv") ? 3 : 6;
        const QString file = statementWith(kind, text);
        const Statement s = read(kind, file);
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure));
        QCOMPARE(s.lines.size(), 2);
        QCOMPARE(s.lines[1].lineNumber, lineNumber);
        QCOMPARE(refused ? s.lines[1].refused : s.lines[1].note, said);

        TestBook book;
        {
            // The book is used in this program first and closed at the end of the block, before
            // the real program opens it for itself further down.
            BookData &data = book.open();
            ImportPlan plan(data, s, code(data, "Grocery"), code(data, "Salary"));
            // The model behind the preview's grid can be asked without a window. Row 1 is the
            // tested line, as row 0 is the bakery.
            ImportPlanModel preview(plan);
            QCOMPARE(preview.index(1, ImportPlanModel::Line).data().toInt(), lineNumber);
            QCOMPARE(preview.index(1, ImportPlanModel::Amount).data().toString(), amount);
            // One column serves for both: the note of a rounded amount or the reason of a refusal.
            QCOMPARE(preview.index(1, ImportPlanModel::Note).data().toString(), said);
            book.close();
        }
        // The account follows the sign: money out goes to the debit account, money in to the
        // credit account. For a refused line the value is not used.
        const QString account = amount.startsWith(QLatin1Char('-')) ? QStringLiteral("Grocery") : QStringLiteral("Salary");
        // The line as the command prints it, with two blanks before each part and the note in
        // parentheses at the end if there is one. A refused line has just its number and the
        // reason.
        const QString listed = refused ? QStringLiteral("  line %1: %2\n").arg(lineNumber).arg(said)
                                       : QStringLiteral("  line %1  11/05/2026  Tested  %2  %3%4\n")
                                             .arg(lineNumber)
                                             .arg(amount, account, said.isEmpty() ? QString() : "  (" + said + ")");
        const QStringList arguments{"import", file, "--debit-account", "Grocery", "--credit-account", "Salary"};
        int exitCode = -1;
        // The dry run comes first. The real run after it must list the line in the same way, which
        // also shows that the dry run has written nothing: a line already in the book would not be
        // listed as added.
        for (const QStringList &run : {arguments + QStringList{"--dry-run"}, arguments}) {
            const QString output = ran(run, &exitCode);
            QVERIFY2(exitCode == 0, qPrintable(output));
            QVERIFY2(output.contains(listed), qPrintable(listed + QStringLiteral(" not in:\n") + output));
        }
        // nothing of a refused line is written; the other line is
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo"), refused ? QStringLiteral("1") : QStringLiteral("2"));
        // typeof makes sure the amount went in as a number and not as text. A text would look the
        // same when printed, but SQLite sorts it apart from numbers.
        QCOMPARE(book.rows("SELECT typeof(Flx_Valor), Flx_Valor FROM Fluxo WHERE Flx_Destinatario = 'Tested'"),
                 refused ? QStringList() : QStringList{QStringLiteral("real|") + stored});
    }

    // The totals are sums of cents: nothing is left over, however many or large the amounts.
    void totalsAreSumsOfCents_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("totals"); // as the preview says them
        // In doubles 0.10 + 0.20 - 0.30 does not come to zero but leaves a tiny rest. With the
        // signs turned round, in the next row, that rest would be below zero and could be printed
        // as -0.00.
        QTest::newRow("tenths in") << QStringList{"0.10", "0.20", "-0.30"} << "3 new: money in 0.30, money out -0.30, net 0.00.";
        QTest::newRow("tenths out") << QStringList{"-0.10", "-0.20", "0.30"}
                                    << "3 new: money in 0.30, money out -0.30, net 0.00.";
        // 2,000 times 99,999,999,999.99 is 199,999,999,999,980.00, and one cent more makes the
        // money in. That cent is the point: it must still be there beside a sum of fifteen digits.
        // Taking the one amount going out from it gives the net.
        QStringList large(2000, QStringLiteral("99,999,999,999.99"));
        large << QStringLiteral("0.01") << QStringLiteral("-99,999,999,999.99");
        QTest::newRow("many of the largest") << large
                                             << "2,002 new: money in 199,999,999,999,980.01, money out -99,999,999,999.99, "
                                                "net 199,899,999,999,980.02.";
    }
    void totalsAreSumsOfCents()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, totals);
        // The amounts are put in quotes, so their group commas do not split the field.
        QByteArray text = "Date,Payee,Memo,Amount\n";
        for (const QString &amount : amounts)
            text += "11/05/2026,Tested,,\"" + amount.toLatin1() + "\"\n";
        TestBook book;
        book.open();
        ImportStatementWindow dialog;
        dialog.setFile(write(QStringLiteral("totals.csv"), text));
        QString said;
        previewOf(dialog, [&](ImportPreviewWindow &preview) {
            // The text is copied here because the label belongs to the preview and can be read
            // only while that window exists. The check follows after it is closed.
            said = preview.findChild<QLabel *>(QStringLiteral("totalsLabel"))->text();
            QTest::mouseClick(button(&preview, "cancelButton"), Qt::LeftButton);
        });
        // Only the start is compared, as the label goes on with other counts.
        QVERIFY2(said.startsWith(totals), qPrintable(said));
    }

    // --- the command line ----------------------------------------------------------------------
    void commandLine_data()
    {
        // The arguments are those after the program's name. An exit code of 0 means the command
        // was carried out, 2 that it was turned down with a message and nothing was written.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("printed"); // each is found in the output
        QTest::addColumn<int>("entries");         // in the book afterwards
        // Shared by the rows where the accounts are not the point. The rows about a missing or
        // unknown account write out their own.
        const QStringList accounts{"--debit-account", "Grocery", "--credit-account", "Salary"};
        QTest::newRow("csv")
            << (QStringList{"import", fixture("amount.csv")} + accounts) << 0
            << QStringList{"Added:", "  line 3  11/05/2026  ACME Payroll, Inc.  2,500.00  Salary",
                           "Vendors made:", "  Coffee House (code 4)",
                           "Added 5, paid 0, transfers completed 0, already in the book 0, likely doubles left out 0, refused 0; 4 vendors made."}
            << 5;
        QTest::newRow("ofx") << (QStringList{"import", fixture("month.ofx")} + accounts) << 0
                             << QStringList{"(OFX): 4 lines", "  line 19  11/07/2026  City Mortgage  -1,234.50  Grocery"} << 4;
        // A dry run uses other headings, "Would add:" and "Vendors to make:", and leaves no entry
        // in the book.
        QTest::newRow("dry run") << (QStringList{"import", fixture("amount.csv"), "--dry-run"} + accounts) << 0
                                 << QStringList{"Would add:", "Vendors to make:", "Dry run: nothing was written."} << 0;
        // Refused lines do not make the command fail: the good line is written, the others are
        // named with their reasons, and the exit code is 0.
        QTest::newRow("malformed lines named")
            << (QStringList{"import", fixture("malformed.csv"), "--date-format", "MM/dd/yyyy"} + accounts) << 0
            << QStringList{"Refused:", "  line 3: '11/31/2026' is not a date", "  line 4: '12.3.4' is not an amount",
                           "  line 5: it has 2 fields where 4 are needed",
                           "Added 1, paid 0, transfers completed 0, already in the book 0, likely doubles left out 0, refused 3; 1 vendor made."}
            << 1;
        // The command line cannot ask a question, so it stops with code 2 and says which option to
        // give.
        QTest::newRow("ambiguous qif dates") << (QStringList{"import", fixture("ambiguous.qif")} + accounts) << 2
                                             << QStringList{"Give --date-format MM/dd/yyyy or --date-format dd/MM/yyyy"} << 0;
        QTest::newRow("ambiguous csv dates") << (QStringList{"import", fixture("ambiguous.csv")} + accounts) << 2
                                             << QStringList{"Give --date-format MM/dd/yyyy or --date-format dd/MM/yyyy"} << 0;
        QTest::newRow("qif with its date format")
            << (QStringList{"import", fixture("ambiguous.qif"), "--date-format", "dd/MM/yyyy"} + accounts) << 0
            << QStringList{"  line 2  11/03/2026  Corner Grocery  -45.10  Grocery"} << 2;
        QTest::newRow("format chosen") << (QStringList{"import", fixture("month-us.qif"), "--format", "qif"} + accounts) << 0
                                       << QStringList{"(QIF): 4 lines"} << 4;
        // A --format that is given is followed, even against the contents: a QIF file read as CSV
        // has no header that names a date.
        QTest::newRow("nothing readable") << (QStringList{"import", fixture("ambiguous.qif"), "--format", "csv"} + accounts) << 2
                                          << QStringList{"no Date column"} << 0;
        QTest::newRow("no debit account") << QStringList{"import", fixture("amount.csv"), "--credit-account", "Salary"} << 2
                                          << QStringList{"import needs --debit-account NAME"} << 0;
        // The name is looked up before anything is written, so a misspelt account leaves the book
        // as it was.
        QTest::newRow("unknown account") << QStringList{"import",  fixture("amount.csv"), "--debit-account",
                                                        "Nowhere", "--credit-account",    "Salary"}
                                         << 2 << QStringList{"there is no account named 'Nowhere'"} << 0;
        QTest::newRow("bad date format") << (QStringList{"import", fixture("amount.csv"), "--date-format", "soon"} + accounts)
                                         << 2 << QStringList{"'soon' is not a date format"} << 0;
        QTest::newRow("no file") << (QStringList{"import", "/nowhere/statement.csv"} + accounts) << 2
                                 << QStringList{"there is no file /nowhere/statement.csv"} << 0;
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, printed);
        QFETCH(int, entries);
        // A fresh book for each row, which this test does not open itself. The book is left to the
        // program, and looked at with SQL afterwards.
        TestBook book;
        QProcess program;
        program.start(QStringLiteral(TILLBOOK_EXECUTABLE), arguments);
        QVERIFY(program.waitForFinished(60000));
        const QString output = QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
        QVERIFY2(program.exitCode() == exitCode, qPrintable(output));
        for (const QString &text : printed)
            QVERIFY2(output.contains(text), qPrintable(text + QStringLiteral(" not in:\n") + output));
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo"), QString::number(entries));
        // Where no entry was written there must be no vendor either: vendors are made together
        // with the entries that need them.
        if (entries == 0)
            QCOMPARE(book.value("SELECT count(*) FROM Fornecedores"), QStringLiteral("0"));
    }

    // Accounts that share a name: the command line takes the one meant by its code, and a known
    // vendor's line goes to the very account of its latest entry, not the first of that name.
    void accountsThatShareANameAreToldApart()
    {
        TestBook book;
        // Two accounts are named Rent, 20 for payments and 21 for receipts, and Bolt's one entry
        // is on the second. The counters are set so that the import goes on from code 2.
        book.sql(
            {"INSERT INTO Contas (Acc_Codigo, Acc_Name, Acc_DC, Acc_PR) VALUES (20, 'Rent', 'D', 'P'), (21, 'Rent', 'C', 'R')",
             "INSERT INTO Fornecedores (For_Codigo, For_Razao) VALUES (7, 'Bolt')",
             "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Destinatario, Flx_DestinatarioCodigo, Flx_AccName, Flx_AccCodigo, "
             "Flx_DC, Flx_Valor, Flx_Credito) VALUES (1, '2026-01-01', 'Bolt', 7, 'Rent', 21, 'C', 700, 700)",
             "UPDATE Informativo SET Inf_Fluxo = 1, Inf_Fornecedor = 7"});
        const QString csv = book.folder() + QStringLiteral("/rent.csv");
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Date,Payee,Amount\n02/01/2026,Bolt,700.00\n02/02/2026,NewCo,25.50\n");
        // Closed by hand, so that the contents are on disk before the program opens the file.
        file.close();
        // Runs the import with the given credit account and returns the exit code with all that
        // was printed. The date format is given, since 02/01 and 02/02 do not tell the order.
        const auto run = [&](const QString &credit) {
            QProcess program;
            program.start(QStringLiteral(TILLBOOK_EXECUTABLE), {"import", csv, "--debit-account", "Grocery", "--credit-account",
                                                                credit, "--date-format", "MM/dd/yyyy"});
            program.waitForFinished(60000);
            return qMakePair(program.exitCode(),
                             QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError()));
        };
        const auto shared = run(QStringLiteral("Rent"));
        // A shared name is not settled by taking the first one. The command is turned down, and
        // the message lists the codes to choose from.
        QCOMPARE(shared.first, 2);
        QVERIFY2(shared.second.contains("2 accounts are named 'Rent' (codes 20, 21): give the code of the one meant"),
                 qPrintable(shared.second));
        // The same option takes a code in place of a name.
        const auto byCode = run(QStringLiteral("21"));
        QVERIFY2(byCode.first == 0, qPrintable(byCode.second));
        // Where a name is shared, the listing adds which kind of account it is, so the output
        // cannot be misread.
        QVERIFY2(byCode.second.contains("Bolt  700.00  Rent (Receivable)"), qPrintable(byCode.second));
        // Entry 1 was there before. Both new ones are on account 21, with D or C taken from that
        // very account.
        QCOMPARE(book.rows("SELECT Flx_Destinatario, Flx_AccCodigo, Flx_DC, Flx_Valor FROM Fluxo WHERE Flx_Codigo > 1 "
                           "ORDER BY Flx_Codigo"),
                 (QStringList{"Bolt|21|C|700", "NewCo|21|C|25.5"}));
    }

    void commandLineSecondImportSkips()
    {
        TestBook book;
        const QStringList arguments{"import",  fixture("month-us.qif"), "--debit-account",
                                    "Grocery", "--credit-account",      "Salary"};
        // The same command is run twice, and the loop's text is the summary expected of each run.
        // The first makes three vendors of four lines, as Coffee House comes twice. The second
        // finds all four lines in the book and makes none.
        for (
            const char *summary :
            {"Added 4, paid 0, transfers completed 0, already in the book 0, likely doubles left out 0, refused 0; 3 vendors made.",
             "Added 0, paid 0, transfers completed 0, already in the book 4, likely doubles left out 0, refused 0; 0 vendors made."}) {
            QProcess program;
            program.start(QStringLiteral(TILLBOOK_EXECUTABLE), arguments);
            QVERIFY(program.waitForFinished(60000));
            const QString output = QString::fromUtf8(program.readAllStandardOutput());
            QCOMPARE(program.exitCode(), 0);
            QVERIFY2(output.contains(QLatin1String(summary)), qPrintable(output));
        }
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo"), QStringLiteral("4"));
    }

    // --- the windows ---------------------------------------------------------------------------
    void menuItemFollowsCashFlow()
    {
        TestBook book;
        MainWindow principal;
        // The window is made before the book is opened, and its menus are checked after that but
        // before any login.
        book.open();
        QAction *import = principal.command(QStringLiteral("importCommand"));
        QAction *cashFlow = principal.command(QStringLiteral("cashFlowCommand"));
        QVERIFY(import);
        QCOMPARE(import->text(), QStringLiteral("&Import Statement..."));
        QCOMPARE(import->parent()->objectName(), QStringLiteral("financialMenuList"));
        // the Financial menu is closed until a login opens it, for every level that opens the ledger
        QVERIFY(!principal.command(QStringLiteral("financialMenu"))->isEnabled());
        // Import has to be open or closed together with the cash flow command at each of these
        // levels, whatever the level allows.
        for (int level : {1, 2, 9}) {
            principal.applyAccessLevel(level);
            QVERIFY(principal.command(QStringLiteral("financialMenu"))->isEnabled());
            QCOMPARE(import->isEnabled(), cashFlow->isEnabled());
        }
        // The link between the two also holds when the cash flow command is switched by itself and
        // not through a login.
        cashFlow->setEnabled(false);
        QVERIFY(!import->isEnabled());
        cashFlow->setEnabled(true);
        QVERIFY(import->isEnabled());
    }

    void dialogReadsTheCsvColumns()
    {
        TestBook book;
        book.open();
        ImportStatementWindow dialog;
        dialog.setFile(fixture("amount.csv"));
        auto *rows = dialog.findChild<QTableWidget *>(QStringLiteral("firstRowsTable"));
        QCOMPARE(rows->rowCount(), 5);
        QCOMPARE(rows->horizontalHeaderItem(1)->text(), QStringLiteral("Payee"));
        QCOMPARE(rows->item(1, 1)->text(), QStringLiteral("ACME Payroll, Inc."));
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("columnChoiceDate"))->currentText(), QStringLiteral("Date"));
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("columnChoiceAmount"))->currentText(), QStringLiteral("Amount"));
        // amount.csv has one column for its amounts, so the list for a debit column stays on its
        // entry for no column.
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("columnChoiceDebit"))->currentText(), QStringLiteral("(none)"));
        QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("csvGroup"))->isEnabled());
        dialog.setFile(fixture("month.ofx"));
        // An OFX file says itself what its parts are, so the choices for CSV are switched off when
        // one is set.
        QVERIFY(!dialog.findChild<QWidget *>(QStringLiteral("csvGroup"))->isEnabled());
        // every control can be found by its name
        for (QWidget *w : dialog.findChildren<QWidget *>()) {
            // Widgets that Qt puts inside a grid are passed over, as they carry no names of this
            // program.
            if (qobject_cast<QAbstractItemView *>(w->parentWidget()))
                continue; // the grid's own corner button
            // A button may be named by its own text, while a list, a text box or a grid has none
            // and needs an accessible name for a screen reader.
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                QVERIFY2(!b->text().isEmpty() || !b->accessibleName().isEmpty(), qPrintable(w->objectName()));
            else if (qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QTableWidget *>(w))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }

    void csvChoicesAreRemembered()
    {
        TestBook book;
        book.open();
        {
            // The window is in a block of its own, so it is gone before the second one is made,
            // and the second can only know what was stored.
            ImportStatementWindow dialog;
            dialog.setFile(fixture("debit-credit.csv"));
            QCOMPARE(dialog.findChild<QTableWidget *>(QStringLiteral("firstRowsTable"))->columnCount(), 4); // ; found
            dialog.findChild<QComboBox *>(QStringLiteral("separatorChoice"))->setCurrentIndex(2);           // Semicolon
            dialog.findChild<QComboBox *>(QStringLiteral("decimalChoice"))->setCurrentIndex(2);             // Comma
            dialog.findChild<QComboBox *>(QStringLiteral("dateFormatChoice"))->setCurrentIndex(3);          // yyyy-MM-dd
            dialog.findChild<QComboBox *>(QStringLiteral("columnChoiceMemo"))->setCurrentIndex(2);          // Description
            dialog.findChild<QComboBox *>(QStringLiteral("debitAccountList"))->setCurrentText(QStringLiteral("Utilities"));
        }
        ImportStatementWindow again;
        again.setFile(fixture("debit-credit.csv"));
        // Found from the kept choices and not from the file, where the list would say Automatic.
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("separatorChoice"))->currentText(), QStringLiteral("Semicolon ;"));
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("decimalChoice"))->currentText(), QStringLiteral("Comma ,"));
        // the date format is for the file read then, whose own dates may tell: it is not kept
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("dateFormatChoice"))->currentText(), QStringLiteral("Automatic"));
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("columnChoiceMemo"))->currentText(), QStringLiteral("Description"));
        // Memo was set to Description by hand and Payee had it already. One column of the file may
        // serve both.
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("columnChoicePayee"))->currentText(), QStringLiteral("Description"));
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("debitAccountList"))->currentText(), QStringLiteral("Utilities"));
        // The choices lie beside the book and so go with it, not with the user of the computer.
        QVERIFY(QFile::exists(book.folder() + QStringLiteral("/import.ini")));
        // a file of other columns is read by its own header's names
        again.findChild<QComboBox *>(QStringLiteral("separatorChoice"))->setCurrentIndex(0); // Automatic
        // The separator was put back to Automatic just before, as a semicolon would leave this
        // file with a single column.
        again.setFile(fixture("amount.csv"));
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("columnChoiceMemo"))->currentText(), QStringLiteral("Memo"));
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("columnChoiceDebit"))->currentText(), QStringLiteral("(none)"));
        // Going back to the first file brings its own columns back, Memo included: the choice is
        // kept for that set of columns and was not lost to the file set in between.
        again.setFile(fixture("debit-credit.csv"));
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("columnChoiceDebit"))->currentText(), QStringLiteral("Debit"));
        QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("columnChoiceMemo"))->currentText(), QStringLiteral("Description"));
    }

    // A bank's own column names fill the column lists, the indicator among them; "money out is
    // positive" is kept with that bank's layout; the preview shows the signs the command line writes.
    void dialogReadsABanksColumns()
    {
        TestBook book;
        book.open();
        // The payee's literal is broken in two after \xA4 because the c that follows is a
        // hexadecimal digit and would be taken into the escape. The amounts have no sign: S marks
        // money out and H money in, so 12,50 with S becomes -12.50.
        const QString german =
            write(QStringLiteral("umsaetze.csv"), "Buchungstag;Empf\xC3\xA4nger;Verwendungszweck;Betrag;Soll/Haben\n"
                                                  "03.02.2021;B\xC3\xA4"
                                                  "ckerei;Br\xC3\xB6tchen;12,50;S\n"
                                                  "05.02.2021;Arbeitgeber;Gehalt;2.500,00;H\n");
        // A card's export that writes a purchase as a positive amount.
        const QString card = write(QStringLiteral("card.csv"), "Transaction Date,Merchant Name,Amount\n01/15/2026,Shop,25.00\n");
        {
            ImportStatementWindow dialog;
            dialog.setFile(german);
            const auto column = [&](const char *name) {
                return dialog.findChild<QComboBox *>(QLatin1String(name))->currentText();
            };
            QCOMPARE(column("columnChoiceDate"), QStringLiteral("Buchungstag"));
            QCOMPARE(column("columnChoicePayee"), QStringLiteral("Empfänger"));
            QCOMPARE(column("columnChoiceMemo"), QStringLiteral("Verwendungszweck"));
            QCOMPARE(column("columnChoiceAmount"), QStringLiteral("Betrag"));
            QCOMPARE(column("columnChoiceIndicator"), QStringLiteral("Soll/Haben"));
            previewOf(dialog, [&](ImportPreviewWindow &preview) {
                // The dotted date 03.02.2021 has its day first and is 3 February, shown with the
                // month first.
                QCOMPARE(cell(preview, 0, ImportPlanModel::Date), QStringLiteral("02/03/2021"));
                QCOMPARE(cell(preview, 0, ImportPlanModel::Amount), QStringLiteral("-12.50"));
                QCOMPARE(cell(preview, 1, ImportPlanModel::Amount), QStringLiteral("2,500.00"));
                QTest::mouseClick(button(&preview, "cancelButton"), Qt::LeftButton);
            });
            dialog.setFile(card);
            auto *positive = dialog.findChild<QCheckBox *>(QStringLiteral("moneyOutPositiveCheck"));
            QVERIFY(!positive->isChecked());
            // Nothing in the file tells that 25.00 was spent, so the person has to say it. The
            // preview then shows -25.00.
            positive->setChecked(true);
            previewOf(dialog, [&](ImportPreviewWindow &preview) {
                QCOMPARE(cell(preview, 0, ImportPlanModel::Amount), QStringLiteral("-25.00"));
                QTest::mouseClick(button(&preview, "cancelButton"), Qt::LeftButton);
            });
            dialog.setFile(german);
            QVERIFY(!positive->isChecked()); // that bank writes its signs
        }
        // A new window, so the tick can only come from what was kept for the card's columns.
        ImportStatementWindow again;
        again.setFile(card);
        QVERIFY(again.findChild<QCheckBox *>(QStringLiteral("moneyOutPositiveCheck"))->isChecked());
    }

    // Columns chosen in the window are the command line's for the next file of that bank, also when
    // its rows end with one separator more than its header (as some banks write them).
    void aLayoutChosenInTheWindowIsTheCommandLines()
    {
        TestBook book;
        book.open();
        // The header has four names and each row five fields, the last of them empty. None of the
        // names is known to the program, so the columns have to be chosen by hand.
        const QString csv =
            write(QStringLiteral("odd.csv"), "Ref,Booked,Text,Sum\n7,01/15/2026,Shop,-25.00,\n8,01/16/2026,Cafe,-3.00,\n");
        {
            ImportStatementWindow dialog;
            dialog.setFile(csv);
            // The column is found by its text and not by its position, as the list has an entry
            // for no column too.
            const auto choose = [&](const char *list, const char *column) {
                auto *box = dialog.findChild<QComboBox *>(QLatin1String(list));
                box->setCurrentIndex(box->findText(QLatin1String(column)));
            };
            choose("columnChoiceDate", "Booked");
            choose("columnChoicePayee", "Text");
            choose("columnChoiceAmount", "Sum");
        }
        // Closed before the program is started on the same book. The choices were stored when the
        // window went out of its block.
        book.close();
        int exitCode = -1;
        // No option names the columns. What the window has stored is all the program has to go on.
        const QString output = ran({"import", csv, "--debit-account", "Grocery", "--credit-account", "Salary"}, &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(output));
        QVERIFY2(output.contains("The columns chosen in the window for a file of these columns are used."), qPrintable(output));
        QCOMPARE(book.rows("SELECT Flx_Data, Flx_Destinatario, Flx_Valor FROM Fluxo ORDER BY Flx_Codigo"),
                 (QStringList{"2026-01-15|Shop|-25", "2026-01-16|Cafe|-3"}));
    }

    void previewShowsEveryLineAndImports()
    {
        TestBook book;
        book.open();
        ImportStatementWindow dialog;
        dialog.setFile(fixture("amount.csv"));
        const bool imported = previewOf(dialog, [&](ImportPreviewWindow &preview) {
            QCOMPARE(cell(preview, 1, ImportPlanModel::Line), QStringLiteral("3"));
            QCOMPARE(cell(preview, 1, ImportPlanModel::Date), QStringLiteral("11/05/2026"));
            QCOMPARE(cell(preview, 1, ImportPlanModel::Payee), QStringLiteral("ACME Payroll, Inc."));
            QCOMPARE(cell(preview, 1, ImportPlanModel::Vendor), QStringLiteral("ACME Payroll, Inc. (new)"));
            QCOMPARE(cell(preview, 1, ImportPlanModel::Amount), QStringLiteral("2,500.00"));
            QCOMPARE(cell(preview, 1, ImportPlanModel::Account), QStringLiteral("Salary"));
            QCOMPARE(cell(preview, 1, ImportPlanModel::State), QStringLiteral("New"));
            // The label is kept at hand, since its text is read again after the account has been
            // changed.
            auto *totals = preview.findChild<QLabel *>(QStringLiteral("totalsLabel"));
            QVERIFY2(totals->text().startsWith(QLatin1String(
                         "5 new: money in 2,500.00, money out -1,287.10, net 1,212.90. 0 pay entries, 0 complete transfers, "
                         "0 already in the book, 0 left out as probably in the book, 0 refused; 4 new vendors.")),
                     qPrintable(totals->text()));
            // the keyboard: the second line, then its account chosen in the list below and set
            auto *view = preview.findChild<QTableView *>(QStringLiteral("linesTable"));
            // The grid needs the keyboard for the arrow key. The first line is the current one
            // when the window opens, so one step down reaches the second.
            view->setFocus();
            QTest::keyClick(view, Qt::Key_Down);
            QCOMPARE(view->currentIndex().row(), 1);
            auto *account = preview.findChild<QComboBox *>(QStringLiteral("accountChoice"));
            account->setCurrentText(QStringLiteral("Mortgage"));
            // Sets the account of the current line and of no other.
            QTest::mouseClick(button(&preview, "setAccountButton"), Qt::LeftButton);
            QCOMPARE(cell(preview, 1, ImportPlanModel::Account), QStringLiteral("Mortgage"));
            QCOMPARE(cell(preview, 1, ImportPlanModel::Note),
                     QStringLiteral("money in on a payable account: it is stored as -2,500.00"));
            // The summary follows a change at once, so the person sees the warning before
            // importing.
            QVERIFY(totals->text().contains(QLatin1String("1 line has a sign that disagrees with its account.")));
            // the account column is changed in place too: F2 opens its list
            view->setCurrentIndex(view->model()->index(3, ImportPlanModel::Account));
            // The list is made by the grid when the editing starts, so it cannot be looked for
            // before this key.
            QTest::keyClick(view, Qt::Key_F2);
            auto *editor = view->findChild<QComboBox *>(QStringLiteral("lineAccountChoice"));
            QVERIFY(editor);
            editor->setCurrentText(QStringLiteral("Utilities"));
            QTest::keyClick(editor, Qt::Key_Return);
            // Waits for the text to change, because Qt hands the editor's value to the model
            // through the event loop after the Return key.
            QTRY_COMPARE(cell(preview, 3, ImportPlanModel::Account), QStringLiteral("Utilities"));
            QTest::mouseClick(button(&preview, "importButton"), Qt::LeftButton);
        });
        QVERIFY(imported);
        QCOMPARE(Messages::shown().last().text, QStringLiteral("5 entries were added to the ledger and 4 vendors were made."));
        // The changes show in the second and the fourth entry. The other Coffee House line keeps
        // Grocery: changing one line's account does not change the rest of its vendor's lines.
        QCOMPARE(book.rows("SELECT Flx_Destinatario, Flx_AccName, Flx_Valor FROM Fluxo ORDER BY Flx_Codigo"),
                 QStringList({"Corner Grocery|Grocery|-45.1", "ACME Payroll, Inc.|Mortgage|-2500",
                              "City Mortgage|Grocery|-1234.5", "Coffee House|Utilities|-3.75", "Coffee House|Grocery|-3.75"}));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The entries go into the money account chosen in the list, the first at first (a first import
    // asks nothing of it); the choice is kept with the file's columns, so that each bank's file
    // goes back to its own account.
    void theMoneyAccountChosenIsWrittenAndKeptWithTheColumns()
    {
        TestBook book;
        // Two money accounts beside the one called Main account that a fresh book already has.
        book.sql({QStringLiteral("INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount) "
                                 "VALUES (1001, 'Savings', '222', 0), (1002, 'Card', '4111', 0)")});
        book.open();
        {
            ImportStatementWindow dialog;
            auto *list = dialog.findChild<QComboBox *>(QStringLiteral("moneyAccountList"));
            QVERIFY(list);
            QCOMPARE(list->currentText(), QStringLiteral("Main account"));
            dialog.setFile(fixture("amount.csv"));
            // An account with a number is listed with it in parentheses, so two of the same name
            // could be told apart.
            list->setCurrentText(QStringLiteral("Card (4111)"));
            QVERIFY(previewOf(dialog, [&](ImportPreviewWindow &preview) {
                QVERIFY2(preview.findChild<QLabel *>(QStringLiteral("totalsLabel"))
                             ->text()
                             .contains(QLatin1String("Into the money account Card (4111).")),
                         qPrintable(preview.findChild<QLabel *>(QStringLiteral("totalsLabel"))->text()));
                QTest::mouseClick(button(&preview, "importButton"), Qt::LeftButton);
            }));
            QCOMPARE(Messages::shown().size(), 1); // what was added, and nothing asked
        }
        // The entries name the account by its number and its name, and a single distinct row means
        // all of them do.
        QCOMPARE(book.rows("SELECT DISTINCT Flx_SavingsAccNr, Flx_SavingsAccName FROM Fluxo"), QStringList{"4111|Card"});
        {
            ImportStatementWindow dialog;
            // Before any file is set, the list starts on the account chosen last.
            QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("moneyAccountList"))->currentText(),
                     QStringLiteral("Card (4111)"));
            dialog.setFile(fixture("debit-credit.csv"));
            // Here nothing is imported: choosing the account and leaving the window is enough for
            // it to be kept with these columns.
            dialog.findChild<QComboBox *>(QStringLiteral("moneyAccountList"))->setCurrentText(QStringLiteral("Savings (222)"));
        }
        ImportStatementWindow again;
        auto *list = again.findChild<QComboBox *>(QStringLiteral("moneyAccountList"));
        again.setFile(fixture("amount.csv"));
        // Each file brings its own account back, whichever was chosen last.
        QCOMPARE(list->currentText(), QStringLiteral("Card (4111)"));
        again.setFile(fixture("debit-credit.csv"));
        QCOMPARE(list->currentText(), QStringLiteral("Savings (222)"));
    }

    void cancelWritesNothing()
    {
        TestBook book;
        book.open();
        ImportStatementWindow dialog;
        dialog.setFile(fixture("month.ofx"));
        const bool imported = previewOf(dialog, [&](ImportPreviewWindow &preview) {
            // The last line of month.ofx, to make sure that the preview had the whole statement
            // before it was cancelled.
            QCOMPARE(cell(preview, 3, ImportPlanModel::Line), QStringLiteral("26"));
            QTest::mouseClick(button(&preview, "cancelButton"), Qt::LeftButton);
        });
        QVERIFY(!imported);
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo"), QStringLiteral("0"));
        QCOMPARE(book.value("SELECT count(*) FROM Fornecedores"), QStringLiteral("0"));
        // No id may be kept either, or the lines would count as already in the book at the next
        // try.
        QCOMPARE(book.value("SELECT count(*) FROM TillbookImported"), QStringLiteral("0"));
        QCOMPARE(book.value("SELECT coalesce(Inf_Fluxo, 0) || '|' || coalesce(Inf_Fornecedor, 0) FROM Informativo"),
                 QStringLiteral("0|0"));
    }

    // Dates that fit both orders are asked about; the answer is not the Date format box's, which
    // stays on Automatic. It holds for the next file of the same columns once imported, so that
    // file's lines are known again; a QIF file, which has no columns, is asked about each time.
    void ambiguousDatesAreAsked_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("askedAgain");
        // The flag says whether the second window asks again: yes for QIF, no for CSV.
        QTest::newRow("qif") << fixture("ambiguous.qif") << true;
        QTest::newRow("csv") << fixture("ambiguous.csv") << false;
    }
    void ambiguousDatesAreAsked()
    {
        QFETCH(QString, file);
        QFETCH(bool, askedAgain);
        TestBook book;
        book.open();
        {
            ImportStatementWindow dialog;
            dialog.setFile(file);
            Messages::scriptAnswers({false, true}); // not month first: day first; then import
            QVERIFY(previewOf(dialog, [&](ImportPreviewWindow &preview) {
                // The file's first date reads as 3 November with the day first and is shown with
                // the month first.
                QCOMPARE(cell(preview, 0, ImportPlanModel::Date), QStringLiteral("11/03/2026"));
                QTest::mouseClick(button(&preview, "importButton"), Qt::LeftButton);
            }));
            // The question about the dates comes before anything else is said.
            QCOMPARE(Messages::shown().first().kind, Messages::Shown::Question);
            QCOMPARE(Messages::shown().first().title, QStringLiteral("Date format"));
            QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("dateFormatChoice"))->currentText(),
                     QStringLiteral("Automatic"));
        }
        // Clears what the first window said, so that the last check sees the second window's
        // messages.
        Messages::clearShown();
        ImportStatementWindow again;
        again.setFile(file);
        Messages::scriptAnswers({false});
        previewOf(again, [&](ImportPreviewWindow &preview) {
            QCOMPARE(cell(preview, 0, ImportPlanModel::Date), QStringLiteral("11/03/2026"));
            // The id of such a line is made with its date. It is known again only because the file
            // was read in the same order as before, whether by the kept answer or by the same
            // answer given anew.
            QCOMPARE(cell(preview, 0, ImportPlanModel::State), QStringLiteral("Already in the book"));
            QTest::mouseClick(button(&preview, "cancelButton"), Qt::LeftButton);
        });
        QCOMPARE(!Messages::shown().isEmpty() && Messages::shown().first().title == QLatin1String("Date format"), askedAgain);
    }

    // Amounts that could have either decimal mark are asked about, and read as answered.
    void anAmbiguousDecimalMarkIsAsked()
    {
        TestBook book;
        book.open();
        ImportStatementWindow dialog;
        // The ISO date does not tell how the amounts are written, and there is no other amount to
        // compare with.
        dialog.setFile(write(QStringLiteral("whole.csv"), "Date;Payee;Amount\n2026-12-01;Shop;-1.000\n"));
        Messages::scriptAnswers({true}); // a decimal comma
        QString amount;
        previewOf(dialog, [&](ImportPreviewWindow &preview) {
            amount = cell(preview, 0, ImportPlanModel::Amount);
            preview.reject();
        });
        QCOMPARE(Messages::shown().value(0).title, QStringLiteral("Decimal mark"));
        // With the comma as decimal mark the dot groups the thousands, so the line is one thousand
        // and not one.
        QCOMPARE(amount, QStringLiteral("-1,000.00"));
    }

    // After a month-first answer for one bank's file, another file's own dates decide its order,
    // whatever the Date format box says; the answer holds only where the dates of a file of the same
    // columns fit both orders, and a file of other columns is asked about.
    void aFilesOwnDatesDecideTheirOrder_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("dateFormat"); // chosen in the box for the file; empty: as the window opens
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QStringList>("entries"); // of the file, in the book afterwards
        // 02.12.26 and 05.12.26 would fit both orders, but 15 and 31 can only be days. The whole
        // file is then read with the day first.
        const QByteArray german = "Buchungstag;Empf\xC3\xA4nger;Betrag\n02.12.26;A;-1,00\n05.12.26;B;-2,00\n"
                                  "10.12.26;C;-3,00\n15.12.26;D;-4,00\n31.12.26;E;-5,00\n";
        const QStringList germanEntries{"2026-12-02|A", "2026-12-05|B", "2026-12-10|C", "2026-12-15|D", "2026-12-31|E"};
        QTest::newRow("dots and days above 12") << german << "" << false << germanEntries;
        QTest::newRow("dots and days above 12, month first chosen") << german << "MM/dd/yyyy" << false << germanEntries;
        // The columns are those of the file answered month first. The 15 in the second row still
        // wins over that answer, so 03/12 is 3 December.
        QTest::newRow("same columns, a day above 12")
            << QByteArray("Date,Payee,Memo,Amount\n03/12/2026,A,,-1.00\n15/12/2026,B,,-2.00\n") << "" << false
            << QStringList{"2026-12-03|A", "2026-12-15|B"};
        // No day above 12, so the kept answer for these columns is used: 04/11 is 11 April.
        QTest::newRow("same columns, dates of both orders")
            << QByteArray("Date,Payee,Memo,Amount\n04/11/2026,A,,-1.00\n") << "" << false << QStringList{"2026-04-11|A"};
        // The same date under other columns has no kept answer. The question is answered with the
        // day first, which makes it 4 November.
        QTest::newRow("other columns, dates of both orders")
            << QByteArray("Posted Date,Payee,Amount\n04/11/2026,A,-1.00\n") << "" << true << QStringList{"2026-11-04|A"};
    }
    void aFilesOwnDatesDecideTheirOrder()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, dateFormat);
        QFETCH(bool, asked);
        QFETCH(QStringList, entries);
        TestBook book;
        book.open();
        {
            // Imports a first file with the answer "month first". The import is needed, as that is
            // what makes the answer hold for the columns.
            ImportStatementWindow first;
            first.setFile(fixture("ambiguous.csv"));
            Messages::scriptAnswers({true}); // month first
            QVERIFY(previewOf(first, [&](ImportPreviewWindow &preview) {
                QTest::mouseClick(button(&preview, "importButton"), Qt::LeftButton);
            }));
        }
        Messages::clearShown();
        ImportStatementWindow dialog;
        dialog.setFile(write(QStringLiteral("next.csv"), text));
        // Rows without a format leave the box as a new window opens it.
        if (!dateFormat.isEmpty())
            dialog.findChild<QComboBox *>(QStringLiteral("dateFormatChoice"))->setCurrentText(dateFormat);
        Messages::scriptAnswers({false, true}); // asked: day first; lines refused: import the others
        QString totals;
        previewOf(dialog, [&](ImportPreviewWindow &preview) {
            totals = preview.findChild<QLabel *>(QStringLiteral("totalsLabel"))->text();
            QTest::mouseClick(button(&preview, "importButton"), Qt::LeftButton);
            // Closed here if the import did not go through, so preview() can come back and the
            // check of the totals can tell what went wrong.
            if (preview.isVisible()) // the refused lines' question was answered No
                preview.reject();
        });
        // The blank in front matters: without it, "10 refused" would pass as well.
        QVERIFY2(totals.contains(" 0 refused"), qPrintable(totals));
        // A format chosen in the box that the file's own dates contradict is not followed, and the
        // preview says so.
        if (!dateFormat.isEmpty())
            QVERIFY2(totals.contains("The dates of the file are written dd/MM/yyyy: they were read so, not as MM/dd/yyyy."),
                     qPrintable(totals));
        QCOMPARE(!Messages::shown().isEmpty() && Messages::shown().first().title == QLatin1String("Date format"), asked);
        // Codes 1 and 2 belong to the first file, so the rows above 2 are those of the file under
        // test.
        QCOMPARE(book.rows("SELECT Flx_Data, Flx_Destinatario FROM Fluxo WHERE Flx_Codigo > 2 ORDER BY Flx_Codigo"), entries);
    }

    // The date-order question is the window the keyboard is in, above the reading's progress, and
    // Enter answers it with this program's own order, month first.
    void theDateQuestionTakesTheKeyboard()
    {
        TestBook book;
        book.open();
        ImportStatementWindow dialog;
        dialog.setFile(fixture("ambiguous.csv"));
        dialog.show();
        // A scripted question opens no window, and it is the window's keyboard that is tested
        // here.
        Messages::setScripted(false); // the real question box
        bool asked = false;
        QString firstDate;
        QTimer poll; // one handler at a time: the question, then the preview
        connect(&poll, &QTimer::timeout, this, [&] {
            // The flag is set before the wait, so the box is handled once although the timer goes
            // on while the wait runs its event loop.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && !asked) {
                asked = true;
                QTest::qWait(700); // longer than the progress box waits before it shows itself
                // The progress box may not exist at that moment. If it does, it must not be
                // visible, as it would cover the question and take the keys.
                auto *reading = dialog.findChild<QProgressDialog *>(QStringLiteral("pdReading"));
                QVERIFY(!reading || !reading->isVisible());
                QCOMPARE(QApplication::activeModalWidget(), box);
                // Enter presses the default button, so this also checks which answer is the
                // default.
                QTest::keyClick(box, Qt::Key_Return);
            } else if (windowShown<ImportPreviewWindow>() && windowShown<ImportPreviewWindow>()->isVisible()) {
                // Read before the preview is closed, since the grid goes with it.
                firstDate = cell(*windowShown<ImportPreviewWindow>(), 0, ImportPlanModel::Date);
                windowShown<ImportPreviewWindow>()->reject();
            }
        });
        poll.start(20);
        // Waits for both windows, which the timer's work answers and closes in turn.
        dialog.preview();
        poll.stop();
        // Back to recorded messages before the checks below, which may leave the function.
        Messages::setScripted(true);
        QVERIFY(asked);
        // The file's 03/11/2026 was read with the month first and is shown that way, as 11 March.
        QCOMPARE(firstDate, QStringLiteral("03/11/2026"));
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("dateFormatChoice"))->currentText(), QStringLiteral("Automatic"));
    }

    // Alt+P straight after typing a path, the keyboard still in the file box, previews the file
    // typed, with its own columns.
    void previewReadsTheTypedPath()
    {
        TestBook book;
        book.open();
        const QString german =
            write(QStringLiteral("typed.csv"), "Buchungstag;Empf\xC3\xA4nger;Betrag\n15.12.2026;Edeka;-4,50\n");
        ImportStatementWindow dialog;
        // Another file with other columns is set first. If the typed path were not taken up, the
        // preview would show this file's lines.
        dialog.setFile(fixture("amount.csv"));
        dialog.show();
        // Shortcuts and the focus work only in the window that is active, so the test waits for
        // that.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *fileBox = dialog.findChild<QLineEdit *>(QStringLiteral("fileBox"));
        fileBox->setFocus();
        // Marks the old path, so that the typing replaces it.
        QTest::keyClick(fileBox, Qt::Key_A, Qt::ControlModifier);
        typeText(fileBox, german);
        QString date, amount;
        QTimer poll; // the button's mnemonic clicks it a moment later; the preview waits in a loop of its own
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *preview = windowShown<ImportPreviewWindow>(); preview && preview->isVisible()) {
                date = cell(*preview, 0, ImportPlanModel::Date);
                amount = cell(*preview, 0, ImportPlanModel::Amount);
                preview->reject();
            }
        });
        poll.start(20);
        // The box still has the focus and its editing has not been ended by Enter or Tab. The path
        // must be taken up all the same.
        QTest::keyClick(fileBox, Qt::Key_P, Qt::AltModifier);
        // Ends with the preview's date or with a message. In the second case the next check prints
        // the message in place of a bare timeout.
        QTRY_VERIFY(!date.isEmpty() || !Messages::shown().isEmpty());
        poll.stop();
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::shown().value(0).text));
        // The German file's date with the day first, and below it the amount with its decimal
        // comma: both come from the typed file's own layout.
        QCOMPARE(date, QStringLiteral("12/15/2026"));
        QCOMPARE(amount, QStringLiteral("-4.50"));
    }

    void refusedLinesAreImportedOnlyWhenAccepted()
    {
        TestBook book;
        book.open();
        ImportStatementWindow dialog;
        dialog.setFile(fixture("malformed.csv"));
        dialog.findChild<QComboBox *>(QStringLiteral("dateFormatChoice"))->setCurrentText(QStringLiteral("MM/dd/yyyy"));
        // The answer to the question that Import asks when lines were refused: no.
        Messages::scriptAnswers({false});
        previewOf(dialog, [&](ImportPreviewWindow &preview) {
            QCOMPARE(cell(preview, 1, ImportPlanModel::State), QStringLiteral("Refused"));
            QCOMPARE(cell(preview, 1, ImportPlanModel::Note),
                     QStringLiteral("'11/31/2026' is not a date in the range 1900 to 2199 (MM/dd/yyyy)"));
            // the whole note of the current line stands under the grid, where the keyboard reaches it
            auto *view = preview.findChild<QTableView *>(QStringLiteral("linesTable"));
            QTest::keyClick(view, Qt::Key_Down);
            auto *note = preview.findChild<QLabel *>(QStringLiteral("noteLabel"));
            QVERIFY(note);
            QCOMPARE(note->text(), QStringLiteral("Line 3: '11/31/2026' is not a date in the range 1900 to 2199 (MM/dd/yyyy)"));
            QTest::mouseClick(button(&preview, "importButton"), Qt::LeftButton); // answered No: stays
            // A no to the question goes back to the preview and does not cancel the import, so the
            // lines can be looked at again.
            QVERIFY(preview.isVisible());
            QCOMPARE(Messages::shown().last().text.left(36), QStringLiteral("3 lines could not be read and are le"));
            QTest::mouseClick(button(&preview, "cancelButton"), Qt::LeftButton);
        });
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo"), QStringLiteral("0"));
        // The same dialog is used again, this time with a yes, and the one good line is written.
        Messages::scriptAnswers({true});
        QVERIFY(previewOf(
            dialog, [&](ImportPreviewWindow &preview) { QTest::mouseClick(button(&preview, "importButton"), Qt::LeftButton); }));
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo"), QStringLiteral("1"));
    }

    void nothingReadableIsSaid()
    {
        TestBook book;
        book.open();
        ImportStatementWindow dialog;
        dialog.setFile(write(QStringLiteral("header.csv"), "Date,Payee,Memo,Amount\n"));
        // Called directly and not through previewOf, as no preview window opens for a file without
        // transactions.
        QVERIFY(!dialog.preview());
        QCOMPARE(Messages::shown().last().kind, Messages::Shown::Error);
        QCOMPARE(Messages::shown().last().text,
                 QStringLiteral("The file header.csv has only a header line and no transactions."));
    }

    // A line that matches what the book holds is shown with its match, ticked; unticking it adds
    // the line as an entry of its own, and the State column and the totals follow the tick. Only a
    // line that adds an entry has an account and a vendor to choose.
    void aMatchedLineCanBeAddedInstead_data()
    {
        QTest::addColumn<QStringList>("book");  // beside entry 1, of Oak Street Properties on 03/12
        QTest::addColumn<QString>("matchText"); // of the first line
        QTest::addColumn<QString>("state");     // of the first line, ticked
        QTest::addColumn<QString>("ticked");    // in the totals, ticked
        QTest::addColumn<bool>("untick");
        QTest::addColumn<QStringList>("entries"); // code|paid date|state, afterwards
        QTest::addColumn<QString>("said");        // after Import
        // State 0 is an entry that has not been paid. It is what a line of the same amount and
        // vendor can pay.
        const QStringList unpaid{"UPDATE Fluxo SET Flx_Status = 0 WHERE Flx_Codigo = 1"};
        // The entry is marked paid and has a bank's id, so it came from an earlier statement. The
        // new line has another id but nearly the same day, which makes it a likely double and not
        // a payment.
        const QStringList imported{"UPDATE Fluxo SET Flx_Status = 2, Flx_DataPagto = '2026-03-12' WHERE Flx_Codigo = 1",
                                   "INSERT INTO TillbookImported (Imp_BankId, Imp_Codigo, Imp_ImportedOn) "
                                   "VALUES ('earlier', 1, '2026-03-12T10:00:00')"};
        const QString pays = QStringLiteral("pays: 03/12 Mortgage, Oak Street Properties");
        const QString double_ = QStringLiteral("probably in the book: 03/12 Oak Street Properties");
        // The entry keeps its code 1 and takes the line's date, 13 March, as its day of payment
        // and the state 2. The bakery is the one new entry.
        QTest::newRow("pays an entry") << unpaid << pays << "Pays an entry"
                                       << "1 pays an entry" << false << QStringList{"1|2026-03-13|2", "2|2026-03-14|2"}
                                       << "1 entry was added to the ledger, 1 unpaid entry was paid and 1 vendor was made.";
        // With the tick taken off, the rent stays unpaid and the line becomes entry 2 by itself.
        // No second vendor is made for it, as Oak Street Properties is in the book.
        QTest::newRow("pays an entry, unticked")
            << unpaid << pays << "Pays an entry"
            << "1 pays an entry" << true << QStringList{"1|<null>|0", "2|2026-03-13|2", "3|2026-03-14|2"}
            << "2 entries were added to the ledger and 1 vendor was made.";
        // The line is not written at all and entry 1 keeps its own date. What was left out is said
        // at the end, so it does not go missing unseen.
        QTest::newRow("likely double") << imported << double_ << "Probably in the book"
                                       << "1 left out as probably in the book" << false
                                       << QStringList{"1|2026-03-12|2", "2|2026-03-14|2"}
                                       << "1 entry was added to the ledger and 1 vendor was made. 1 line was left out "
                                          "as probably in the book.";
        QTest::newRow("likely double, unticked")
            << imported << double_ << "Probably in the book"
            << "1 left out as probably in the book" << true << QStringList{"1|2026-03-12|2", "2|2026-03-13|2", "3|2026-03-14|2"}
            << "2 entries were added to the ledger and 1 vendor was made.";
        // the money came into savings from checking: the line is checking's side of it
        const QStringList transfer{
            "UPDATE Fluxo SET Flx_Status = 1, Flx_DataPagto = '2026-03-01' WHERE Flx_Codigo = 1",
            "INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount) VALUES (1001, 'Savings', "
            "'222', 0)",
            "INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_DataPagto, Flx_Status, Flx_Destinatario, Flx_AccName, Flx_AccCodigo, "
            "Flx_DC, Flx_Valor, Flx_SavingsAccNr) VALUES (2, '2026-03-12', '2026-03-12', 1, 'Transfer from checking', 'Salary', "
            "(SELECT Acc_Codigo FROM Contas WHERE Acc_Name = 'Salary'), 'C', 1200, '222')",
            "UPDATE Informativo SET Inf_Fluxo = 2, Inf_Banco = 1001"};
        // Entry 2, the savings side, stays as it was, and the line is written as entry 3 for the
        // other side. The message counts it as a transfer completed and not as an entry added.
        QTest::newRow("completes a transfer")
            << transfer << "completes the transfer to Savings"
            << "Completes a transfer"
            << "1 completes a transfer" << false
            << QStringList{"1|2026-03-01|1", "2|2026-03-12|1", "3|2026-03-13|2", "4|2026-03-14|2"}
            << "1 entry was added to the ledger, 1 transfer was completed and 1 vendor was made.";
    }
    void aMatchedLineCanBeAddedInstead()
    {
        QFETCH(QStringList, book);
        QFETCH(QString, matchText);
        QFETCH(QString, state);
        QFETCH(QString, ticked);
        QFETCH(bool, untick);
        QFETCH(QStringList, entries);
        QFETCH(QString, said);
        TestBook file;
        // The rent comes first, as the row's statements change or refer to entry 1, and all of it
        // before the book is opened.
        file.sql(rent() + book);
        file.open();
        ImportStatementWindow dialog;
        // The first line has the rent's amount and vendor one day after the entry. The second
        // matches nothing and shows that other lines go their usual way.
        dialog.setFile(write(QStringLiteral("march.csv"), "Date,Payee,Memo,Amount\n03/13/2026,Oak Street Properties,,-1200.00\n"
                                                          "03/14/2026,Bakery,,-4.00\n"));
        QVERIFY(previewOf(dialog, [&](ImportPreviewWindow &preview) {
            auto *view = preview.findChild<QTableView *>(QStringLiteral("linesTable"));
            auto *totals = preview.findChild<QLabel *>(QStringLiteral("totalsLabel"));
            // The index is kept for the whole test, since a tick changes the line's data and not
            // the number of rows.
            const QModelIndex match = view->model()->index(0, ImportPlanModel::Match);
            QCOMPARE(match.data().toString(), matchText);
            // A match is ticked from the start: the proposal is followed unless the person
            // objects.
            QCOMPARE(match.data(Qt::CheckStateRole), QVariant(Qt::Checked));
            // the whole match of the current line stands under the grid
            QCOMPARE(preview.findChild<QLabel *>(QStringLiteral("noteLabel"))->text(), QStringLiteral("Line 2: ") + matchText);
            QCOMPARE(cell(preview, 0, ImportPlanModel::State), state);
            // The matched line is outside the sums of new entries, so the 4.00 of the bakery is
            // all there is.
            QVERIFY2(totals->text().startsWith("1 new: money in 0.00, money out -4.00, net -4.00."), qPrintable(totals->text()));
            QVERIFY2(totals->text().contains(ticked), qPrintable(totals->text()));
            // A line without a match has no box at all, not an empty one.
            QVERIFY(!view->model()->index(1, ImportPlanModel::Match).data(Qt::CheckStateRole).isValid()); // no match
            const QModelIndex vendor = match.siblingAtColumn(ImportPlanModel::Vendor);
            const QModelIndex account = match.siblingAtColumn(ImportPlanModel::Account);
            QVERIFY(!(vendor.flags() & Qt::ItemIsEditable));  // the entry matched keeps its vendor
            QVERIFY(!(account.flags() & Qt::ItemIsEditable)); // and its account
            if (untick) {                                     // the keyboard: the tick of the Match column, Space
                view->setFocus();
                view->setCurrentIndex(match);
                // The space bar turns the tick of the current cell, as in other grids with boxes.
                QTest::keyClick(view, Qt::Key_Space);
                QCOMPARE(match.data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
                QCOMPARE(match.data().toString(), matchText); // still said, for a tick back
                QCOMPARE(cell(preview, 0, ImportPlanModel::State), QStringLiteral("New"));
                QVERIFY(vendor.flags() & Qt::ItemIsEditable);
                QVERIFY(account.flags() & Qt::ItemIsEditable);
                // The line now counts as new, and 1,200.00 + 4.00 makes the money out.
                QVERIFY2(totals->text().startsWith("2 new: money in 0.00, money out -1,204.00, net -1,204.00."),
                         qPrintable(totals->text()));
                // The words about the match leave the summary when the last line of that kind is
                // unticked.
                QVERIFY2(!totals->text().contains(ticked), qPrintable(totals->text()));
            }
            QTest::mouseClick(button(&preview, "importButton"), Qt::LeftButton);
        }));
        QCOMPARE(Messages::shown().last().text, said);
        // The codes, the days of payment and the states show both what happened to the entry
        // matched and what was added.
        QCOMPARE(file.rows("SELECT Flx_Codigo, Flx_DataPagto, Flx_Status FROM Fluxo ORDER BY Flx_Codigo"), entries);
    }

    // The days a line may be from the entry it pays are the 7 of the matching, or as import.ini
    // beside the book says.
    void matchDaysAreTheBooksSetting_data()
    {
        // An invalid value stands for a setting that is not in the file, which leaves the
        // program's own number of days.
        QTest::addColumn<QVariant>("matchDays"); // in import.ini; none: not there
        QTest::addColumn<QString>("state");      // of a line 10 days after the rent
        QTest::newRow("7 days") << QVariant() << "New";
        QTest::newRow("set to 14") << QVariant(14) << "Pays an entry";
    }
    void matchDaysAreTheBooksSetting()
    {
        QFETCH(QVariant, matchDays);
        QFETCH(QString, state);
        TestBook book;
        // The rent is made unpaid, as only such an entry can be paid by a line.
        book.sql(rent() + QStringList{"UPDATE Fluxo SET Flx_Status = 0 WHERE Flx_Codigo = 1"});
        book.open();
        // The settings object is gone at the end of the statement and writes its file then, before
        // the dialog is made and reads it.
        if (matchDays.isValid())
            QSettings(book.folder() + QStringLiteral("/import.ini"), QSettings::IniFormat).setValue("matchDays", matchDays);
        ImportStatementWindow dialog;
        // 22 March is ten days after the rent's 12 March: too far for seven days, near enough for
        // fourteen.
        dialog.setFile(write(QStringLiteral("rent.csv"), "Date,Payee,Memo,Amount\n03/22/2026,Oak Street Properties,,-1200.00\n"));
        QString shown;
        // Nothing is pressed here. previewOf closes the preview that is still open.
        previewOf(dialog, [&](ImportPreviewWindow &preview) { shown = cell(preview, 0, ImportPlanModel::State); });
        QCOMPARE(shown, state);
    }

    // A statement whose every line pays an entry is imported, though it adds nothing.
    void aStatementThatOnlyPaysIsImported()
    {
        TestBook book;
        book.sql(rent() + QStringList{"UPDATE Fluxo SET Flx_Status = 0 WHERE Flx_Codigo = 1"});
        book.open();
        ImportStatementWindow dialog;
        dialog.setFile(write(QStringLiteral("rent.csv"), "Date,Payee,Memo,Amount\n03/13/2026,Oak Street Properties,,-1200.00\n"));
        QVERIFY(previewOf(
            dialog, [&](ImportPreviewWindow &preview) { QTest::mouseClick(button(&preview, "importButton"), Qt::LeftButton); }));
        // The message leaves out the parts that are zero: no word of entries added or vendors
        // made.
        QCOMPARE(Messages::shown().last().text, QStringLiteral("1 unpaid entry was paid."));
        // Still one entry, now with the day of the line as its day of payment.
        QCOMPARE(book.rows("SELECT Flx_Codigo, Flx_DataPagto, Flx_Status FROM Fluxo"), QStringList{"1|2026-03-13|2"});
    }

    // A line's vendor is chosen in its Vendor column from the book's vendors (those who share a
    // name told apart by their city); the entry names it, no vendor is made for the payee, and the
    // next statement's line of that payee goes to it unasked.
    void aVendorChosenForALineIsKeptForItsPayee()
    {
        TestBook book;
        // Two vendors share the name Corner Shop, so the list has to tell them apart, while the
        // vendor wanted has a name like no other.
        book.sql({"INSERT INTO Fornecedores (For_Codigo, For_Razao, For_Cidade) VALUES (1, 'Oak Street Properties', ''), "
                  "(2, 'Corner Shop', 'Springfield'), (3, 'Corner Shop', 'Shelbyville')",
                  "UPDATE Informativo SET Inf_Fornecedor = 3"});
        book.open();
        // Imports a statement of one line with the given date. With choose set it picks the vendor
        // in the grid first, without it the line is imported as the program proposes it.
        const auto importLine = [&](const QString &name, const QString &date, bool choose) {
            ImportStatementWindow dialog;
            dialog.setFile(write(name, "Date,Payee,Memo,Amount\n" + date.toUtf8() + ",OAK ST PROPS 0042,,-1200.00\n"));
            return previewOf(dialog, [&](ImportPreviewWindow &preview) {
                auto *view = preview.findChild<QTableView *>(QStringLiteral("linesTable"));
                if (choose) {
                    // The number at the end of the payee's text is not taken into the proposed
                    // name: "OAK ST PROPS 0042" gives "OAK ST PROPS".
                    QCOMPARE(cell(preview, 0, ImportPlanModel::Vendor), QStringLiteral("OAK ST PROPS (new)"));
                    view->setFocus();
                    view->setCurrentIndex(view->model()->index(0, ImportPlanModel::Vendor));
                    QTest::keyClick(view, Qt::Key_F2);
                    auto *editor = view->findChild<QComboBox *>(QStringLiteral("lineVendorChoice"));
                    QVERIFY(editor);
                    QStringList items;
                    for (int i = 0; i < editor->count(); ++i)
                        items << editor->itemText(i);
                    // The proposal comes first and the book's vendors follow by name. A city is
                    // added only where the name alone would not do.
                    QCOMPARE(items, (QStringList{"OAK ST PROPS (new)", "Corner Shop (Springfield)", "Corner Shop (Shelbyville)",
                                                 "Oak Street Properties"}));
                    QCOMPARE(editor->currentIndex(), 0); // the proposal stands until another is chosen
                    editor->setCurrentText(QStringLiteral("Oak Street Properties"));
                    QTest::keyClick(editor, Qt::Key_Return);
                    // The editor's choice reaches the model through the event loop, so the new
                    // text is waited for.
                    QTRY_COMPARE(cell(preview, 0, ImportPlanModel::Vendor), QStringLiteral("Oak Street Properties"));
                    QVERIFY2(preview.findChild<QLabel *>(QStringLiteral("totalsLabel"))->text().contains("; 0 new vendors."),
                             qPrintable(preview.findChild<QLabel *>(QStringLiteral("totalsLabel"))->text()));
                }
                // Checked in both runs. In the second, where nothing was chosen, it shows that the
                // payee has been remembered.
                QCOMPARE(cell(preview, 0, ImportPlanModel::Vendor), QStringLiteral("Oak Street Properties"));
                QTest::mouseClick(button(&preview, "importButton"), Qt::LeftButton);
            });
        };
        QVERIFY(importLine(QStringLiteral("march.csv"), QStringLiteral("03/20/2026"), true));
        // The same payee a month later, with a new file and a new window.
        QVERIFY(importLine(QStringLiteral("april.csv"), QStringLiteral("04/20/2026"), false));
        QCOMPARE(book.rows("SELECT Flx_Data, Flx_DestinatarioCodigo, Flx_Destinatario FROM Fluxo ORDER BY Flx_Codigo"),
                 (QStringList{"2026-03-20|1|Oak Street Properties", "2026-04-20|1|Oak Street Properties"}));
        // Still the three vendors of the start: none was made for the payee's own text.
        QCOMPARE(book.value("SELECT count(*) FROM Fornecedores"), QStringLiteral("3"));
    }

    // An OFX statement goes to the money account of its number. A first import into a fresh book
    // gives its account the number unasked; where no money account has it, the person says whether
    // one is made for it or the lines go into the account chosen in the list.
    void anOfxStatementGoesToTheAccountOfItsNumber_data()
    {
        QTest::addColumn<QStringList>("book");
        QTest::addColumn<QList<bool>>("answers");  // to the question; empty: none asked
        QTest::addColumn<QString>("said");         // in the preview's summary
        QTest::addColumn<QStringList>("accounts"); // code|name|number afterwards
        QTest::addColumn<QString>("entriesIn");    // the number the entries name
        // A second money account with a number of its own, which is what makes the book no longer
        // fresh. Inf_Banco holds the last code given to a money account.
        const QStringList savings{"INSERT INTO Savings (Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr, Sav_SavingsAmount) "
                                  "VALUES (1001, 'Savings', '222', 0)",
                                  "UPDATE Informativo SET Inf_Banco = 1001"};
        // The one account of a fresh book has no number yet, so it can take the statement's
        // without a question.
        QTest::newRow("fresh book") << QStringList() << QList<bool>()
                                    << "The money account Main account takes the statement's account number 00012345."
                                    << QStringList{"1|Main account|00012345"} << "00012345";
        // The new account gets the next code, 1002, and a name made of the statement's type and
        // the last four digits of its number. The number is kept whole, with its zeros in front.
        QTest::newRow("made") << savings << QList<bool>{true}
                              << "A money account Checking 2345 is to be made for the statement's account 00012345."
                              << QStringList{"1|Main account|", "1001|Savings|222", "1002|Checking 2345|00012345"} << "00012345";
        // A no makes no account and gives no number to Main account. Its entries then name no
        // number, which the last column shows as empty.
        QTest::newRow("into the list's account")
            << savings << QList<bool>{false} << "" << QStringList{"1|Main account|", "1001|Savings|222"} << "";
    }
    void anOfxStatementGoesToTheAccountOfItsNumber()
    {
        QFETCH(QStringList, book);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, said);
        QFETCH(QStringList, accounts);
        QFETCH(QString, entriesIn);
        TestBook file;
        if (!book.isEmpty())
            file.sql(book);
        file.open();
        ImportStatementWindow dialog;
        dialog.setFile(fixture("month.ofx"));
        // An empty list means that no question may come, which the count of messages below
        // confirms.
        Messages::scriptAnswers(answers);
        QString summary;
        QVERIFY(previewOf(dialog, [&](ImportPreviewWindow &preview) {
            summary = preview.findChild<QLabel *>(QStringLiteral("totalsLabel"))->text();
            QTest::mouseClick(button(&preview, "importButton"), Qt::LeftButton);
        }));
        const QList<Messages::Shown> &shown = Messages::shown();
        QCOMPARE(shown.size(), answers.size() + 1); // the question, then what was imported
        if (!answers.isEmpty()) {
            QCOMPARE(shown.first().kind, Messages::Shown::Question);
            QCOMPARE(shown.first().text, QStringLiteral("The statement is of the account 00012345 (Checking), which no money "
                                                        "account has.\n\nMake a money account for it?\nYes: a money account "
                                                        "is made for it. No: its lines go into Main account."));
        }
        // Where the lines go into the list's account there is no special sentence, and the summary
        // ends with the usual one.
        if (said.isEmpty())
            QVERIFY2(summary.endsWith("Into the money account Main account."), qPrintable(summary));
        else
            QVERIFY2(summary.contains(said), qPrintable(summary));
        QCOMPARE(file.rows("SELECT Sav_Code, Sav_SavingsAccName, Sav_SavingsAccNr FROM Savings ORDER BY Sav_Code"), accounts);
        // coalesce turns the null of an account without a number into an empty text, so both cases
        // compare as text. One distinct value means no entry went elsewhere.
        QCOMPARE(file.rows("SELECT DISTINCT coalesce(Flx_SavingsAccNr, '') FROM Fluxo"), QStringList{entriesIn});
    }

    // After Import, the message says what was done and whether the book's balance is the bank's.
    void theMessageAfterImportSaysWhetherTheBookAgrees_data()
    {
        QTest::addColumn<int>("opening"); // of the book's money account
        QTest::addColumn<QString>("agreement");
        // The statement's four lines, -45.10, 2,500.00, -1,234.50 and -12.00, come to 1,208.40,
        // which is its closing balance. From an opening amount of 0 the two agree.
        QTest::newRow("agrees") << 0 << "The book agrees with the bank: 1,208.40 on 11/30/2026.";
        // The 100 that the account starts with is carried into the book's balance and shows up as
        // the difference.
        QTest::newRow("differs") << 100
                                 << "The book differs from the bank by 100.00 on 11/30/2026 (the bank says 1,208.40, "
                                    "the book 1,308.40).";
    }
    void theMessageAfterImportSaysWhetherTheBookAgrees()
    {
        QFETCH(int, opening);
        QFETCH(QString, agreement);
        TestBook book;
        // A fresh book has one money account, so the statement needs no condition.
        book.sql({QStringLiteral("UPDATE Savings SET Sav_SavingsAmount = %1").arg(opening)});
        book.open();
        ImportStatementWindow dialog;
        dialog.setFile(fixture("month.ofx"));
        QVERIFY(previewOf(
            dialog, [&](ImportPreviewWindow &preview) { QTest::mouseClick(button(&preview, "importButton"), Qt::LeftButton); }));
        // The parts come in a fixed order: what was written, what became of the account, and the
        // comparison with the bank.
        QCOMPARE(Messages::shown().last().text, "4 entries were added to the ledger and 4 vendors were made. The money account "
                                                "Main account took the statement's account number 00012345. "
                                                    + agreement);
    }

    // The message after Import also counts what was not written, in the order the preview counts it.
    void theMessageAfterImportCountsWhatWasNotWritten()
    {
        TestBook book;
        BookData &data = book.open();
        // One line is put into the book without the windows, so the dialog finds it there
        // afterwards.
        ImportWriter::write(data,
                            ImportPlan(data,
                                       StatementReader::readCsv(write(QStringLiteral("first.csv"), "Date,Payee,Memo,Amount\n"
                                                                                                   "03/13/2026,Bakery,,-4.00\n"),
                                                                CsvOptions()),
                                       code(data, "Grocery"), code(data, "Salary")));
        ImportStatementWindow dialog;
        // One line of each sort: the first is in the book already, the second is new, and the
        // third has no amount that can be read.
        dialog.setFile(write(QStringLiteral("second.csv"), "Date,Payee,Memo,Amount\n03/13/2026,Bakery,,-4.00\n"
                                                           "03/14/2026,Cafe,,-3.00\n03/15/2026,Broken,,lots\n"));
        Messages::scriptAnswers({true}); // import the lines read right
        QVERIFY(previewOf(
            dialog, [&](ImportPreviewWindow &preview) { QTest::mouseClick(button(&preview, "importButton"), Qt::LeftButton); }));
        QCOMPARE(Messages::shown().last().text, QStringLiteral("1 entry was added to the ledger and 1 vendor was made. 1 line "
                                                               "was already in the book. 1 line was refused."));
    }

    void anOpenLedgerShowsTheNewEntries()
    {
        TestBook book;
        book.open();
        // Opened before the import and left open, so the grid shows the empty book first.
        LedgerWindow ledger;
        ledger.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ledger));
        auto *grid = ledger.findChild<DBGrid *>(QStringLiteral("ledgerGrid"));
        QCOMPARE(grid->model()->rowCount(), 0);
        // The ledger is the dialog's parent, as it would be with the window opened over it.
        ImportStatementWindow dialog(&ledger);
        dialog.setFile(fixture("month-us.qif"));
        QVERIFY(previewOf(
            dialog, [&](ImportPreviewWindow &preview) { QTest::mouseClick(button(&preview, "importButton"), Qt::LeftButton); }));
        // The grid is neither closed nor refreshed by the test. The new entries reach it through
        // the tables it shares with the import.
        QCOMPARE(grid->model()->rowCount(), 4);
        // The balance on the last entry: 2,500.00 less 45.10 and two times 3.75 is 2,447.40.
        QCOMPARE(book.value("SELECT Flx_ValorPrevisto FROM Fluxo WHERE Flx_Codigo = 4"), QStringLiteral("2447.4"));
    }
};

// Makes the main function with a full QApplication, which the window tests need, and runs the
// slots of the class. The moc file has to be included below because the class with Q_OBJECT is
// declared in a source file and not in a header.
QTEST_MAIN(TestImport)
#include "test_import.moc"
