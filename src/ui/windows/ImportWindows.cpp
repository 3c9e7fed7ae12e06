/*
 * Two dialogs bring a bank statement into the book. The first takes the file, its format and the
 * accounts, and for a CSV file shows sample rows with a column list for each field; its choices
 * are kept in a settings file chosen by the book's path. preview() reads the whole statement, asks
 * about dates or amounts that can be read two ways, and has previewStatement() build an
 * ImportPlan. The second dialog shows that plan through ImportPlanModel, which hands edits back to
 * it, and writes it to the book with ImportWriter. Both share the plan by reference, so it must
 * outlive the second dialog.
 */
#include "ui/windows/ImportWindows.h"

#include "core/BookData.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/MoneyAccounts.h"
#include "import/CsvLayout.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Guard.h"
#include "ui/controls/LookupLists.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>

namespace {
// The number of rows asked of the reader for the sample grid. The same rows are handed to the
// guess of the columns, so a change here also changes what that guess has to go by.
constexpr int kShownRows = 8;
constexpr int kPreviewWidth = 1216; // of the preview's grid: every column but the note whole

// Remembered beside the book, so that each book keeps its own bank's layout.
QString settingsPath()
{
    return CsvLayout::settingsPath(bookData ? bookData->connection.path() : QString());
}

// The items are in before the caller gets the list, so no signal connected later fires for them.
// The & in a caption marks its Alt key and is taken out of the accessible name, where it would be
// no part of the words.
QComboBox *combo(QWidget *area, const char *name, const QRect &place, const QString &caption, const QStringList &items)
{
    auto *box = Look::placed<QComboBox>(area, name, place, caption);
    box->addItems(items);
    box->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return box;
}

// An account list of the window, by code; a remembered account is its code (or, remembered by an
// older Tillbook, its name).
DBLookupComboBox *accountList(QWidget *area, const char *name, const QRect &place, const QString &caption)
{
    auto *list = Look::placed<DBLookupComboBox>(area, name, place, caption);
    list->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    LookupLists::accounts(list);
    return list;
}

// A value that converts to a number is taken as a code, even when the settings file hands it back
// as text; anything else is looked up as a name. A name not in the list changes nothing, so an
// earlier choice stands.
void chooseAccount(DBLookupComboBox *list, const QVariant &remembered)
{
    bool isCode = false;
    const qint64 code = remembered.toLongLong(&isCode);
    if (isCode)
        list->setKeyValue(code);
    else if (const int i = list->findText(remembered.toString()); i >= 0)
        list->setCurrentIndex(i);
}

// A count as the program writes numbers: 100,000.
QString count(qsizetype n)
{
    // The locale is fixed, so the grouping does not follow the machine's own settings: 1234567
    // gives 1,234,567 everywhere.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qint64(n));
}

// A count with what it counts: "1 entry was", "2 entries were".
QString counted(qsizetype n, const QString &one, const QString &many)
{
    // Only exactly 1 takes the singular, so nought reads "0 entries were".
    return count(n) + QLatin1Char(' ') + (n == 1 ? one : many);
}
}

