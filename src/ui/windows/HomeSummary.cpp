/*
 * Shows the balance, the month's totals and the entries that are due, and lets the user open
 * entries or mark them paid. refresh reads a DueSummary from the ledger and rebuilds the labels
 * and trees, but skips the work when neither the database's write stamp nor the day has changed.
 * Entry lines carry their ledger code as item data, and the selection, opening and paying methods
 * work from those codes. Opening is left to the receiver of entryChosen, while markPaid hands the
 * codes to MarkPaidDialog and then refreshes.
 */
#include "ui/windows/HomeSummary.h"

#include "core/BookData.h"
#include "core/Clock.h"
#include "core/DueSummary.h"
#include "core/Format.h"
#include "ui/controls/EnterAsTab.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Look.h"
#include "ui/windows/MarkPaidDialog.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Set on entry lines only. Headings and "and N more" lines lack it and read as 0, which the
// methods below take as no entry.
constexpr int kCode = Qt::UserRole;
constexpr int kFirstListed = Qt::UserRole + 1; // on a list's "and N more" line: its first entry's code

// With the side "to pay" and a count of 3 this gives "to pay 3 (...)", with the total in the
// brackets.
QString sideText(const char *side, qint64 count, const Money &total)
{
    return QStringLiteral("%1 %2 (%3)").arg(QLatin1String(side)).arg(count).arg(total.text());
}
}

HomeSummary::HomeSummary(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("homeSummary"));
    setAccessibleName(QStringLiteral("Where the money stands"));
    // black on white: the program's gradient behind it would leave small type hard to read
    setAutoFillBackground(true);
    QPalette paper = palette();
    paper.setColor(QPalette::Window, Qt::white);
    paper.setColor(QPalette::WindowText, Qt::black);
    setPalette(paper);
    setFrameShape(QFrame::StyledPanel);

    balanceLabel = new QLabel(this);
    balanceLabel->setObjectName(QStringLiteral("balanceLabel"));
    balanceLabel->setFont(Look::labelFont());
    // a line an account, as a statement lists them: no header, no frame
    moneyAccountTree = new QTreeWidget(this);
    moneyAccountTree->setObjectName(QStringLiteral("moneyAccountTree"));
    moneyAccountTree->setAccessibleName(QStringLiteral("Balance of each money account"));
    moneyAccountTree->setColumnCount(3);
    moneyAccountTree->setHeaderHidden(true);
    moneyAccountTree->setRootIsDecorated(false);
    moneyAccountTree->setIndentation(0);
    moneyAccountTree->setUniformRowHeights(true);
    moneyAccountTree->setFrameShape(QFrame::NoFrame);
    moneyAccountTree->setSelectionMode(QAbstractItemView::NoSelection);
    // Tab reaches it, so that the keys scroll to an account below the lines shown
    moneyAccountTree->setFocusPolicy(Qt::TabFocus);
    // the balance under the amounts of the lists below, the number whole beside it; a long name
    // is what gives way
    moneyAccountTree->header()->setStretchLastSection(false);
    moneyAccountTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    moneyAccountTree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    moneyAccountTree->setColumnWidth(2, 120);
    moneyAccountTree->hide();
    monthLabel = new QLabel(this);
    monthLabel->setObjectName(QStringLiteral("monthLabel"));
    dueTree = new QTreeWidget(this);
    dueTree->setObjectName(QStringLiteral("dueTree"));
    dueTree->setAccessibleName(QStringLiteral("Overdue and due soon"));
    dueTree->setHeaderLabels(
        {QStringLiteral("Due Date"), QStringLiteral("Vendor"), QStringLiteral("Account"), QStringLiteral("Amount")});
    dueTree->setRootIsDecorated(false);
    dueTree->setIndentation(0);
    dueTree->setUniformRowHeights(true);
    dueTree->header()->setStretchLastSection(false);
    dueTree->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    dueTree->setColumnWidth(0, 90);
    dueTree->setColumnWidth(2, 120);
    dueTree->setColumnWidth(3, 100);
    // The filter sees key presses before the tree does, which is how eventFilter can act on Enter.
    dueTree->installEventFilter(this);
    dueTree->setSelectionMode(QAbstractItemView::ExtendedSelection); // Mark Paid of several at once
    EnterAsTab::exempt(dueTree);                                     // Enter opens the line's entry
    markPaidButton = new QPushButton(QStringLiteral("Mar&k Paid"), this);
    markPaidButton->setObjectName(QStringLiteral("markPaidButton"));
    markPaidButton->setEnabled(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    column->addWidget(balanceLabel);
    column->addWidget(moneyAccountTree);
    column->addWidget(monthLabel);
    // The stretch of 1 gives spare height to the due list; the other widgets have none.
    column->addWidget(dueTree, 1);
    column->addWidget(markPaidButton, 0, Qt::AlignRight);

    // Double-clicking a heading gives 0, so nothing is emitted and the tree just folds or unfolds
    // it.
    connect(dueTree, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (const qint64 code = entryToOpen())
            emit entryChosen(code);
    });
    connect(dueTree, &QTreeWidget::itemSelectionChanged, this, [this] { markPaidButton->setEnabled(!chosenCodes().isEmpty()); });
    connect(markPaidButton, &QPushButton::clicked, this, &HomeSummary::markPaid);
}

