// Statements as banks write them, each imported through the real command and read back from the
// book: line ends, languages, signs, dates, cheques, investment statements, a bank's error, and
// what the command line says of the columns.
#include "Command.h"
#include "TestBook.h"

#include "import/CsvLayout.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

namespace {
const QByteArray kOfxHead = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nCHARSET:1252\n\n<OFX><BANKMSGSRSV1><STMTTRNRS>"
                            "<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>1<ACCTID>2<ACCTTYPE>CHECKING</BANKACCTFROM>"
                            "<BANKTRANLIST>\n";
const QByteArray kOfxTail = "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";

// Puts the file and a row's own options between the command name and the two accounts, so every
// import here has an account for money out and one for money in.
CommandRun runImport(const QStringList &arguments)
{
    return runTillbook(QStringList{"import"} + arguments
                       + QStringList{"--debit-account", "Grocery", "--credit-account", "Salary"});
}

// Sorting by the key gives the entries in the order they were written. The coalesce turns a
// missing memo into empty text, which is why expected rows without a memo end in a bar, as in
// "2026-01-15|Shop|-4.2|".
const char *const kEntries = "SELECT Flx_Data, Flx_Destinatario, Flx_Valor, coalesce(Flx_Obs, '') FROM Fluxo ORDER BY Flx_Codigo";
}