ImportStatementWindow::ImportStatementWindow(QWidget *parent)
    : FormWindow(QStringLiteral("Import Statement"), Pictures::picture(Pictures::CashFlow), QSize(760, 658), parent)
{
    setObjectName(QStringLiteral("importStatementWindow"));
    // Made before any control, because remember() and recall() both go through it and some
    // controls are connected to remember() further up than the rest.
    m_settings = std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat);
    QWidget *area = body();

    fileBox = Look::placed<QLineEdit>(area, "fileBox", QRect(12, 26, 620, 24), QStringLiteral("Statement &file"));
    fileBox->setAccessibleName(QStringLiteral("Statement file"));
    auto *browse = new QPushButton(QStringLiteral("&Browse..."), area);
    browse->setObjectName(QStringLiteral("browseButton"));
    browse->setGeometry(640, 25, 108, 26);
    connect(browse, &QPushButton::clicked, this, &ImportStatementWindow::browse);
    connect(fileBox, &QLineEdit::editingFinished, this, &ImportStatementWindow::fileChosen);

    formatChoice = combo(area, "formatChoice", QRect(12, 72, 150, 24), QStringLiteral("Fo&rmat"),
                         {QStringLiteral("Automatic"), QStringLiteral("OFX"), QStringLiteral("QIF"), QStringLiteral("CSV")});
    dateFormatChoice = combo(
        area, "dateFormatChoice", QRect(180, 72, 150, 24), QStringLiteral("Date forma&t"),
        {QStringLiteral("Automatic"), QStringLiteral("MM/dd/yyyy"), QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd")});
    moneyAccountList = combo(area, "moneyAccountList", QRect(388, 72, 360, 24), QStringLiteral("Money &account"), {});
    m_moneyAccounts = MoneyAccounts::all(bookData->connection.handle());
    // The list is filled in the order of m_moneyAccounts, and previewStatement() uses the list's
    // index to look the account up there. Sorting or filtering one without the other would send
    // lines to the wrong account. The code is kept as item data, for the settings.
    for (const MoneyAccount &account : std::as_const(m_moneyAccounts))
        moneyAccountList->addItem(MoneyAccounts::title(account), account.code);
    auto *ofxHint = new QLabel(QStringLiteral("An OFX statement goes to the money account of its number."), area);
    ofxHint->setObjectName(QStringLiteral("ofxHint"));
    ofxHint->setGeometry(388, 98, 360, 16);
    ofxHint->setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    moneyAccountList->setAccessibleDescription(ofxHint->text());
    debitAccountList =
        accountList(area, "debitAccountList", QRect(12, 136, 360, 24), QStringLiteral("Account for money going &out"));
    creditAccountList =
        accountList(area, "creditAccountList", QRect(388, 136, 360, 24), QStringLiteral("Account for money coming &in"));
    // Starting choices for a book with nothing remembered. They have to come before recall(),
    // which puts the remembered accounts over them.
    chooseAccount(debitAccountList, QStringLiteral("Grocery"));
    chooseAccount(creditAccountList, QStringLiteral("Salary"));

    csvGroup = new QGroupBox(QStringLiteral("CSV file"), area);
    csvGroup->setObjectName(QStringLiteral("csvGroup"));
    csvGroup->setFont(Look::labelFont());
    csvGroup->setGeometry(12, 174, 736, 370);
    separatorChoice = combo(csvGroup, "separatorChoice", QRect(12, 44, 130, 24), QStringLiteral("&Separator"),
                            {QStringLiteral("Automatic"), QStringLiteral("Comma ,"), QStringLiteral("Semicolon ;"),
                             QStringLiteral("Tab"), QStringLiteral("Bar |")});
    decimalChoice = combo(csvGroup, "decimalChoice", QRect(156, 44, 130, 24), QStringLiteral("Decimal &mark"),
                          {QStringLiteral("Automatic"), QStringLiteral("Point ."), QStringLiteral("Comma ,")});
    headerCheck = new QCheckBox(QStringLiteral("First row &names the columns"), csvGroup);
    headerCheck->setObjectName(QStringLiteral("headerCheck"));
    headerCheck->setGeometry(300, 44, 260, 24);
    headerCheck->setChecked(true);
    moneyOutPositiveCheck = new QCheckBox(QStringLiteral("Amounts are &charges: money out is positive"), csvGroup);
    moneyOutPositiveCheck->setObjectName(QStringLiteral("moneyOutPositiveCheck"));
    moneyOutPositiveCheck->setGeometry(12, 70, 420, 22);
    connect(moneyOutPositiveCheck, &QCheckBox::toggled, this, [this] { remember(); });
    // Each list is 96 wide with a gap of 6, so the seventh starts at 12 + 6 * 102 = 624 and ends
    // at 720, inside the group's 736. They stay empty here; showCsvRows() fills them with the
    // columns of the file.
    for (int i = 0; i < kCsvColumns; ++i) {
        const QString caption = csvColumnCaption(CsvColumn(i));
        const QByteArray name = "columnChoice" + caption.toLatin1();
        // seven lists side by side: the label says which, the accessible name says it whole
        QComboBox *box = combo(csvGroup, name.constData(), QRect(12 + i * 102, 112, 96, 24), caption, {});
        box->setAccessibleName(caption + QStringLiteral(" column"));
        box->view()->setMinimumWidth(220); // the names in the list are read whole

        m_columns << box;
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                remember();
        });
    }
    auto *rowsLabel = Look::label(QStringLiteral("First rows of the file"), csvGroup);
    rowsLabel->setGeometry(12, 146, 300, 17);
    firstRowsTable = new QTableWidget(csvGroup);
    firstRowsTable->setObjectName(QStringLiteral("firstRowsTable"));
    firstRowsTable->setGeometry(12, 164, 712, 194);
    firstRowsTable->verticalHeader()->setDefaultSectionSize(20);
    firstRowsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    firstRowsTable->setAccessibleName(QStringLiteral("First rows of the file"));
    // Tab leaves the grid for the next control instead of walking through its cells.
    firstRowsTable->setTabKeyNavigation(false);
    rowsLabel->setBuddy(firstRowsTable);
    // the group's caption is bold like the labels; what it holds is not
    QFont plain(QStringLiteral("DejaVu Sans"), 9);
    plain.setBold(false);
    for (QWidget *w :
         std::initializer_list<QWidget *>{firstRowsTable, separatorChoice, decimalChoice, headerCheck, moneyOutPositiveCheck})
        w->setFont(plain);
    for (QComboBox *box : m_columns)
        box->setFont(plain);

    QPushButton *previewButton =
        buttons()->addButton(QStringLiteral("previewButton"), QStringLiteral("&Preview..."), QSize(95, 29));
    QPushButton *close = buttons()->addButton(QStringLiteral("closeButton"), QStringLiteral("Close"), QSize(75, 29));
    buttons()->addStretch();
    connect(previewButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { preview(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Restored before the three lists and the header box are connected below: csvChoicesChanged()
    // reads the file's rows on each call, even while m_filling is set, and would run with only
    // some of the choices restored.
    recall();
    for (QComboBox *box : {formatChoice, separatorChoice, decimalChoice})
        connect(box, &QComboBox::currentIndexChanged, this, &ImportStatementWindow::csvChoicesChanged);
    connect(headerCheck, &QCheckBox::toggled, this, &ImportStatementWindow::csvChoicesChanged);
    // the date format is not remembered: it is for the file chosen, whose own dates may tell
    for (QComboBox *box : std::initializer_list<QComboBox *>{moneyAccountList, debitAccountList, creditAccountList})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { remember(); });

    setTabOrder(fileBox, browse);
    setTabOrder(browse, formatChoice);
    setTabOrder(formatChoice, dateFormatChoice);
    setTabOrder(dateFormatChoice, moneyAccountList);
    setTabOrder(moneyAccountList, debitAccountList);
    setTabOrder(debitAccountList, creditAccountList);
    setTabOrder(creditAccountList, separatorChoice);
    setTabOrder(separatorChoice, decimalChoice);
    setTabOrder(decimalChoice, headerCheck);
    setTabOrder(headerCheck, moneyOutPositiveCheck);
    // The column lists are chained one after another, so the Tab order follows their number
    // without a change here.
    QWidget *last = moneyOutPositiveCheck;
    for (QComboBox *box : m_columns) {
        setTabOrder(last, box);
        last = box;
    }
    setTabOrder(last, firstRowsTable);
    setTabOrder(firstRowsTable, previewButton);
    setTabOrder(previewButton, close);
    // Run once with the box still empty, to bring the CSV group and the grid into step with the
    // restored format. Under Automatic, a path that is no file counts as CSV, so the group starts
    // enabled.
    fileChosen();
    fileBox->setFocus();
}

ImportStatementWindow::~ImportStatementWindow() = default; // where QSettings is whole

// Setting the text from code does not send editingFinished, so the new file has to be announced by
// hand.
void ImportStatementWindow::setFile(const QString &path)
{
    fileBox->setText(path);
    fileChosen();
}

void ImportStatementWindow::browse()
{
    const QString path =
        Messages::chooseFile(QStringLiteral("Import Statement"),
                             QStringLiteral("Bank statements (*.ofx *.qfx *.qif *.csv *.txt);;All files (*)"), this);
    if (!path.isEmpty())
        setFile(path);
}

// Worked out afresh from the boxes at each call, so it is always that of the path now typed. The
// cases are the positions in formatChoice; an item put in between would shift them. Automatic
// looks into the file only when there is one, and otherwise answers CSV, which keeps the CSV
// choices open to the user.
Statement::Kind ImportStatementWindow::kind() const
{
    switch (formatChoice->currentIndex()) {
    case 1:
        return Statement::Kind::Ofx;
    case 2:
        return Statement::Kind::Qif;
    case 3:
        return Statement::Kind::Csv;
    default:
        return QFileInfo(fileBox->text()).isFile() ? StatementReader::detect(fileBox->text()) : Statement::Kind::Csv;
    }
}

void ImportStatementWindow::fileChosen()
{
    csvChoicesChanged();
}

// Runs for a new file as well as for a changed format, separator, decimal mark or header box.
// Saving comes before the rows are read again, because remember() files the column choices under
// the names still in the grid, and showCsvRows() replaces both the names and the choices.
void ImportStatementWindow::csvChoicesChanged()
{
    const bool csv = kind() == Statement::Kind::Csv;
    csvGroup->setEnabled(csv);
    if (!m_filling)
        remember();
    showCsvRows();
}

// Turns the positions of the lists into what the reader takes, so the order of the items in the
// constructor and the order here must agree. Separator 2, for example, is the semicolon and
// decimal mark 2 the comma. Position 0 is Automatic and leaves a null character.
CsvOptions ImportStatementWindow::csvOptions() const
{
    CsvOptions o;
    const QChar separators[] = {QChar(), QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char('|')};
    o.separator = separators[std::max(0, separatorChoice->currentIndex())]; // none: the file's most frequent
    o.decimalMark = decimalChoice->currentIndex() == 1   ? QLatin1Char('.')
                    : decimalChoice->currentIndex() == 2 ? QLatin1Char(',')
                                                         : QChar();
    // Automatic passes an empty text. Whatever orderOfFormat() gives no order for becomes
    // DateOrder::Automatic, which leaves the question to dateOrder() and the reader.
    o.dateOrder = StatementText::orderOfFormat(dateFormatChoice->currentIndex() > 0 ? dateFormatChoice->currentText() : QString())
                      .value_or(DateOrder::Automatic);
    o.headerRow = headerCheck->isChecked();
    // The columns are given by the lists below. The header's names were already used, if at all,
    // when showCsvRows() filled those lists.
    o.columnsFromHeader = false;
    // The position less one is the column in the file: "(none)" at 0 gives -1, and the item at 3
    // gives column 2, the file's third. showCsvRows() adds the one back when it sets the lists.
    for (int i = 0; i < kCsvColumns; ++i)
        o.columns[i] = m_columns[i]->currentIndex() - 1; // the first item is "(none)"
    o.moneyOutPositive = moneyOutPositiveCheck->isChecked();
    return o;
}

// Fills the grid from the head of the file and then sets the column lists to match. The separator,
// decimal mark and header row come from the boxes through csvOptions(); the columns, the charges
// box and perhaps the money account are then set from what is remembered for a file with these
// column names.
void ImportStatementWindow::showCsvRows()
{
    // Emptied before the early return, so that a file of another format does not keep the rows of
    // the last CSV file. A grid without columns also tells remember() that there is no layout to
    // store.
    firstRowsTable->clear();
    firstRowsTable->setRowCount(0);
    firstRowsTable->setColumnCount(0);
    const QString path = fileBox->text();
    // Noted even when nothing is shown, so that preview() reads the rows again only when the path
    // has changed since.
    m_shownPath = path;
    if (kind() != Statement::Kind::Csv || !QFileInfo(path).isFile())
        return;
    const StatementReader::CsvTable table = StatementReader::csvTable(path, csvOptions(), kShownRows);
    m_header = table.header;
    const QStringList &names = table.names;
    firstRowsTable->setColumnCount(int(names.size()));
    firstRowsTable->setHorizontalHeaderLabels(names);
    firstRowsTable->setRowCount(int(table.rows.size()));
    // Rows may be shorter or longer than the header. A short row leaves its last cells empty, and
    // cells beyond the named columns are not shown.
    for (int r = 0; r < table.rows.size(); ++r)
        for (int c = 0; c < std::min(table.rows[r].size(), names.size()); ++c)
            firstRowsTable->setItem(r, c, new QTableWidgetItem(Format::oneLine(table.rows[r][c])));
    firstRowsTable->resizeColumnsToContents();

    // the column choices: those remembered for a file of the same columns, else the header's own names
    CsvOptions chosen;
    if (!CsvLayout::recall(*m_settings, names, chosen)) {
        // Nothing is remembered for these columns: they are guessed from the header and the sample
        // rows, and the charges box keeps the state it has.
        chosen.columns = StatementReader::columnsNamed(m_header, table.rows);
        chosen.moneyOutPositive = moneyOutPositiveCheck->isChecked();
    }
    // Clearing and filling the lists sends a change signal for each of them. Without the flag,
    // remember() would store a layout with some lists already new and others still those of the
    // last file. It stays up until the charges box and the money account are set too, since both
    // are connected to remember().
    m_filling = true;
    for (int i = 0; i < kCsvColumns; ++i) {
        QComboBox *box = m_columns[i];
        box->clear();
        box->addItem(QStringLiteral("(none)"));
        box->addItems(names);
        box->setCurrentIndex(chosen.columns[i] + 1);
    }
    moneyOutPositiveCheck->setChecked(chosen.moneyOutPositive);
    // The account used last for a file of these columns goes before the one recall() restored for
    // the window as a whole, so the files of two banks can each find their own.
    if (const std::optional<qint64> account = CsvLayout::moneyAccount(*m_settings, names))
        chooseMoneyAccount(*account);
    m_filling = false;
}

// These names are the key under which CsvLayout keeps and finds a layout, so they are taken from
// the grid, whose header showCsvRows() fills for each column. With no file shown the list is
// empty.
QStringList ImportStatementWindow::shownColumnNames() const
{
    QStringList names;
    for (int c = 0; c < firstRowsTable->columnCount(); ++c)
        names << firstRowsTable->horizontalHeaderItem(c)->text();
    return names;
}

// An order chosen in the box wins. Only for a CSV file is the order remembered for its columns
// looked up; OFX and QIF have no columns to look it up by and keep Automatic.
DateOrder ImportStatementWindow::dateOrder() const
{
    const DateOrder chosen = csvOptions().dateOrder;
    if (chosen != DateOrder::Automatic || kind() != Statement::Kind::Csv)
        return chosen;
    return CsvLayout::dateOrder(*m_settings, shownColumnNames());
}

// Const because only the settings behind the pointer change. While m_filling is set it does
// nothing, which lets recall() and showCsvRows() set controls without storing what is half done.
void ImportStatementWindow::remember() const
{
    if (m_filling)
        return;
    QSettings &s = *m_settings;
    s.setValue(QStringLiteral("format"), formatChoice->currentIndex());
    s.setValue(QStringLiteral("debitAccount"), debitAccountList->keyValue());
    s.setValue(QStringLiteral("creditAccount"), creditAccountList->keyValue());
    s.setValue(QStringLiteral("moneyAccount"), moneyAccountList->currentData());
    s.setValue(QStringLiteral("csv/separator"), separatorChoice->currentIndex());
    s.setValue(QStringLiteral("csv/decimalMark"), decimalChoice->currentIndex());
    s.setValue(QStringLiteral("csv/header"), headerCheck->isChecked());
    // The layout and the money account are stored under the column names, beside the window's own
    // choices above. Without columns in the grid there is no key to store them under.
    if (firstRowsTable->columnCount() > 0) {
        CsvLayout::remember(s, shownColumnNames(), csvOptions());
        CsvLayout::rememberMoneyAccount(s, shownColumnNames(), moneyAccountList->currentData().toLongLong());
    }
    // Written out now rather than at some later turn of the event loop, so that another reader of
    // the file finds it.
    s.sync();
}

// Brings back the choices that belong to the window as a whole. The column lists and the charges
// box are missing here because they go with a file's columns; showCsvRows() sets them. A setting
// never stored falls back to position 0, or to a ticked header box.
void ImportStatementWindow::recall()
{
    m_filling = true;
    const QSettings &s = *m_settings;
    formatChoice->setCurrentIndex(s.value(QStringLiteral("format"), 0).toInt());
    chooseAccount(debitAccountList, s.value(QStringLiteral("debitAccount")));
    chooseAccount(creditAccountList, s.value(QStringLiteral("creditAccount")));
    chooseMoneyAccount(s.value(QStringLiteral("moneyAccount")));
    separatorChoice->setCurrentIndex(s.value(QStringLiteral("csv/separator"), 0).toInt());
    decimalChoice->setCurrentIndex(s.value(QStringLiteral("csv/decimalMark"), 0).toInt());
    headerCheck->setChecked(s.value(QStringLiteral("csv/header"), true).toBool());
    m_filling = false;
}

// Serves both the window's remembered account and the one remembered for a file's columns.
// Something that is no number, or the code of an account no longer in the list, leaves the choice
// as it is.
void ImportStatementWindow::chooseMoneyAccount(const QVariant &remembered)
{
    bool isCode = false;
    const qint64 code = remembered.toLongLong(&isCode);
    if (const int i = isCode ? moneyAccountList->findData(code) : -1; i >= 0)
        moneyAccountList->setCurrentIndex(i);
}

// Checks the input, reads the statement, settles what can be read two ways, and opens the preview.
// It returns true, and closes this window, only when the preview was accepted; every other way out
// leaves the window open with its choices.
bool ImportStatementWindow::preview()
{
    // a path typed and previewed at once (Alt+P) is read before its columns are taken
    if (fileBox->text() != m_shownPath)
        fileChosen();
    const QString path = fileBox->text().trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        Messages::error(path.isEmpty() ? QStringLiteral("Please choose the statement file to import.")
                                       : QStringLiteral("There is no file %1.").arg(path),
                        this);
        fileBox->setFocus();
        return false;
    }
    if (debitAccountList->currentIndex() < 0 || creditAccountList->currentIndex() < 0) {
        Messages::error(QStringLiteral("Please choose the accounts for money going out and coming in."), this);
        debitAccountList->setFocus();
        return false;
    }
    // Stored before the reading, so the choices are kept even when the file fails or the preview
    // is cancelled.
    remember();
    const Statement::Kind format = kind();
    Statement statement;
    // a long file shows how far the reading has come
    QProgressDialog reading(QStringLiteral("Reading %1...").arg(QFileInfo(path).fileName()), QString(), 0, 100, this);
    reading.setObjectName(QStringLiteral("pdReading"));
    reading.setWindowModality(Qt::WindowModal);
    reading.setMinimumDuration(500);
    // One progress box serves every reading of the file. Left to itself it would reset as soon as
    // a reading reached 100; here it is reset by hand, before each question and before the
    // preview.
    reading.setAutoReset(false);
    // The product is made in 64 bits: 30,000,000 done times 100 is 3,000,000,000, which an int
    // cannot hold. A total of 0 shows 0 instead of dividing by it.
    const StatementReader::Progress progress = [&reading](int done, int total) {
        reading.setValue(total > 0 ? int(qint64(done) * 100 / total) : 0);
    };
    // dates that fit both orders: as the box says, else as said for a file of these columns, else asked
    DateOrder order = dateOrder();
    QChar decimalMark = format == Statement::Kind::Csv ? csvOptions().decimalMark : QChar();
    // Holds order and decimalMark by reference, so calling it again after a question reads the
    // file with the answer. That makes up to three readings: the first, one after the dates and
    // one after the amounts. The busy cursor lasts only for the call and is gone when a question
    // shows.
    const auto read = [&] {
        BusyCursor busy;
        if (format == Statement::Kind::Ofx)
            return StatementReader::readOfx(path, progress);
        // The boxes give all the options but these two, which may since have been settled by the
        // layout or by the user's answer.
        CsvOptions options = csvOptions();
        options.dateOrder = order;
        options.decimalMark = decimalMark;
        if (format == Statement::Kind::Csv)
            return StatementReader::readCsv(path, options, progress);
        return StatementReader::readQif(path, order, decimalMark, progress);
    };
    statement = read();
    // Kept apart because the next reading replaces the statement, and whether the user was asked
    // is needed again after the preview.
    const bool asked = statement.datesAmbiguous;
    if (asked) {
        // the file cannot tell: the user says which order its dates are written in, in a question
        // of its own (the progress box would hold the keyboard); Enter takes this program's order
        reading.reset();
        const bool monthFirst = Messages::ask(QStringLiteral("Date format"),
                                              QStringLiteral("The dates of %1 can be read month first or day first.\n\n"
                                                             "Are they written month first (MM/dd/yyyy)?\n"
                                                             "Yes: month first. No: day first (dd/MM/yyyy).")
                                                  .arg(QFileInfo(path).fileName()),
                                              this, Messages::Default::Yes);
        order = monthFirst ? DateOrder::MonthFirst : DateOrder::DayFirst;
        statement = read();
    }
    // Looked at in the latest reading, the one that already has the user's date order. The answer
    // is used for this file and is not stored in the settings here.
    if (!statement.eitherWayAmount.isEmpty()) {
        // a guess would store every such amount a thousand times too large or too small
        reading.reset();
        const bool comma =
            Messages::ask(QStringLiteral("Decimal mark"),
                          QStringLiteral("The amounts of %1 can be read with a decimal point or a decimal "
                                         "comma: %2.\n\nIs the comma their decimal mark?\n"
                                         "Yes: decimal comma. No: decimal point.")
                              .arg(QFileInfo(path).fileName(), StatementText::bothReadings(statement.eitherWayAmount)),
                          this);
        decimalMark = comma ? QLatin1Char(',') : QLatin1Char('.');
        statement = read();
    }
    reading.setLabelText(QStringLiteral("Matching the lines with the book..."));
    reading.setValue(100);
    reading.reset(); // hidden before the preview shows
    // Checked once, after the last reading, so it covers whichever reading gave the statement.
    if (!statement.failure.isEmpty()) {
        Messages::error(statement.failure, this);
        return false;
    }
    // Cancelling the preview comes back to this window, and an answer about the dates is then not
    // stored.
    if (!previewStatement(statement))
        return false;
    // the answer holds for the next file of this bank, which the command line reads alike; a QIF
    // file has no columns to know its bank by, and is asked about again
    if (asked && format == Statement::Kind::Csv) {
        CsvLayout::rememberDateOrder(*m_settings, shownColumnNames(), order);
        m_settings->sync();
    }
    accept();
    return true;
}