void HomeSummary::refresh()
{
    // Returning before the stamp is recorded means that the first call with an open ledger still
    // does the full read.
    if (!bookData || !bookData->ledger.isActive())
        return;
    // Taken before the summary is read: a write that comes in between makes the next stamp differ,
    // and the next call reads again. The day is compared too, because entries become overdue at
    // midnight without any write.
    const Connection::WriteStamp stamp = bookData->connection.writeStamp();
    const QDate today = Clock::today();
    if (stamp == m_readAt && today == m_readOn)
        return;
    const DueSummary summary = DueSummary::of(bookData->ledger, today);
    // Recorded only once the summary has been read, so a read that throws is tried again at the
    // next call.
    m_readAt = stamp;
    m_readOn = today;

    showBalances(summary);
    monthLabel->setText(QStringLiteral("This month: in %1, out %2      Last month: in %3, out %4")
                            .arg(summary.inThisMonth.text(), summary.outThisMonth.text(), summary.inLastMonth.text(),
                                 summary.outLastMonth.text()));
    // Remembered before clear() destroys the items. The loop makes the line with the same code
    // current again; if that entry has left the lists, no line is restored. Only the current line
    // is carried over, not a wider selection.
    const qint64 current = currentCode();
    dueTree->clear();
    for (const DueList &list : summary.lists) {
        QString title = QStringLiteral("%1: %2, %3")
                            .arg(list.title, sideText("to pay", list.payCount, list.payTotal),
                                 sideText("to receive", list.receiveCount, list.receiveTotal));
        // These entries are in neither total, so the heading counts them separately.
        if (list.noAmountCount > 0)
            title += QStringLiteral(", %1 whose amount cannot be read").arg(list.noAmountCount);
        auto *heading = new QTreeWidgetItem(dueTree, {title});
        // Spanning is a setting of the view, so it is made once the item is in the tree.
        heading->setFirstColumnSpanned(true);
        QFont bold = heading->font(0);
        bold.setBold(true);
        heading->setFont(0, bold);
        // The order here decides which entry becomes the heading's first child, used below for the
        // "more" line.
        for (const QList<DueEntry> *side : {&list.toPay, &list.toReceive, &list.noAmount})
            for (const DueEntry &e : *side) {
                auto *line = new QTreeWidgetItem(heading, {Format::date(e.due), e.vendor, e.account, e.amountText()});
                line->setData(0, kCode, e.code);
                line->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
                if (e.code == current)
                    dueTree->setCurrentItem(line);
            }
        // With 25 entries in a list and 20 of them shown, the line reads "and 5 more: see the
        // ledger".
        const qint64 more = list.count() - list.shownCount();
        if (more > 0) {
            auto *moreLine = new QTreeWidgetItem(heading, {QStringLiteral("and %1 more: see the ledger").arg(more)});
            moreLine->setFirstColumnSpanned(true);
            // The code goes under its own role, so that opening the line leads to the first listed
            // entry while Mark Paid passes it over. If no entry is shown, child(0) is this very
            // line, which has no code, and entryToOpen then gives 0.
            moreLine->setData(0, kFirstListed, heading->child(0)->data(0, kCode));
        }
    }
    dueTree->expandAll();
    // Worked out again from the rebuilt tree, where lines chosen before may be gone.
    markPaidButton->setEnabled(!chosenCodes().isEmpty());
}