// Each test writes a file beside a book, runs the import command on it, then checks three things:
// the exit code, the words printed and the rows now in the database. Settings that the window
// would have saved are written to the book's settings file before the command runs, so the tests
// also cover what the two share.
class TestBankFiles : public QObject {
    Q_OBJECT

private:
    // The file is opened without text mode, so lone CRs and non-ASCII bytes reach the importer
    // exactly as the row spells them. Leaving the function closes the file, which puts its
    // contents on disk before the command reads it.
    static QString written(const TestBook &book, const QString &name, const QByteArray &bytes)
    {
        const QString path = book.folder() + QLatin1Char('/') + name;
        QFile file(path);
        // A short write counts as a failure too. qFatal ends the whole program, since an import of
        // half a file would fail for a misleading reason.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // Rows with exit code 2 expect no entries at all. A file with some refused lines still ends
    // with 0, and its good lines are booked.
    void importedAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QStringList>("entries"); // date|vendor|amount|memo, in the order written

        // The 15 and 16 can only be days, so the dates settle their own order. Amounts come back
        // from the database as numbers, hence -4.2 for -4.20 and 100 for 100.00.
        QTest::newRow("csv with CR line ends")
            << "cr.csv" << QByteArray("Date,Payee,Amount\r01/15/2026,Shop,-4.20\r01/16/2026,Payroll,100.00\r") << QStringList()
            << 0
            << QStringList{"Added 2, paid 0, transfers completed 0, already in the book 0, likely doubles left out 0, refused 0"}
            << QStringList{"2026-01-15|Shop|-4.2|", "2026-01-16|Payroll|100|"};
        QTest::newRow("qif with CR line ends")
            << "cr.qif" << QByteArray("!Type:Bank\rD01/15/2026\rT-4.20\rPShop\r^\rD01/16/2026\rT9.00\rPRefund\r^\r")
            << QStringList() << 0 << QStringList{"Added 2"} << QStringList{"2026-01-15|Shop|-4.2|", "2026-01-16|Refund|9|"};
        // The date inside the split must not replace that of the transaction: the entry keeps 10
        // February, not 10 January, and the total of -30, not the parts of -20 and -10. The format
        // is given because 2/10 fits both orders.
        QTest::newRow("qif split with a date of its own")
            << "split.qif"
            << QByteArray("!Type:Bank\nD2/10'2020\nT-30.00\nPHardware\nSFood\nD1/10'2020\n$-20.00\nSHome\n$-10.00\n^\n")
            << QStringList{"--date-format", "MM/dd/yyyy"} << 0 << QStringList{"Added 1"}
            << QStringList{"2020-02-10|Hardware|-30|"};
        // Without a NAME the vendor comes from what else the line has: the type and cheque number
        // give "Check 1000", the bare type gives "ATM", and a memo serves as both vendor and memo.
        QTest::newRow("ofx cheque and withdrawal without a name")
            << "checks.ofx"
            << kOfxHead
                   + "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20260110<TRNAMT>-100.00<FITID>c1<CHECKNUM>1000</STMTTRN>\n"
                     "<STMTTRN><TRNTYPE>ATM<DTPOSTED>20260111<TRNAMT>-40.00<FITID>c2</STMTTRN>\n"
                     "<STMTTRN><TRNTYPE>DEP<DTPOSTED>20260112<TRNAMT>50.00<FITID>c3<MEMO>Counter deposit</STMTTRN>\n"
                   + kOfxTail
            << QStringList() << 0 << QStringList{"Added 3"}
            << QStringList{"2026-01-10|Check 1000|-100|", "2026-01-11|ATM|-40|", "2026-01-12|Counter deposit|50|Counter deposit"};
        // A missing DTPOSTED and an empty one are refused alike, each with its line number, while
        // the dated line after them is still added.
        QTest::newRow("ofx line without a posting date")
            << "nodate.ofx"
            << kOfxHead
                   + "<STMTTRN><TRNTYPE>DEBIT<TRNAMT>-5.00<FITID>d1<NAME>Missing</STMTTRN>\n"
                     "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED><TRNAMT>-6.00<FITID>d2<NAME>Empty</STMTTRN>\n"
                     "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260112<TRNAMT>-7.00<FITID>d3<NAME>Dated</STMTTRN>\n"
                   + kOfxTail
            << QStringList() << 0
            << QStringList{"  line 7: no date (DTPOSTED)", "  line 8: no date (DTPOSTED)",
                           "Added 1, paid 0, transfers completed 0, already in the book 0, likely doubles left out 0, refused 2"}
            << QStringList{"2026-01-12|Dated|-7|"};
        // The bytes decide the encoding, not the header: read as 1252, the two bytes of é would
        // become two characters. The literal is broken after \x9C because the C of "Crème" is a
        // hex digit and would be taken into the escape. The entity &amp; must arrive as a plain
        // ampersand.
        QTest::newRow("ofx in UTF-8 under a CHARSET:1252 header")
            << "utf8.ofx"
            << kOfxHead
                   + "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260112<TRNAMT>-7.00<FITID>u1<NAME>Caf\xC3\xA9 \xE2\x80\x93 "
                     "\xE2\x80\x9C"
                     "Cr\xC3\xA8me\xE2\x80\x9D \xE2\x82\xAC<MEMO>Smith &amp; Sons</STMTTRN>\n"
                   + kOfxTail
            << QStringList() << 0 << QStringList{"Added 1"}
            << QStringList{QStringLiteral("2026-01-12|Café – “Crème” €|-7|Smith & Sons")};
        // Only the cash movement inside INVBANKTRAN becomes an entry. The stock purchase and the
        // dividend are the two investment transactions counted as left out, so nobody takes the
        // import for complete.
        QTest::newRow("investment statement")
            << "brokerage.ofx"
            << QByteArray("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><TRNUID>1"
                          "<STATUS><CODE>0<SEVERITY>INFO</STATUS><INVSTMTRS><DTASOF>20260131<CURDEF>USD<INVACCTFROM>"
                          "<BROKERID>b.com<ACCTID>X9</INVACCTFROM>\n<INVTRANLIST><DTSTART>20260101<DTEND>20260131\n"
                          "<BUYSTOCK><INVBUY><INVTRAN><FITID>t1<DTTRADE>20260105<DTSETTLE>20260107<MEMO>YOU BOUGHT ACME"
                          "</INVTRAN><SECID><UNIQUEID>123<UNIQUEIDTYPE>CUSIP</SECID><UNITS>100<UNITPRICE>50.25"
                          "<TOTAL>-5025.00<SUBACCTSEC>CASH<SUBACCTFUND>CASH</INVBUY><BUYTYPE>BUY</BUYSTOCK>\n"
                          "<INCOME><INVTRAN><FITID>t2<DTTRADE>20260110</INVTRAN><SECID><UNIQUEID>123<UNIQUEIDTYPE>CUSIP"
                          "</SECID><INCOMETYPE>DIV<TOTAL>12.00<SUBACCTSEC>CASH<SUBACCTFUND>CASH</INCOME>\n"
                          "<INVBANKTRAN><STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20260115<TRNAMT>1000.00<FITID>b1"
                          "<NAME>Deposit to brokerage</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN>\n"
                          "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>\n")
            << QStringList() << 0
            << QStringList{"Added 1, paid 0, transfers completed 0, already in the book 0, likely doubles left out 0, refused 0; 1 vendor made. Left out: 2 investment transactions."}
            << QStringList{"2026-01-15|Deposit to brokerage|1000|"};
        // The file holds a status and no statement. The bank's message and code must reach the
        // user, and the exit code is 2 instead of a success with nothing added.
        QTest::newRow("bank's own error")
            << "refused.ofx"
            << QByteArray("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>15500"
                          "<SEVERITY>ERROR<MESSAGE>Invalid user ID or password</STATUS><DTSERVER>20260101"
                          "<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1></OFX>\n")
            << QStringList() << 2 << QStringList{"the bank answered \"Invalid user ID or password\" (code 15500)"}
            << QStringList();
        // Of the two date columns Buchungstag wins over Valuta, so the first entry is dated the
        // 3rd, not the 4th. Dotted dates are read day first although these fit both orders, and
        // 2.500,00 becomes 2500. As above, a literal is broken where a letter would extend a hex
        // escape.
        QTest::newRow("german header, dotted dates, decimal comma")
            << "umsaetze.csv"
            << QByteArray("Buchungstag;Valuta;Empf\xC3\xA4nger;Verwendungszweck;Betrag (EUR)\n"
                          "03.02.2021;04.02.2021;B\xC3\xA4"
                          "ckerei;Br\xC3\xB6tchen;-12,50\n"
                          "05.02.2021;05.02.2021;Arbeitgeber GmbH;Gehalt;2.500,00\n")
            << QStringList() << 0
            << QStringList{QStringLiteral(
                   "The columns read: Date \"Buchungstag\", Payee \"Empfänger\", Memo \"Verwendungszweck\", "
                   "Amount \"Betrag (EUR)\".")}
            << QStringList{QStringLiteral("2021-02-03|Bäckerei|-12.5|Brötchen"), "2021-02-05|Arbeitgeber GmbH|2500|Gehalt"};
        // An unsigned 4,20 in the debit column becomes -4.2, while 15,00 in the credit column
        // stays positive. Times are dropped, in both the spaced and the ISO form, and the day
        // stays as written.
        QTest::newRow("french header with debit and credit, times of day")
            << "releve.csv"
            << QByteArray("Date;Libell\xC3\xA9;D\xC3\xA9"
                          "bit;Cr\xC3\xA9"
                          "dit\n2021-02-03 13:12;Boulangerie;4,20;\n"
                          "2021-02-04T09:00:00Z;Remboursement;;15,00\n")
            << QStringList() << 0 << QStringList{"Added 2"}
            << QStringList{"2021-02-03|Boulangerie|-4.2|", "2021-02-04|Remboursement|15|"};
        // S turns 4,50 into -4.5 and H leaves 10,00 positive. The two date styles differ within
        // one file, and the year 15 is read as 2015.
        QTest::newRow("indicator column beside unsigned amounts, month names")
            << "indicator.csv"
            << QByteArray("Datum;Name;Betrag;Soll/Haben\n23-Jan-15;Coffee;4,50;S\n\"Jan 24, 2015\";Refund;10,00;H\n")
            << QStringList() << 0 << QStringList{"Indicator \"Soll/Haben\""}
            << QStringList{"2015-01-23|Coffee|-4.5|", "2015-01-24|Refund|10|"};
        QTest::newRow("an indicator that says neither")
            << "neither.csv" << QByteArray("Date,Payee,Amount,DR/CR\n01/15/2026,Coffee,4.50,XX\n01/16/2026,Tea,3.00,DR\n")
            << QStringList() << 0 << QStringList{"  line 2: 'XX' says neither debit nor credit"}
            << QStringList{"2026-01-16|Tea|-3|"};
        // The option flips both signs: a charge of 25 becomes -25 and a payment of -100 becomes
        // 100.
        QTest::newRow("card export: charges positive")
            << "card.csv"
            << QByteArray("Transaction Date,Merchant Name,Amount\n01/15/2026,Shop,25.00\n01/16/2026,Payment,-100.00\n")
            << QStringList{"--money-out-positive"} << 0 << QStringList{"Added 2"}
            << QStringList{"2026-01-15|Shop|-25|", "2026-01-16|Payment|100|"};
        // Note stands before Reason but is empty in the data, so the contents and not the order of
        // the headers choose the memo column.
        QTest::newRow("memo from the column that holds text")
            << "reason.csv" << QByteArray("Date,Partner Name,Amount,Note,Reason\n01/15/2026,Shop,-25.00,,Stuff bought\n")
            << QStringList() << 0 << QStringList{"Memo \"Reason\""} << QStringList{"2026-01-15|Shop|-25|Stuff bought"};
        // Column numbers on the command line start at 1. With no header the report names columns
        // by number, and 04.11.2026 is read as 4 November.
        QTest::newRow("columns named on the command line, no header")
            << "bare.csv" << QByteArray("-3,50\tBakery\t04.11.2026\n")
            << QStringList{"--no-header", "--separator",    "tab", "--decimal-mark",  ",", "--date-column",
                           "3",           "--payee-column", "2",   "--amount-column", "1"}
            << 0 << QStringList{"The columns read: Date \"Column 3\", Payee \"Column 2\", Amount \"Column 1\"."}
            << QStringList{"2026-11-04|Bakery|-3.5|"};
        // None of these headers is a usual name, so the options must find them; "when" finds
        // "When", so case does not matter.
        QTest::newRow("a column named by its header")
            << "named.csv" << QByteArray("When,Who,How much\n01/15/2026,Shop,-2.00\n")
            << QStringList{"--date-column", "when", "--payee-column", "Who", "--amount-column", "How much"} << 0
            << QStringList{"Added 1"} << QStringList{"2026-01-15|Shop|-2|"};
        // A wrong name stops the import before anything is booked, and the message lists the
        // columns the file does have.
        QTest::newRow("a column the file has not")
            << "named.csv" << QByteArray("When,Who,How much\n01/15/2026,Shop,-2.00\n")
            << QStringList{"--date-column", "Date", "--amount-column", "3"} << 2
            << QStringList{"--date-column: the file has no column 'Date'; its columns are: When, Who, How much"} << QStringList();
        // Naming one column must not switch off recognition of the rest: Reason is still the memo,
        // and the word debit in Type still turns 25.00 into -25.
        QTest::newRow("a column named keeps the others read from the rows")
            << "reason2.csv"
            << QByteArray("Date,Partner Name,Amount,Note,Reason,Type\n01/15/2026,Shop,25.00,,Stuff bought,debit\n")
            << QStringList{"--payee-column", "Partner Name"} << 0 << QStringList{"Memo \"Reason\"", "Indicator \"Type\""}
            << QStringList{"2026-01-15|Shop|-25|Stuff bought"};
        // Both the euro sign and the code EUR may follow the number, and the space in "1 800,00"
        // separates thousands, giving 1800.
        QTest::newRow("a currency after a decimal comma")
            << "euro.csv"
            << QByteArray("Datum;Empf\xC3\xA4nger;Betrag\n15.01.2026;Edeka;-45,99 \xE2\x82\xAC\n16.01.2026;Lohn;1 800,00 EUR\n")
            << QStringList() << 0 << QStringList{"Added 2"} << QStringList{"2026-01-15|Edeka|-45.99|", "2026-01-16|Lohn|1800|"};
        // The table starts on the fourth line; the account, the empty line and the balance before
        // it are skipped and reported. The words "in EUR" must not hide the debit and credit
        // columns.
        QTest::newRow("the bank's own lines above the table, names with a currency")
            << "konto.csv"
            << QByteArray("\"Girokonto\";\"DE12 1203\"\n\"\"\n\"Kontostand:\";\"1.234,56\"\n"
                          "\"Buchungstag\";\"Auftraggeber / Beg\xC3\xBCnstigter\";\"Soll in EUR\";\"Haben in EUR\"\n"
                          "\"15.01.2026\";\"Edeka\";\"45,99\";\"\"\n")
            << QStringList() << 0
            << QStringList{"The first 3 lines of the file, above the columns' names, were left out.",
                           QStringLiteral(
                               "Payee \"Auftraggeber / Begünstigter\", Debit \"Soll in EUR\", Credit \"Haben in EUR\"")}
            << QStringList{"2026-01-15|Edeka|-45.99|"};
        // Taken alone, -1.000 could be one or a thousand. The German column names settle it as a
        // thousand, with no option given.
        QTest::newRow("whole amounts with dot groups, german columns")
            << "tausend.csv" << QByteArray("Buchungstag;Empf\xC3\xA4nger;Betrag\n15.12.26;Miete;-1.000\n16.12.26;Lohn;2.500\n")
            << QStringList() << 0 << QStringList{"Added 2"} << QStringList{"2026-12-15|Miete|-1000|", "2026-12-16|Lohn|2500|"};
        // QIF has no column names to go by, yet with a dotted date the same amount must come out
        // as a thousand.
        QTest::newRow("whole amounts with dot groups, qif")
            << "tausend.qif" << QByteArray("!Type:Bank\nD15.12.26\nT-1.000\nPMiete\n^\n") << QStringList() << 0
            << QStringList{"Added 1"} << QStringList{"2026-12-15|Miete|-1000|"};
        // An ISO date and English headers give no hint of the decimal mark. The import stops with
        // both readings shown, because a wrong guess would be out by a factor of a thousand.
        QTest::newRow("amounts of either mark, nothing tells")
            << "either.csv" << QByteArray("Date;Payee;Amount\n2026-12-15;Rent;-1.000\n") << QStringList() << 2
            << QStringList{"can be read with a decimal point or a decimal comma: -1.000 is -1.00 or -1,000.00. "
                           "Give --decimal-mark . or --decimal-mark ,"}
            << QStringList();
        // With the comma as decimal mark, the dot can only separate thousands, so the entry is
        // -1000.
        QTest::newRow("amounts of either mark, the mark given")
            << "either.csv" << QByteArray("Date;Payee;Amount\n2026-12-15;Rent;-1.000\n") << QStringList{"--decimal-mark", ","}
            << 0 << QStringList{"Added 1"} << QStringList{"2026-12-15|Rent|-1000|"};
        // The opposite choice to the row above: with the point as decimal mark the same text is
        // -1. It also shows that the option is accepted for QIF.
        QTest::newRow("qif amounts of either mark, the mark given")
            << "either.qif" << QByteArray("!Type:Bank\nD2026-12-15\nT-1.000\nPRent\n^\n") << QStringList{"--decimal-mark", "."}
            << 0 << QStringList{"Added 1"} << QStringList{"2026-12-15|Rent|-1|"};
        // A line with no TRNAMT is refused, not booked as zero, and the next line is still added.
        QTest::newRow("ofx line without an amount")
            << "noamount.ofx"
            << kOfxHead
                   + "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260103<FITID>a1<NAME>No amount</STMTTRN>\n"
                     "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260104<TRNAMT>-4.00<FITID>a2<NAME>Amount</STMTTRN>\n"
                   + kOfxTail
            << QStringList() << 0 << QStringList{"  line 7: no amount (TRNAMT)"} << QStringList{"2026-01-04|Amount|-4|"};
        // The statement has no transactions, so the message about the option is what the row is
        // after: options that do not fit the file type are an error, not ignored.
        QTest::newRow("csv options on an ofx file") << "checks.ofx" << kOfxHead + kOfxTail << QStringList{"--no-header"} << 2
                                                    << QStringList{"--no-header is for CSV files"} << QStringList();
    }
    void importedAsWritten()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, entries);
        TestBook book;
        const CommandRun run = runImport(QStringList{written(book, name, bytes)} + arguments);
        // A failed check prints the command's whole output, which shows the reason at once.
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.output));
        for (const QString &text : printed)
            QVERIFY2(run.output.contains(text), qPrintable(text + QStringLiteral("\nnot in:\n") + run.output));
        QVERIFY2(!run.output.contains(QLatin1String("QStandardPaths")), qPrintable(run.output)); // only its own words
        QCOMPARE(book.rows(kEntries), entries);
        if (exitCode != 0)
            return;
        // the same file again adds nothing: each line is known by what the reader made of it
        const CommandRun again = runImport(QStringList{book.folder() + QLatin1Char('/') + name} + arguments);
        // The count is that of the entries booked, not of the lines in the file: refused lines
        // never entered the book, so the row with two undated lines expects 1 here.
        QVERIFY2(again.output.contains(
                     QStringLiteral("Added 0, paid 0, transfers completed 0, already in the book %1").arg(entries.size())),
                 qPrintable(again.output));
        // Comparing the rows again shows that the second run also left the existing entries
        // unchanged.
        QCOMPARE(book.rows(kEntries), entries);
    }

    // An OFX statement into a fresh book: its account takes the statement's number, the line of the
    // rent typed ahead pays it, nothing is left overdue and the closing balance is the book's; the
    // same card payment worded otherwise in a CSV export is a likely double.
    void theBookAgreesWithTheBank()
    {
        TestBook book;
        // The rent is typed in with no payment date, two days before the bank's date and in other
        // letter case. The import has to match it in spite of both.
        book.sql({"INSERT INTO Fluxo (Flx_Codigo, Flx_Data, Flx_Destinatario, Flx_AccName, Flx_DC, Flx_Valor, Flx_Debito, "
                  "Flx_Obs) VALUES (1, '2026-03-01', 'Oak Street Properties', 'Mortgage', 'D', -1200, -1200, 'March')"});
        QCOMPARE(runTillbook({"due"}).exitCode, 1); // the rent is overdue
        const QByteArray ofx = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD"
                               "<BANKACCTFROM><BANKID>021000021<ACCTID>12345<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>\n"
                               "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260303<TRNAMT>-1200.00<FITID>r1<NAME>OAK STREET PROPERTIES"
                               "</STMTTRN>\n<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260315<TRNAMT>-45.10<FITID>g1<NAME>ACME GROCERY"
                               "</STMTTRN>\n</BANKTRANLIST><LEDGERBAL><BALAMT>-1245.10<DTASOF>20260331</LEDGERBAL></STMTRS>"
                               "</STMTTRNRS></BANKMSGSRSV1></OFX>\n";
        const CommandRun run = runImport({written(book, "march.ofx", ofx)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        for (const char *said :
             {"The money account Main account took the statement's account number 12345.",
              "Paid:", "  line 6  03/03/2026  -1,200.00  pays: 03/01 Mortgage, Oak Street Properties",
              "Added 1, paid 1, transfers completed 0, already in the book 0, likely doubles left out 0, refused 0",
              "The book agrees with the bank: -1,245.10 on 03/31/2026."})
            QVERIFY2(run.output.contains(QLatin1String(said)),
                     qPrintable(QLatin1String(said) + QStringLiteral("\nnot in:\n") + run.output));
        // The entry typed ahead is updated in place: it keeps its key and its memo "March", and
        // takes the bank's 3 March as its payment date.
        QCOMPARE(book.rows("SELECT Flx_Codigo, Flx_DataPagto, Flx_Status, Flx_Obs FROM Fluxo WHERE Flx_Codigo = 1"),
                 QStringList{"1|2026-03-03|2|March"});
        QCOMPARE(runTillbook({"due"}).exitCode, 0);

        // The amount equals that of the grocery line already booked, but the day is one later and
        // the text is longer, so this can be likely but not certain.
        const QString csv = written(book, "export.csv", "Date,Payee,Amount\n03/16/2026,ACME GROCERY #1234 POS 03/15,-45.10\n");
        const CommandRun doubles = runImport({csv});
        QVERIFY2(doubles.output.contains("Likely doubles left out (add them with --add-likely-doubles):")
                     && doubles.output.contains("probably in the book: 03/15 ACME GROCERY")
                     && doubles.output.contains(
                         "Added 0, paid 0, transfers completed 0, already in the book 0, likely doubles left out 1"),
                 qPrintable(doubles.output));
        // The two entries are the rent and the groceries; the suspected double was reported but
        // not written.
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo"), QStringLiteral("2"));
        // The same file with the option now adds the line, so leaving it out the first time did
        // not mark it as imported.
        const CommandRun added = runImport({csv, "--add-likely-doubles"});
        QVERIFY2(added.output.contains("Added 1, paid 0"), qPrintable(added.output));
        QCOMPARE(book.value("SELECT count(*) FROM Fluxo"), QStringLiteral("3"));
    }

    // A terminal user's first import makes the book as the window would; a dry run leaves none.
    void noBookYet()
    {
        TestBook book(TestBook::NoFile);
        const QString csv = written(book, QStringLiteral("first.csv"), "Date,Payee,Amount\n01/15/2026,Shop,-4.20\n");
        const CommandRun dry = runImport({csv, "--dry-run"});
        QVERIFY2(dry.exitCode == 0 && dry.output.contains("Would add 1"), qPrintable(dry.output));
        // This must come before the real import, which creates the file.
        QVERIFY(!QFile::exists(book.path()));
        const CommandRun run = runImport({csv});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("Made a fresh book at %1").arg(book.path())), qPrintable(run.output));
        QCOMPARE(book.rows(kEntries), QStringList{"2026-01-15|Shop|-4.2|"});
        // Grocery and Salary are named by the import's own arguments, but Sales is not, so finding
        // it shows that the new book came with its starting accounts.
        QCOMPARE(book.value("SELECT count(*) FROM Contas WHERE Acc_Name IN ('Grocery', 'Salary', 'Sales')"), QStringLiteral("3"));
    }

    // A month-first answer given in the window (and the date format an older Tillbook kept for
    // every file) holds only for dates of the same columns that fit both orders: a file's own
    // dates decide, and dates of other columns that fit both are refused without a guess.
    void dateOrderSaidInTheWindow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QStringList>("entries");
        // The first three dates fit both orders, but 15 and 31 can only be days. They decide for
        // the whole file, so 02.12.26 is 2 December although month first was remembered for these
        // very columns.
        QTest::newRow("dots and days above 12")
            << QByteArray("Buchungstag;Empf\xC3\xA4nger;Betrag\n02.12.26;A;-1,00\n05.12.26;B;-2,00\n10.12.26;C;-3,00\n"
                          "15.12.26;D;-4,00\n31.12.26;E;-5,00\n")
            << 0 << "Added 5, paid 0, transfers completed 0, already in the book 0, likely doubles left out 0, refused 0"
            << QStringList{"2026-12-02|A|-1|", "2026-12-05|B|-2|", "2026-12-10|C|-3|", "2026-12-15|D|-4|", "2026-12-31|E|-5|"};
        // Nothing in 04/11/2026 settles the order, so the remembered answer applies and gives 11
        // April. The command says so, as the user did not choose it in this run.
        QTest::newRow("same columns, dates of both orders")
            << QByteArray("Date,Payee,Amount\n04/11/2026,A,-1.00\n") << 0
            << "Dates that fit both orders are read MM/dd/yyyy, as said in the window for a file of these columns."
            << QStringList{"2026-04-11|A|-1|"};
        // "Posted Date" makes this a different set of columns, so neither the remembered answer
        // nor the general date format may be used. The import stops and asks for a format.
        QTest::newRow("other columns, dates of both orders")
            << QByteArray("Posted Date,Payee,Amount\n04/11/2026,A,-1.00\n") << 2
            << "Give --date-format MM/dd/yyyy or --date-format dd/MM/yyyy." << QStringList();
    }
    void dateOrderSaidInTheWindow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, exitCode);
        QFETCH(QString, printed);
        QFETCH(QStringList, entries);
        TestBook book;
        {
            // The inner block ends the life of the settings object, which writes the file before
            // the command reads it.
            QSettings settings(CsvLayout::settingsPath(book.path()), QSettings::IniFormat);
            settings.setValue(QStringLiteral("dateFormat"), QStringLiteral("MM/dd/yyyy"));
            // These are the headers of the first two rows; those of the third are left out on
            // purpose, as that row tests columns without an answer.
            for (const QStringList &names :
                 {QStringList{"Buchungstag", "Empfänger", "Betrag"}, QStringList{"Date", "Payee", "Amount"}})
                CsvLayout::rememberDateOrder(settings, names, DateOrder::MonthFirst);
        }
        const CommandRun run = runImport({written(book, QStringLiteral("next.csv"), bytes)});
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.output));
        QVERIFY2(run.output.contains(printed), qPrintable(run.output));
        QCOMPARE(book.rows(kEntries), entries);
    }

    // The columns chosen in the window for a bank's files are the command line's too.
    void layoutChosenInTheWindow()
    {
        TestBook book;
        const QString csv = written(book, QStringLiteral("odd.csv"), "Ref,Booked,Text,Sum\n7,01/15/2026,Shop,25.00\n");
        {
            QSettings settings(CsvLayout::settingsPath(book.path()), QSettings::IniFormat);
            CsvOptions chosen;
            // Columns are counted from 0 here, unlike on the command line: Booked is 1, Text is 2
            // and Sum is 3, while Ref at 0 is not used.
            chosen.column(CsvColumn::Date) = 1, chosen.column(CsvColumn::Payee) = 2, chosen.column(CsvColumn::Amount) = 3;
            chosen.moneyOutPositive = true;
            // The choice is stored under the file's header names, so they must be the same as in
            // the CSV above for the command to find it.
            CsvLayout::remember(settings, {"Ref", "Booked", "Text", "Sum"}, chosen);
        }
        // No column options are passed, so the columns and the flipped sign, 25.00 to -25, have to
        // come from the stored choice.
        const CommandRun run = runImport({csv});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains("The columns chosen in the window for a file of these columns are used."),
                 qPrintable(run.output));
        QCOMPARE(book.rows(kEntries), QStringList{"2026-01-15|Shop|-25|"});
    }
};

// No test here makes a widget, so an application without a GUI is enough and no display is needed.
QTEST_GUILESS_MAIN(TestBankFiles)
#include "test_bank_files.moc"