// Builds the plan, settles which money account it goes to and runs the preview on it. True means
// that the preview was accepted, which it is after a finished import.
bool ImportStatementWindow::previewStatement(const Statement &statement)
{
    std::unique_ptr<ImportPlan> plan;
    // The list's index is the index in m_moneyAccounts. The fallback, for no choice, is worked out
    // on every call, so there has to be at least one money account.
    const MoneyAccount chosen = m_moneyAccounts.value(moneyAccountList->currentIndex(), m_moneyAccounts.first());
    {
        BusyCursor busy;
        plan = std::make_unique<ImportPlan>(*bookData, statement, debitAccountList->keyValue().toLongLong(),
                                            creditAccountList->keyValue().toLongLong());
        // The setting is read here but written nowhere in this window. Where it is missing or no
        // number, the plan keeps its own number of days.
        bool days = false;
        if (const int matchDays = m_settings->value(QStringLiteral("matchDays")).toInt(&days); days)
            plan->setMatchDays(matchDays);
        // an OFX statement goes to the money account of its number; the list is for the others
        if (plan->accountSource() == ImportPlan::AccountSource::Chosen && plan->moneyAccount().code != chosen.code)
            plan->setMoneyAccount(chosen);
    }
    // Outside the busy block above, because a question may be asked. Yes changes nothing here and
    // leaves the plan set to make the account; No puts the lines into the account chosen in the
    // list.
    if (plan->accountSource() == ImportPlan::AccountSource::Make
        && !makeMoneyAccount(statement.account.value_or(StatementAccount())))
        plan->setMoneyAccount(chosen);
    ImportPreviewWindow window(*plan, this);
    return window.exec() == QDialog::Accepted;
}