void HomeSummary::showBalances(const DueSummary &summary)
{
    // one account: its balance is the balance, said once
    const bool several = summary.accounts.size() > 1;
    // "no entry yet" needs both a balance that is not set and a total of zero; a total other than
    // zero is shown in either case.
    const QString total = summary.balance || !summary.total.isZero() ? summary.total.text() : QStringLiteral("no entry yet");
    balanceLabel->setText(several
                              ? QStringLiteral("Balance on %1, all money accounts: %2").arg(Format::date(summary.today), total)
                              : QStringLiteral("Balance on %1: %2").arg(Format::date(summary.today), total));
    // Emptied and hidden before the early return, so lines from a time with several accounts do
    // not linger.
    moneyAccountTree->clear();
    moneyAccountTree->setVisible(several);
    if (!several)
        return;
    for (const MoneyAccountBalance &b : summary.accounts) {
        auto *line = new QTreeWidgetItem(moneyAccountTree, {b.account.name, b.account.number, b.balance.text()});
        line->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        line->setToolTip(0, b.account.name); // the whole name where it is cut
    }
    // as tall as its lines, up to five of them; more scroll
    constexpr int kLines = 5;
    // Three accounts give a height of three lines and eight give five. Row 0 can stand for the
    // rest because the row heights are uniform, and it exists because at least two accounts reach
    // this point.
    const int lines = std::min<int>(int(summary.accounts.size()), kLines);
    moneyAccountTree->setFixedHeight(lines * moneyAccountTree->sizeHintForRow(0) + 2 * moneyAccountTree->frameWidth());
}

bool HomeSummary::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dueTree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is consumed only when there is an entry to open; on a heading the key goes on to
        // the tree.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && entryToOpen()) {
            emit entryChosen(entryToOpen());
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

qint64 HomeSummary::currentCode() const
{
    const QTreeWidgetItem *item = dueTree->currentItem();
    // 0 covers no current line, a heading and a "more" line alike.
    return item ? item->data(0, kCode).toLongLong() : 0;
}

QList<const QTreeWidgetItem *> HomeSummary::chosenLines() const
{
    QList<const QTreeWidgetItem *> lines;
    // Extended selection can take in headings and "more" lines, which are dropped here so that
    // they are never marked paid.
    for (const QTreeWidgetItem *item : dueTree->selectedItems())
        if (item->data(0, kCode).toLongLong())
            lines << item;
    return lines;
}

QList<qint64> HomeSummary::chosenCodes() const
{
    QList<qint64> codes;
    for (const QTreeWidgetItem *line : chosenLines())
        codes << line->data(0, kCode).toLongLong();
    return codes;
}

qint64 HomeSummary::entryToOpen() const
{
    const QTreeWidgetItem *item = dueTree->currentItem();
    // Only a "more" line has kFirstListed; for other lines the result is the line's own code, or
    // 0.
    return item && item->data(0, kFirstListed).isValid() ? item->data(0, kFirstListed).toLongLong() : currentCode();
}

void HomeSummary::markPaid()
{
    const QList<qint64> codes = chosenCodes();
    if (codes.isEmpty())
        return;
    // a heading chosen with the entry names none: the entry's own line does
    const QTreeWidgetItem *item = chosenLines().constFirst();
    // The texts come from the columns of the due list: 1 is the vendor, 0 the date and 3 the
    // amount. Reordering those columns changes this sentence.
    const QString which = codes.size() > 1
                              ? Format::entries(codes.size())
                              : QStringLiteral("the entry of %1 due %2, %3,").arg(item->text(1), item->text(0), item->text(3));
    // The refresh follows whether or not anything was paid; with no write in between it returns at
    // once. It may destroy the tree's lines, so item must not be used after it.
    guarded(this, [&] { MarkPaidDialog::markPaid(codes, which, this); });
    refresh();
}
