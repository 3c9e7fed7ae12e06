#include "ui/windows/CopyDialog.h"

#include "ui/windows/HelpWindows.h"
#include "core/BookData.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "ui/windows/LedgerWindow.h"
#include "ui/controls/DBDateEdit.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>

namespace {
// more copies than a person counts at a glance: a typo (400 for 40) is asked about first
constexpr int kAskAbove = 50;

FrameStyle copyFrame()
{
    FrameStyle style;
    style.gradientTop = Look::kColour; // a plain background of the program's colour
    return style;
}

// the amount as the ledger holds it, an amount that counts as none as it is stored
QString amountText(const LedgerEntry &entry)
{
    return entry.amount ? entry.amount->plainText() : bookData->ledger.amount->asString();
}
}

CopyDialog::CopyDialog(LedgerWindow &flow)
    : FormWindow(QStringLiteral("Copy a Transaction"), Pictures::picture(Pictures::CashFlow), QSize(610, 501), &flow, copyFrame())
    , m_flow(flow)
{
    setObjectName(QStringLiteral("copyDialog"));
    QWidget *area = body();

    // the snapshot of the entry, taken now: the copies are made from it
    m_source = LedgerEntry::current(*bookData);
    m_sourceCode = bookData->ledger.code->asLargeInt();

    notesBox = Look::placed<QPlainTextEdit>(area, "notesBox", QRect(12, 164, 586, 60), QStringLiteral("Notes"));
    notesBox->setPlainText(m_source.notes.toString());
    notesBox->setReadOnly(true);
    notesBox->setTabChangesFocus(true);

    auto *group = new QGroupBox(QStringLiteral("Copy/Frequency"), area);
    group->setObjectName(QStringLiteral("stepGroup"));
    group->setFont(Look::labelFont());
    group->setGeometry(12, 240, 586, 150);
    timesBox = Look::placed<QLineEdit>(group, "timesBox", QRect(14, 50, 120, 24), QStringLiteral("Times"));
    frequencyBox = Look::placed<QLineEdit>(group, "frequencyBox", QRect(160, 50, 120, 24), QStringLiteral("Frequency (Days)"));
    // the copies up to and including this day: a lease's last rent, rather than a count of them
    endDateBox = Look::placed<DBDateEdit>(group, "endDateBox", QRect(14, 110, 130, 24), QStringLiteral("&End Date"));
    // a rent or a salary falls on the same day each month, which no number of days keeps
    const QFont plain(QStringLiteral("DejaVu Sans"), 9);
    const std::pair<const char *, QString> steps[] = {{"everyDaysChoice", QStringLiteral("Every Frequency (&Days)")},
                                                      {"everyWeekChoice", QStringLiteral("Every &week")},
                                                      {"everyMonthChoice", QStringLiteral("Every &month on the same day")}};
    for (int i = 0; i < 3; ++i) {
        auto *step = new QRadioButton(steps[i].second, group);
        step->setObjectName(QString::fromLatin1(steps[i].first));
        step->setFont(plain);
        step->setGeometry(310, 20 + i * 25, 260, 22);
        m_steps << step;
        connect(step, &QRadioButton::toggled, this, [this] { frequencyBox->setEnabled(m_steps[0]->isChecked()); });
    }
    m_steps[0]->setChecked(true);

    snapshotBox("dueDateShown", QStringLiteral("Due Date"), QRect(12, 26, 130, 24), Format::date(m_source.due));
    snapshotBox("vendorShown", QStringLiteral("Vendor"), QRect(160, 26, 438, 24), m_source.vendor);
    snapshotBox("accountShown", QStringLiteral("Account"), QRect(12, 72, 300, 24), m_source.account);
    snapshotBox("invoiceShown", QStringLiteral("Invoice/Doc #"), QRect(330, 72, 268, 24), m_source.invoice.toString());
    snapshotBox("amountShown", QStringLiteral("$Amount"), QRect(12, 118, 130, 24), amountText(m_source));

    QPushButton *apply = buttons()->addButton(QStringLiteral("applyButton"), QStringLiteral("Apply"), QSize(75, 29));
    QPushButton *help = buttons()->addButton(QStringLiteral("helpButton"), QStringLiteral("Help"), QSize(75, 29));
    QPushButton *close = buttons()->addButton(QStringLiteral("closeButton"), QStringLiteral("Close"), QSize(75, 29));
    buttons()->addStretch();
    connect(help, &QPushButton::clicked, this, [this] { showHelp<CopyHelp>(this); });
    connect(apply, &QPushButton::clicked, this, [this] { guarded(this, [this] { this->apply(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(notesBox, timesBox);
    setTabOrder(timesBox, frequencyBox);
    setTabOrder(frequencyBox, endDateBox);
    // Tab goes from the numbers through the steps to Apply
    QWidget *previous = endDateBox;
    for (QRadioButton *step : std::as_const(m_steps)) {
        setTabOrder(previous, step);
        previous = step;
    }
    setTabOrder(previous, apply);
    notesBox->setFocus();
}

QLineEdit *CopyDialog::snapshotBox(const char *name, const QString &caption, const QRect &place, const QString &text)
{
    auto *box = Look::placed<QLineEdit>(body(), name, place, caption);
    box->setText(text);
    // A text too long for its box then shows its beginning, not its end.
    box->setCursorPosition(0);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    return box;
}

void CopyDialog::apply()
{
    // both numbers are checked before anything is written
    using Step = RecurringCopies::Step;
    const Step step = m_steps[1]->isChecked() ? Step::Weeks : m_steps[2]->isChecked() ? Step::Months : Step::Days;
    if (!endDateBox->isEmpty() && !endDateBox->date().isValid())
        throw DataError(QStringLiteral("'%1' is not a valid date").arg(endDateBox->displayText()));
    const RecurringCopies copies(m_source, timesBox->text(), frequencyBox->text(), step, endDateBox->date());
    if (copies.count() > kAskAbove
        && !Messages::ask(QStringLiteral("Copy a Transaction"),
                          QStringLiteral("This makes %1 entries, the last due %2. Make them?")
                              .arg(copies.count())
                              .arg(Format::date(copies.last())),
                          this))
        return; // nothing written: the numbers can be typed again
    if (copies.count() > 0) {
        QProgressDialog progress(QStringLiteral("Copying the transaction..."), QString(), 0, copies.count(), this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        BusyCursor busy;
        // the copies and the balances they change are kept together or not at all, so that a
        // message saying nothing was saved holds
        try {
            bookData->connection.inOneTransaction([&] {
                copies.make(bookData->connection, m_sourceCode, [&progress](int made) { progress.setValue(made); });
                m_flow.balanceRefresh(Format::storedDate(copies.earliest()));
            });
        } catch (...) {
            bookData->counters.refresh();
            bookData->ledger.refresh();
            throw;
        }
        bookData->counters.refresh();
        bookData->ledger.refresh();
    } else {
        m_flow.balanceRefresh(Format::storedDate(m_source.due));
    }
    accept();
}