// Only asks; the account itself is not made here. The words in brackets depend on what the
// statement tells: type and bank give "type at bank", one of them alone stands by itself, and with
// neither the brackets are dropped.
bool ImportStatementWindow::makeMoneyAccount(const StatementAccount &account)
{
    QString kind = account.type;
    if (!account.bankName.isEmpty())
        kind = kind.isEmpty() ? account.bankName : QStringLiteral("%1 at %2").arg(kind, account.bankName);
    return Messages::ask(QStringLiteral("Import Statement"),
                         QStringLiteral("The statement is of the account %1%2, which no money account has.\n\n"
                                        "Make a money account for it?\n"
                                        "Yes: a money account is made for it. No: its lines go into %3.")
                             .arg(account.accountId, kind.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(kind),
                                  moneyAccountList->currentText()),
                         this, Messages::Default::Yes);
}

// --- the preview's grid ----------------------------------------------------------------------

ImportPlanModel::ImportPlanModel(ImportPlan &plan, QObject *parent)
    : QAbstractTableModel(parent)
    , m_plan(plan)
{
    // Taken once, so that data(), which a view calls for each cell it paints, can find a title by
    // code without searching the plan's vendors.
    for (const ImportPlan::Vendor &v : plan.vendors())
        m_vendorTitles.insert(v.code, v.title);
}

int ImportPlanModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows; the same holds for the
    // columns below.
    return parent.isValid() ? 0 : int(m_plan.lines().size());
}

int ImportPlanModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant ImportPlanModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Indexed by column, so the titles must stand in the order of the model's column enum, as must
    // the widths in the preview window.
    static const char *const titles[] = {"Line", "Date", "Payee", "Vendor", "Amount", "Account", "State", "Match", "Note"};
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < Columns)
        return QString::fromLatin1(titles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Decides both what the view offers and what setData() accepts. The index must be valid, since its
// row goes straight into the plan's lines.
Qt::ItemFlags ImportPlanModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const ImportPlan::Line &line = m_plan.lines()[index.row()];
    // only an entry the line adds takes its account and vendor: an entry it pays keeps its own, a
    // transfer it completes is on the transfer accounts, and a line left out writes nothing
    if ((index.column() == Account || index.column() == Vendor) && m_plan.outcome(index.row()) == ImportPlan::Outcome::Add)
        f |= Qt::ItemIsEditable;
    // Only a new line for which a match was found gets a tick box; the tick says whether that
    // match is used.
    if (index.column() == Match && line.state == ImportPlan::State::New && line.match.kind != ImportPlan::MatchKind::None)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// A vendor still to be made is marked "(new)". For the others the title in the book is shown, and
// the line's own text if the code is not among the plan's vendors.
QString ImportPlanModel::vendorText(const ImportPlan::Line &line) const
{
    if (line.newVendor)
        return QStringLiteral("%1 (new)").arg(line.vendor);
    return m_vendorTitles.value(line.vendorCode, line.vendor);
}

QVariant ImportPlanModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const ImportPlan::Line &line = m_plan.lines()[row];
    const bool refused = line.state == ImportPlan::State::Refused;
    const ImportPlan::Outcome outcome = m_plan.outcome(row);
    const bool leftOut = outcome == ImportPlan::Outcome::Already || outcome == ImportPlan::Outcome::LeaveOut;
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
        case Line:
            return line.source.lineNumber > 0 ? QVariant(line.source.lineNumber) : QVariant();
        case Date:
            return Format::date(line.source.date);
        case Payee:
            return Format::oneLine(line.source.payee);
        case Vendor:
            return refused ? QString() : vendorText(line);
        case Amount:
            // A refused line whose amount is zero shows none, while one refused with an amount
            // that was read still shows it.
            return refused && line.source.amount.isZero() ? QString() : line.source.amount.text();
        case Account:
            return refused ? QString() : m_plan.accountNames()[line.account];
        case State:
            // Goes by the outcome and not by the line's state, because a line that is new in
            // itself may pay an entry, complete a transfer or be left out.
            switch (outcome) {
            case ImportPlan::Outcome::Add:
                return QStringLiteral("New");
            case ImportPlan::Outcome::Pay:
                return QStringLiteral("Pays an entry");
            case ImportPlan::Outcome::CompleteTransfer:
                return QStringLiteral("Completes a transfer");
            case ImportPlan::Outcome::LeaveOut:
                return QStringLiteral("Probably in the book");
            case ImportPlan::Outcome::Already:
                return QStringLiteral("Already in the book");
            case ImportPlan::Outcome::Refuse:
                return QStringLiteral("Refused");
            }
            return {};
        case Match:
            return line.state == ImportPlan::State::New ? line.match.text : QString();
        case Note:
            if (refused || line.state == ImportPlan::State::AlreadyImported)
                return line.reason;
            return m_plan.note(row);
        }
    }
    if (role == Qt::CheckStateRole && (flags(index) & Qt::ItemIsUserCheckable))
        return line.match.used ? Qt::Checked : Qt::Unchecked;
    if (role == ChoiceRole && index.column() == Account)
        return line.account;
    // 0 stands for the line's own new vendor. The vendor list gives its first item the same 0,
    // which lets the editor open on it.
    if (role == ChoiceRole && index.column() == Vendor)
        return line.newVendor ? qint64(0) : line.vendorCode;
    // The first rule that fits wins. A refused line is red throughout and one left out is gray
    // throughout, even where its amount is negative; only in the remaining lines does red mark
    // money out.
    if (role == Qt::ForegroundRole) {
        if (refused)
            return QColor(Qt::red);
        if (leftOut)
            return QColor(Qt::gray);
        if (index.column() == Amount && line.source.amount.isNegative())
            return QColor(Qt::red);
        if (index.column() == Note && !m_plan.note(row).isEmpty())
            return QColor(180, 90, 0);
    }
    if (role == Qt::ToolTipRole && (index.column() == Note || index.column() == Match))
        return data(index, Qt::DisplayRole);
    if (role == Qt::TextAlignmentRole && (index.column() == Amount || index.column() == Line))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// Takes only what flags() allows for the cell, so callers may try it on any line. An account of
