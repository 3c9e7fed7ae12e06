/*
 * Edits the company's own record through boxes bound to bookData->companySource; the editing cycle
 * of Edit, Save and Cancel comes from MasterForm, which this class completes with its overrides.
 * The constructor lays out the boxes from top to bottom and then connects signals. Leaving the
 * estimate or invoice box compares its number with a shared counter while editing, and beforePost
 * settles both numbers again as the row is saved. The logo is kept as a file path: chooseLogo
 * writes the path into the field, and showLogo redraws the preview when the dataset reports a
 * change.
 */
#include "ui/windows/CompanySetupWindow.h"

#include "core/BookData.h"
#include "core/Counter.h"
#include "core/DataError.h"
#include "ui/controls/DBEdit.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace {
constexpr int kRow = 44; // a label and its box

QRect at(int x, int y, int width)
{
    // The height is the same for the boxes made through here, so a row is set by its y alone.
    return QRect(x, y, width, 24);
}

// The picture files offered for the logo, as "description|patterns" pairs.
const char *const kPictureFilter =
    "All (*.gif;*.pcx;*.cur;*.gif;*.ani;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png)|*.gif;*.pcx;*.cur;*.gif;*.ani;*.jpg;"
    "*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png|CompuServe GIF Image (*.gif)|*.gif|PCX Image (*.pcx)|*.pcx|Cursor files (*.cur)|"
    "*.cur|CompuServe GIF Image (*.gif)|*.gif|ANI Image (*.ani)|*.ani|JPEG Image File (*.jpg)|*.jpg|JPEG Image File "
    "(*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|"
    "*.wmf|TIFF|*.tiff|PNG Image (*.png)|*.png";

