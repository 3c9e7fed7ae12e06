/*
 * Collects two dates and one account or vendor, then previews a report of the matching
 * transactions. A pick in the list stores the name and reveals Search; search() calls run(), which
 * checks the choices, selects into reportRows and builds the pages over it. The pick is used up by
 * a run, so after a preview the name is cleared and Search is hidden until the next pick. The kind
 * given at construction decides the captions, the sizes, the list's contents and the selection.
 */
#include "ui/windows/TransactionsReportDialog.h"

#include "core/BookData.h"
#include "core/Clock.h"
#include "ui/windows/ReportPreview.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/Guard.h"
#include "ui/controls/LookupLists.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"

#include <QPushButton>

namespace {
using Kind = TransactionsReport::Kind;
// What run() compares a box's displayText() with to tell that no date was entered, so it has to
// match the blank display character for character, spaces included.
const QString kEmptyDate = QStringLiteral("  /  /    ");

}

TransactionsReportDialog::TransactionsReportDialog(Kind kind, QWidget *parent)
    : FormWindow(kind == Kind::Account ? QStringLiteral("Transactions X Account") : QStringLiteral("Transactions by\nVendor"),
                 Pictures::picture(Pictures::Reports), kind == Kind::Account ? QSize(324, 276) : QSize(269, 276), parent,
                 FrameStyle{.titlePixels = 21})
    , m_kind(kind)
    , reportRows(bookData->connection, QStringLiteral("reportRows"), Schema::fieldsOf("Fluxo"), this)
{
    const bool account = kind == Kind::Account;
    setObjectName(account ? QStringLiteral("accountReportDialog") : QStringLiteral("vendorReportDialog"));
    reportRows.setReadOnce(true); // the first page shows before the last row is read, and no row is kept
    QWidget *area = body();
    fromDate = Look::placed<DBDateEdit>(area, "fromDate", QRect(20, 28, 130, 24), QStringLiteral("Starting"));
    toDate = Look::placed<DBDateEdit>(area, "toDate", QRect(20, 76, 130, 24), QStringLiteral("Ending"));
    // In both kinds the list begins 20 from the left and ends 24 short of the width passed to
    // FormWindow: 324 - 20 - 280 and 269 - 20 - 225.
    m_list = Look::placed<DBLookupComboBox>(area, account ? "accountList" : "vendorList", QRect(20, 124, account ? 280 : 225, 24),
                                            account ? QStringLiteral("Account ") : QStringLiteral("Vendor"));
    account ? LookupLists::accounts(m_list) : LookupLists::vendors(m_list);

    m_search = buttons()->addButton(QStringLiteral("searchButton"), QStringLiteral("Search"), QSize(75, 25));
    QPushButton *close = buttons()->addButton(QStringLiteral("closeButton"), QStringLiteral("Close"), QSize(75, 25));
    buttons()->addStretch();
    m_search->setVisible(account); // the vendor's Search shows once a vendor is picked
    // a pick, also of the row already shown, brings Search
    const auto picked = [this] {
        // Copied at the pick because run() clears the list's key before it builds the layout,
        // whose heading needs the name.
        m_name = m_list->currentText();
        m_search->show();
    };
    connect(m_list, &QComboBox::activated, this, picked);
    connect(m_list, &DBLookupComboBox::keyChosen, this, picked);
    // If search() throws, its last lines are skipped, so Search stays visible.
    connect(m_search, &QPushButton::clicked, this, [this] { guarded(this, [this] { search(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(fromDate, toDate);
    setTabOrder(toDate, m_list);
    setTabOrder(m_list, m_search);
    fromDate->setFocus();
}

// The pages are built over the member reportRows, which the next run() selects into again, so
// finish with one result before asking for another.
std::unique_ptr<Report::Pagination> TransactionsReportDialog::run()
{
    if (fromDate->displayText() == kEmptyDate || toDate->displayText() == kEmptyDate || m_list->currentText().isEmpty()) {
        Messages::inform(m_kind == Kind::Account ? QStringLiteral("Select Initial and Final Dates and  Account! ")
                                                 : QStringLiteral("Select Initial and Final Dates and Vendor name! "),
                         this);
        fromDate->setFocus();
        // Search stays while the list shows what it would search for
        m_search->setVisible(m_kind == Kind::Account || !m_list->currentText().isEmpty());
        return {};
    }
    // Read before the key is cleared below, as the selection needs it.
    const qint64 code = m_list->keyValue().toLongLong();
    const QDate from = fromDate->typedDate();
    const QDate to = toDate->typedDate();
    // Lasts until run() returns or throws, so it covers both the selection and the building of the
    // pages.
    BusyCursor busy;
    TransactionsReport::select(reportRows, m_kind, code, from, to);
    m_list->setKeyValue(QVariant()); // no entry shown: the next search needs a new pick
    // The heading takes the dates as the boxes show them, while the selection above used QDate
    // values.
    Report::Layout layout = TransactionsReport::layout(m_kind, fromDate->text(), toDate->text(), m_name, Pictures::reportLogo());
    layout.withLetterhead(bookData->letterhead());
    return std::make_unique<Report::Pagination>(std::move(layout), reportRows, Clock::now());
}

void TransactionsReportDialog::search()
{
    std::unique_ptr<Report::Pagination> pages = run();
    if (!pages)
        return;
    Report::preview(std::move(pages), reportRows, QStringLiteral("Tillbook - Transactions"), this,
                    Report::fileName(QStringLiteral("Transactions"), fromDate->date(), toDate->date()));
    // Reached only after a preview; a refused run has returned above and keeps the name. Search is
    // hidden for accounts too, although that dialog opens with it visible.
    m_name.clear();
    m_search->hide();
}