// -1, which an empty choice gives, is refused, and so is vendor 0, so picking the proposed new
// vendor again leaves the line as it was.
bool ImportPlanModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = index.row();
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    if (role == Qt::CheckStateRole && index.column() == Match) {
        m_plan.setMatchUsed(row, value.toInt() == Qt::Checked);
    } else if (role == Qt::EditRole && index.column() == Account && value.toInt() >= 0) {
        m_plan.setAccount(row, value.toInt());
    } else if (role == Qt::EditRole && index.column() == Vendor && value.toLongLong() != 0) {
        m_plan.setVendor(row, value.toLongLong());
    } else {
        return false;
    }
    changed();
    return true;
}

// The whole table is announced as changed, and then lineChanged makes the window count its totals
// and write its note again.
void ImportPlanModel::changed()
{
    // what the plan does with one line may change what it does with another
    emit dataChanged(index(0, 0), index(rowCount() - 1, Columns - 1));
    emit lineChanged();
}

ChoiceDelegate::ChoiceDelegate(const char *name, const QString &accessibleName, Choices choices, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_name(QString::fromLatin1(name))
    , m_accessibleName(accessibleName)
    , m_choices(std::move(choices))
{
}

// The choices are asked for each time an editor opens, so they fit the line as it is then. The
// view owns the box through its parent.
QWidget *ChoiceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(m_name);
    box->setAccessibleName(m_accessibleName);
    for (const auto &[text, choice] : m_choices(index.row()))
        box->addItem(text, choice);
    return box;
}

// Finds the item by its data and not by its text, since two entries may read alike. The data of
// the choices must therefore be what ChoiceRole gives: a position for an account, a code for a
// vendor.
void ChoiceDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    box->setCurrentIndex(box->findData(index.data(ImportPlanModel::ChoiceRole)));
}

void ChoiceDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentData(), Qt::EditRole);
}

// --- the preview window --------------------------------------------------------------------------