// The same pairs as Qt's file dialog reads them: "description (pattern pattern);;...".
QString qtFilter(const QString &pairs)
{
    // Even positions hold descriptions and odd ones their patterns, so the loop steps by two. Its
    // bound i + 1 drops a last description that has no pattern after it.
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // The patterns in the description are cut off because the format below adds them again.
        // "PCX Image (*.pcx)|*.pcx" is cut to "PCX Image" and ends as "PCX Image (*.pcx)";
        // "TIFF|*.tiff" has nothing to cut and ends as "TIFF (*.tiff)".
        if (const qsizetype open = description.indexOf(QLatin1String(" (")); open >= 0)
            description.truncate(open);
        filters << QStringLiteral("%1 (%2)").arg(description, QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

QFrame *rule(QWidget *area, int y)
{
    // The area owns the line as its parent, so callers may ignore the returned pointer.
    auto *line = new QFrame(area);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(12, y, 601, 2);
    return line;
}
}

// The roles given to MasterForm include none for adding or deleting: the window changes a row that
// is already there, which is also why focusForAdd is empty.
CompanySetupWindow::CompanySetupWindow(QWidget *parent)
    : MasterForm(QStringLiteral("Setup"), Pictures::picture(Pictures::Logo), QSize(666, 603), parent, bookData->company,
                 {nullptr, nullptr, CounterPosting::BeforeTransaction}, QString(),
                 {Role::Edit, Role::Save, Role::Cancel, Role::Help, Role::Close})
{
    setObjectName(QStringLiteral("companySetupWindow"));
    setWindowTitle(QStringLiteral("Cash Flow"));
    QWidget *area = body();

    // tab order is the order in which the boxes are made
    int y = 24;
    // Each y += moves down to a new row, and the boxes beside it reuse y as it stands. The name is
    // at 24, Dba at 68, Address at 112, and City, St and Zip Code share 156. Inserting a row
    // therefore shifts everything below it, except the logo, which has fixed coordinates.
    addEdit("companyNameBox", QStringLiteral("Company Name"), CompanyColumn::name, at(12, y, 369));
    addEdit("dbaBox", QStringLiteral("Dba"), CompanyColumn::dba, at(12, y += kRow, 369));
    addEdit("addressBox", QStringLiteral("Address"), CompanyColumn::street, at(12, y += kRow, 369));
    addEdit("cityBox", QStringLiteral("City"), CompanyColumn::city, at(12, y += kRow, 241));
    addEdit("stateBox", QStringLiteral("St"), CompanyColumn::region, at(265, y, 41));
    addEdit("zipBox", QStringLiteral("Zip Code"), CompanyColumn::zipCode, at(320, y, 73));
    addEdit("countryBox", QStringLiteral("Country"), CompanyColumn::country, at(12, y += kRow, 241));
    addEdit("phoneBox", QStringLiteral("Phone"), CompanyColumn::phone, at(265, y, 100));
    addEdit("faxBox", QStringLiteral("Fax"), CompanyColumn::fax, at(377, y, 100));
    addEdit("tollFreeBox", QStringLiteral("Toll Free"), CompanyColumn::tollFree, at(489, y, 100));
    addEdit("emailBox", QStringLiteral("E-mail"), CompanyColumn::email, at(12, y += kRow, 369));
    addEdit("websiteBox", QStringLiteral("Website"), CompanyColumn::website, at(12, y += kRow, 369));
    selectLogoByWebsiteButton = new QPushButton(QStringLiteral("Select"), area);
    selectLogoByWebsiteButton->setObjectName(QStringLiteral("selectLogoByWebsiteButton"));
    selectLogoByWebsiteButton->setGeometry(393, y, 75, 25);
    selectLogoByWebsiteButton->setAccessibleName(QStringLiteral("Select a logo"));
    // A rule takes 34 below the row above it and 28 before the next, in place of one kRow step:
    // Website is at 288, the rule at 322 and Bank Name at 350.
    rule(area, y += 34);
    addEdit("bankNameBox", QStringLiteral("Bank Name"), CompanyColumn::bankName, at(12, y += 28, 289));
    addEdit("routeBox", QStringLiteral("Route"), CompanyColumn::bankRouting, at(313, y, 105))
        ->setLetterCase(TextValidator::Upper);
    addEdit("accountNumberBox", QStringLiteral("Account #"), CompanyColumn::bankAccount, at(12, y += kRow, 121));
    addEdit("bankBalanceBox", QStringLiteral("Banking  Balance"), CompanyColumn::bankBalance, at(145, y, 121));
    rule(area, y += 34);
    addEdit("salesTaxBox", QStringLiteral("Sales Tax %"), CompanyColumn::taxPercent, at(12, y += 28, 73))->setNumbersOnly(true);
    DBEdit *estimate = addEdit("estimateNumberBox", QStringLiteral("Estimate #"), CompanyColumn::nextOrder, at(120, y, 90));
    DBEdit *invoice = addEdit("invoiceNumberBox", QStringLiteral("Invoice #"), CompanyColumn::nextInvoice, at(230, y, 90));
    for (DBEdit *number : {estimate, invoice})
        number->setNumbersOnly(false);
    setTabOrder(invoice, selectLogoByWebsiteButton); // the Select beside Website comes after the boxes
    // The fields are looked up when the box is left, not when the connection is made.
    connect(estimate, &DBEdit::left, this,
            [this] { guarded(this, [this] { keepNumberInStep(*bookData->company.nextOrder, *bookData->counters.orders); }); });
    connect(invoice, &DBEdit::left, this, [this] {
        guarded(this, [this] { keepNumberInStep(*bookData->company.nextInvoice, *bookData->counters.fiscalNotes); });
    });

    // The label must exist before showLogo is connected or called, since showLogo uses it without
    // a check.
    m_logo = new QLabel(area);
    m_logo->setObjectName(QStringLiteral("logoImage"));
    m_logo->setGeometry(430, 24, 180, 120);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setFrameShape(QFrame::StyledPanel);
    Look::labelAbove(QStringLiteral("Company Logo"), m_logo);
    selectLogoButton = new QPushButton(QStringLiteral("Select"), area);
    selectLogoButton->setObjectName(QStringLiteral("selectLogoButton"));
    selectLogoButton->setGeometry(430, 152, 75, 25);
    selectLogoButton->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    selectLogoButton->setAccessibleName(QStringLiteral("Select the company logo"));
    for (QPushButton *select : {selectLogoButton, selectLogoByWebsiteButton})
        connect(select, &QPushButton::clicked, this, [this] { guarded(this, [this] { chooseLogo(); }); });
    // Moving to a row and changing a field both redraw the logo, so chooseLogo and a cancelled or
    // reloaded row need no drawing code here. The direct call below covers the row that is already
    // current when the window opens.
    connect(&bookData->company, &Dataset::scrolled, this, &CompanySetupWindow::showLogo);
    connect(&bookData->company, &Dataset::fieldChanged, this, &CompanySetupWindow::showLogo);
    showLogo();

    // Both Select buttons write to the logo field, so they are tied to the editing state like the
    // boxes. The window starts out browsing, with Edit as the first key stop.
    unlockWhileEditing({selectLogoButton, selectLogoByWebsiteButton});
    setEditing(false);
    button(Role::Edit)->setFocus();
}

DBEdit *CompanySetupWindow::addEdit(const char *name, const QString &caption, QLatin1String field, const QRect &place)
{
    DBEdit *box = addBoundEdit(bookData->companySource, name, caption, field, place);
    // The list keeps the order of creation, and focusForEdit relies on its first box being Company
    // Name.
    m_edits << box;
    return box;
}

void CompanySetupWindow::focusForEdit()
{
    // first() needs a list that is not empty, which holds once the constructor has run.
    m_edits.first()->setFocus();
}

void CompanySetupWindow::keepNumberInStep(Field &number, Field &counter)
{
    // browsing, leaving the box changes nothing; the counter is raised only by Save, so a number
    // corrected within the edit is taken
    if (isEditing())
        Counter::keepInStep(number, counter);
}

void CompanySetupWindow::beforePost()
{
    // This must come before the loop: followNumber works on the fields, and a number still only in
    // its box would otherwise be missed.
    table().updateRecord(); // what is typed in the boxes counts
    // The pairs match each number with its own counter, as the two connections in the constructor
    // do. A change to one pairing has to be made in both places.
    for (auto [number, counter] : {std::pair{bookData->company.nextOrder, bookData->counters.orders},
                                   std::pair{bookData->company.nextInvoice, bookData->counters.fiscalNotes}}) {
        Counter::followNumber(*number, *counter); // committed with the setup row
    }
}

void CompanySetupWindow::chooseLogo()
{
    const QString file =
        Messages::chooseFile(QStringLiteral("Company Logo"), qtFilter(QString::fromLatin1(kPictureFilter)), this);
    // An empty name means that no file was chosen, and the present logo stays.
    if (file.isEmpty())
        return;
    // Only the path is stored, so the picture has to stay where it is to be shown later.
    bookData->company.logo->setAsString(file);
}

void CompanySetupWindow::showLogo()
{
    // With the dataset closed there is no row to read, and the empty path leads to a blank label.
    const QString file = bookData->company.isActive() ? bookData->company.logo->asString() : QString();
    // only a regular file is read: a named pipe or a device named here would keep the window waiting
    const QPixmap picture = QFileInfo(file).isFile() ? QPixmap(file) : QPixmap();
    // An empty path leaves the label blank, while a path that gives no picture shows the message.
    // A picture is fitted into 176 by 116, the label's 180 by 120 less 4 each way, with its shape
    // kept: one of 400 by 200 is drawn at 176 by 88, and a smaller one is enlarged.
    m_logo->clear();
    if (picture.isNull())
        m_logo->setText(file.isEmpty() ? QString() : QStringLiteral("The picture cannot be shown."));
    else
        m_logo->setPixmap(picture.scaled(m_logo->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CompanySetupWindow::help()
{
    // the page is part of the program; the browser opens a copy of it
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The cache folder may not exist yet, and the copy does not create it.
    QDir().mkpath(folder);
    // The name is fixed, so the earlier copy is removed first: QFile::copy does not overwrite, and
    // a second call for help would fail on the file left by the first.
    const QString page = folder + QStringLiteral("/company.html");
    QFile::remove(page);
    if (!QFile::copy(QStringLiteral(":/help/company.html"), page))
        throw DataError(QStringLiteral("The help page cannot be written to %1.").arg(folder));
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}