ImportPreviewWindow::ImportPreviewWindow(ImportPlan &plan, QWidget *parent)
    : FormWindow(QStringLiteral("Import Preview"), Pictures::picture(Pictures::CashFlow), QSize(kPreviewWidth + 24, 640), parent)
    , m_plan(plan)
{
    setObjectName(QStringLiteral("importPreviewWindow"));
    QWidget *area = body();

    totalsLabel = new QLabel(area);
    totalsLabel->setObjectName(QStringLiteral("totalsLabel"));
    totalsLabel->setGeometry(12, 4, kPreviewWidth, 60);
    totalsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    totalsLabel->setWordWrap(true);
    totalsLabel->setFont(Look::labelFont());

    m_model = new ImportPlanModel(plan, this);
    linesTable =
        Look::placed<QTableView>(area, "linesTable", QRect(12, 70, kPreviewWidth, 356), QStringLiteral("Statement &lines"));
    linesTable->setAccessibleName(QStringLiteral("Statement lines"));
    linesTable->setModel(m_model);
    // The same list for every line, each name with its position in accountNames(), which is how a
    // line holds its account. The function lives on in the delegate and refers to the plan,
    // another reason for the plan to outlive the window.
    const auto accountChoices = [&plan](int) {
        QList<QPair<QString, QVariant>> choices;
        for (int i = 0; i < plan.accountNames().size(); ++i)
            choices.append({plan.accountNames()[i], i});
        return choices;
    };
    // a line's own new vendor, as proposed, then the book's vendors
    const auto vendorChoices = [this, &plan](int row) {
        QList<QPair<QString, QVariant>> choices;
        if (plan.lines()[row].newVendor)
            choices.append({m_model->index(row, ImportPlanModel::Vendor).data().toString(), qint64(0)});
        for (const ImportPlan::Vendor &v : plan.vendors())
            choices.append({v.title, v.code});
        return choices;
    };
    // The view does not take over a delegate set for a column; giving linesTable as its parent is
    // what gets it deleted.
    linesTable->setItemDelegateForColumn(
        ImportPlanModel::Account,
        new ChoiceDelegate("lineAccountChoice", QStringLiteral("Account of the line"), accountChoices, linesTable));
    linesTable->setItemDelegateForColumn(
        ImportPlanModel::Vendor,
        new ChoiceDelegate("lineVendorChoice", QStringLiteral("Vendor of the line"), vendorChoices, linesTable));
    linesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    linesTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::SelectedClicked);
    linesTable->setTabKeyNavigation(false);
    linesTable->verticalHeader()->hide();
    linesTable->verticalHeader()->setDefaultSectionSize(20);
    linesTable->setAlternatingRowColors(true);
    linesTable->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // These come to 1072, which leaves the note 144 of the 1216, less the frame and a scroll bar.
    // There must be a width for each column before the note.
    const int widths[] = {46, 80, 150, 150, 86, 110, 150, 300};
    for (int c = 0; c < ImportPlanModel::Note; ++c)
        linesTable->setColumnWidth(c, widths[c]);
    linesTable->horizontalHeader()->setStretchLastSection(true); // the note takes the rest; its tooltip shows it whole
    connect(m_model, &ImportPlanModel::lineChanged, this, &ImportPreviewWindow::showTotals);
    noteLabel = new QLabel(area);
    noteLabel->setObjectName(QStringLiteral("noteLabel"));
    noteLabel->setGeometry(12, 430, kPreviewWidth, 20);
    noteLabel->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    connect(m_model, &ImportPlanModel::lineChanged, this, &ImportPreviewWindow::showNote);

    QStringList names;
    // The position in this list is used as a line's account, both here and in setChosenAccount(),
    // so accounts() has to run in the same order as accountNames().
    for (const AccountChoice &a : plan.accounts())
        names << a.name;
    accountChoice = combo(area, "accountChoice", QRect(12, 478, 300, 24), QStringLiteral("&Account of the chosen lines"), names);
    auto *set = new QPushButton(QStringLiteral("&Set"), area);
    set->setObjectName(QStringLiteral("setAccountButton"));
    set->setAccessibleName(QStringLiteral("Set the account of the chosen lines"));
    set->setGeometry(320, 477, 70, 26);
    connect(set, &QPushButton::clicked, this, &ImportPreviewWindow::setChosenAccount);
    // the list offers the account of the line the cursor is on
    connect(linesTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        // A refused line has no account to offer, so the list stays on the last one shown.
        if (current.isValid() && m_plan.lines()[current.row()].state != ImportPlan::State::Refused)
            accountChoice->setCurrentIndex(m_plan.lines()[current.row()].account);
        showNote();
    });

    importProgress = new QProgressBar(area);
    importProgress->setObjectName(QStringLiteral("importProgress"));
    importProgress->setAccessibleName(QStringLiteral("Import progress"));
    // Fills the row right of the Set button: from 410 for 1216 - 398 = 818, which ends at 1228,
    // level with the right edge of the grid.
    importProgress->setGeometry(410, 480, kPreviewWidth - 398, 20);
    importProgress->setFormat(QStringLiteral("Importing... %p%"));
    importProgress->hide();

    QPushButton *importButton = buttons()->addButton(QStringLiteral("importButton"), QStringLiteral("&Import"), QSize(75, 29));
    QPushButton *cancel = buttons()->addButton(QStringLiteral("cancelButton"), QStringLiteral("Cancel"), QSize(75, 29));
    buttons()->addStretch();
    connect(importButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { import(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(linesTable, accountChoice);
    setTabOrder(accountChoice, set);
    setTabOrder(set, importButton);
    setTabOrder(importButton, cancel);
    showTotals();
    // Comes after the connection to currentRowChanged, so that the first line's account and note
    // show at once. A plan without lines has no cell to go to.
    if (m_model->rowCount() > 0)
        linesTable->setCurrentIndex(m_model->index(0, ImportPlanModel::Account));
    linesTable->setFocus();
}

// Counted again from the plan after each change. A sign that disagrees with its account is counted
// only in lines that add an entry, because the others do not use the account shown.
void ImportPreviewWindow::showTotals()
{
    const ImportPlan::Totals t = m_plan.totals();
    int flagged = 0;
    for (int i = 0; i < m_plan.lines().size(); ++i)
        flagged += m_plan.outcome(i) == ImportPlan::Outcome::Add && !m_plan.signNote(i).isEmpty();
    // The text is filled in three steps, each taking the lowest numbers left: %1, then %2 to %4,
    // then %5 to %10. The arguments must keep that order. Money out carries its minus sign, so the
    // net is a plain sum: 500.00 in and -120.00 out make 380.00.
    QString text = QStringLiteral("%1 new: money in %2, money out %3, net %4. %5, %6, %7 already in the book, %8, "
                                  "%9 refused; %10.")
                       .arg(count(t.added))
                       .arg(t.moneyIn.text(), t.moneyOut.text(), (t.moneyIn + t.moneyOut).text())
                       .arg(counted(t.paid, QStringLiteral("pays an entry"), QStringLiteral("pay entries")),
                            counted(t.transfers, QStringLiteral("completes a transfer"), QStringLiteral("complete transfers")),
                            count(t.already), count(t.likelyDoubles) + QStringLiteral(" left out as probably in the book"),
                            count(t.refused), counted(t.newVendors, QStringLiteral("new vendor"), QStringLiteral("new vendors")));
    if (flagged > 0)
        text += flagged == 1 ? QStringLiteral(" 1 line has a sign that disagrees with its account.")
                             : QStringLiteral(" %1 lines have a sign that disagrees with their account.").arg(count(flagged));
    text += QStringLiteral(" Into the money account %1.").arg(MoneyAccounts::title(m_plan.moneyAccount()));
    QStringList said = m_plan.statement().said();
    said.prepend(m_plan.accountSaid());
    // Parts with nothing to say are dropped, or each would leave a stray blank in the text.
    said.removeAll(QString());
    for (const QString &s : std::as_const(said))
        text += QLatin1Char(' ') + s;
    totalsLabel->setText(text);
    totalsLabel->setAccessibleName(text);
}

// Writes out the match and the note of the current line, which their columns may cut short. With
// no current line both are empty, and then the row is not used at all. A line without a number in
// the file shows its note without "Line ...:".
void ImportPreviewWindow::showNote()
{
    const QModelIndex current = linesTable->currentIndex();
    QStringList said;
    for (int column : {ImportPlanModel::Match, ImportPlanModel::Note})
        said << (current.isValid() ? m_model->index(current.row(), column).data().toString() : QString());
    said.removeAll(QString());
    const QString note = said.join(QStringLiteral("; "));
    const QString line = note.isEmpty() ? QString() : m_model->index(current.row(), ImportPlanModel::Line).data().toString();
    noteLabel->setText(line.isEmpty() ? note : QStringLiteral("Line %1: %2").arg(line, note));
    noteLabel->setAccessibleName(noteLabel->text());
}

// Goes through the model, whose flags() turn away chosen lines that add no entry, so a mixed
// selection changes only the lines that can take an account. Each line changed also brings the
// totals up to date.
void ImportPreviewWindow::setChosenAccount()
{
    const int account = accountChoice->currentIndex();
    const QModelIndexList rows = linesTable->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows)
        m_model->setData(m_model->index(row.row(), ImportPlanModel::Account), account, Qt::EditRole);
}

void ImportPreviewWindow::import()
{
    // Taken before the writing and used again for the closing message, which tells what the user
    // saw in the preview beside what was written.
    const ImportPlan::Totals t = m_plan.totals();
    const int written = t.added + t.paid + t.transfers; // the lines the import writes
    if (written == 0) {
        Messages::inform(QStringLiteral("There is nothing new to import: every line is already in the book, probably in "
                                        "it or was refused."),
                         this);
        return;
    }
    // With 1 line refused and 1200 to write it asks to import "the 1,200 lines that were read
    // right"; with one to write, "the line that was read right". Without refused lines the import
    // starts at once.
    if (t.refused > 0
        && !Messages::ask(QStringLiteral("Import Statement"),
                          QStringLiteral("%1 could not be read and %2 left out (see the Note column).\n\n"
                                         "Import the %3 that %4 read right?")
                              .arg(t.refused == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(count(t.refused)),
                                   t.refused == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                                   written == 1 ? QStringLiteral("line") : QStringLiteral("%1 lines").arg(count(written)),
                                   written == 1 ? QStringLiteral("was") : QStringLiteral("were")),
                          this))
        return;
    importProgress->setRange(0, written);
    importProgress->setValue(0);
    importProgress->show();
    // Every button of the window goes off, Set and Cancel included, so the plan cannot be changed
    // or imported again from them while it is being written.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setEnabled(false);
    try {
        BusyCursor busy;
        m_result = ImportWriter::write(*bookData, m_plan, [this](int done, int total) {
            // The writer's own total replaces the one set above, so the bar stays right if the
            // writer counts differently.
            importProgress->setRange(0, total);
            importProgress->setValue(done);
            if (done == total) // the lines are in; the balances follow
                importProgress->setFormat(QStringLiteral("Updating balances..."));
            // Painted at once, since the event loop does not run during the writing and an
            // ordinary update would wait until its end.
            importProgress->repaint();
        });
    } catch (...) {
        // Puts the window back as it was for another try; the bar's text may already have changed
        // to the balances. The busy cursor went with the try block, so it is gone before the error
        // is shown. The exception goes on to guarded(), in which the click runs.
        importProgress->hide();
        importProgress->setFormat(QStringLiteral("Importing... %p%"));
        for (QPushButton *b : findChildren<QPushButton *>())
            b->setEnabled(true);
        throw; // nothing was written; the message says why
    }
    importProgress->setFormat(QStringLiteral("Imported."));
    Messages::inform(imported(t), this);
    accept();
}

QString ImportPreviewWindow::imported(const ImportPlan::Totals &t) const
{
    QStringList done;
    // Entries added are named even when there are none, if nothing was paid or completed either.
    // So the list has at least one part, which takeLast() below needs.
    if (m_result.added > 0 || m_result.paid + m_result.transfers == 0)
        done << counted(m_result.added, QStringLiteral("entry was"), QStringLiteral("entries were"))
                    + QStringLiteral(" added to the ledger");
    if (m_result.paid > 0)
        done << counted(m_result.paid, QStringLiteral("unpaid entry was paid"), QStringLiteral("unpaid entries were paid"));
    if (m_result.transfers > 0)
        done << counted(m_result.transfers, QStringLiteral("transfer was completed"), QStringLiteral("transfers were completed"));
    if (const qsizetype vendors = m_result.vendorsMade.size(); vendors > 0)
        done << counted(vendors, QStringLiteral("vendor was made"), QStringLiteral("vendors were made"));
    // The last part is joined with "and", the others with commas: "5 entries were added to the
    // ledger, 1 unpaid entry was paid and 2 vendors were made."
    const QString last = done.takeLast();
    QStringList text{(done.isEmpty() ? last : done.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last)
                     + QLatin1Char('.')};
    // what was not written, in the order the preview counts it
    if (const int already = t.already + m_result.skipped; already > 0)
        text << counted(already, QStringLiteral("line was already in the book."),
                        QStringLiteral("lines were already in the book."));
    if (t.likelyDoubles > 0)
        text << counted(t.likelyDoubles, QStringLiteral("line was left out as probably in the book."),
                        QStringLiteral("lines were left out as probably in the book."));
    if (t.refused > 0)
        text << counted(t.refused, QStringLiteral("line was refused."), QStringLiteral("lines were refused."));
    text << m_result.accountSaid << m_result.agreement;
    text.removeAll(QString());
    return text.join(QLatin1Char(' '));
}
