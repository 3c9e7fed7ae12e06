/*
 * Lists the deletions held in the bin and, beneath them, the entries of the current one, and
 * returns a chosen deletion to the ledger. Each upper line carries its deletion's id, which
 * chosenDeletion reads for both showEntries and putBack. Moving to another line refills the lower
 * list. Putting one back changes the database in a single transaction, then refreshes the ledger
 * and rebuilds both lists.
 */
#include "ui/windows/DeletedEntriesWindow.h"

#include "core/BookData.h"
#include "core/EntryBin.h"
#include "core/Format.h"
#include "core/Money.h"
#include "core/RunningBalance.h"
#include "ui/controls/EnterAsTab.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {
QTreeWidget *listIn(QWidget *area, const char *name, const QRect &place, const QString &caption, const QStringList &columns)
{
    auto *list = Look::placed<QTreeWidget>(area, name, place, caption);
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setIndentation(0);
    list->setUniformRowHeights(true);
    // The ampersand that marks the shortcut letter is taken out of the spoken name: "Its E&ntries"
    // becomes "Its Entries".
    list->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return list;
}

// An amount that Money cannot read is shown as it was stored, so the line does not hide it.
QString amountText(const QVariant &stored)
{
    const std::optional<Money> amount = Money::fromStored(stored);
    return amount ? amount->text() : stored.toString();
}
}

DeletedEntriesWindow::DeletedEntriesWindow(QWidget *parent)
    : FormWindow(QStringLiteral("Deleted Entries"), Pictures::picture(Pictures::Logo), QSize(640, 470), parent,
                 FrameStyle{.titlePixels = 24})
{
    setObjectName(QStringLiteral("deletedEntriesWindow"));
    QWidget *area = body();
    deletionList = listIn(area, "deletionList", QRect(12, 26, 616, 160), QStringLiteral("&Deletions"),
                          {QStringLiteral("Deleted On"), QStringLiteral("What"), QStringLiteral("Entries")});
    deletionList->setColumnWidth(0, 130);
    // The middle column takes what the fixed ones leave: of 616 pixels, 130 and 60 are set, so
    // about 426 remain, less the frame and any scroll bar.
    deletionList->header()->setStretchLastSection(false);
    deletionList->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    deletionList->setColumnWidth(2, 60);
    entryList = listIn(area, "entryList", QRect(12, 216, 616, 130), QStringLiteral("Its E&ntries"),
                       {QStringLiteral("Date"), QStringLiteral("Vendor"), QStringLiteral("Account"), QStringLiteral("Amount")});
    entryList->setColumnWidth(0, 90);
    entryList->header()->setStretchLastSection(false);
    entryList->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    entryList->setColumnWidth(2, 160);
    entryList->setColumnWidth(3, 110);
    entryList->setFocusPolicy(Qt::ClickFocus); // the keyboard works on the deletions

    putBackButton = buttons()->addButton(QStringLiteral("putBackButton"), QStringLiteral("Put Back"), QSize(75, 25));
    QPushButton *close = buttons()->addButton(QStringLiteral("closeButton"), QStringLiteral("Close"), QSize(75, 25));
    buttons()->addStretch();
    connect(putBackButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { putBack(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Enter on a deletion puts it back
    EnterAsTab::exempt(deletionList);
    connect(deletionList, &QTreeWidget::itemActivated, this, [this] { guarded(this, [this] { putBack(); }); });
    connect(deletionList, &QTreeWidget::currentItemChanged, this, [this] { guarded(this, [this] { showEntries(); }); });

    // The first filling comes after both lists and the button are made, because listDeletions and
    // showEntries use all three.
    guarded(this, [this] { listDeletions(); });
    deletionList->setFocus();
}

void DeletedEntriesWindow::listDeletions()
{
    deletionList->clear();
    for (const EntryBin::Deletion &deletion : EntryBin::deletions(bookData->connection)) {
        const QDateTime on = deletion.deletedOn.toLocalTime();
        auto *line = new QTreeWidgetItem(deletionList, {Format::date(on.date()) + on.toString(QStringLiteral(" hh:mm")),
                                                        deletion.what, QString::number(deletion.entries)});
        // The id sits in column 0 under UserRole; chosenDeletion must read the same place.
        line->setData(0, Qt::UserRole, deletion.id);
        line->setToolTip(1, deletion.what); // a long one is cut in its column
        line->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    // In an empty bin topLevelItem(0) is null, which leaves no current line.
    deletionList->setCurrentItem(deletionList->topLevelItem(0));
    putBackButton->setEnabled(deletionList->topLevelItemCount() > 0);
    // Called outright as well, so that the lower list is right even when the bin is empty and
    // there is no line to choose.
    showEntries();
}

void DeletedEntriesWindow::showEntries()
{
    entryList->clear();
    // An id of 0 stands for no choice and leaves the list empty.
    if (const qint64 deletion = chosenDeletion())
        for (const EntryBin::Entry &entry : EntryBin::entriesOf(bookData->connection, deletion)) {
            auto *line = new QTreeWidgetItem(entryList, {Format::date(Format::parseStoredDate(entry.due)), entry.vendor,
                                                         entry.account, amountText(entry.amount)});
            line->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        }
}

qint64 DeletedEntriesWindow::chosenDeletion() const
{
    const QTreeWidgetItem *line = deletionList->currentItem();
    return line ? line->data(0, Qt::UserRole).toLongLong() : 0;
}

void DeletedEntriesWindow::putBack()
{
    const qint64 deletion = chosenDeletion();
    // Enter or the button may arrive with no current line, and then nothing is done.
    if (!deletion)
        return;
    // The text and the count are taken first: listDeletions destroys this line, and the count is
    // asked for while the deletion is still in the bin.
    const QString what = deletionList->currentItem()->text(1);
    const int entries = EntryBin::codesOf(bookData->connection, deletion).size();
    // In the transaction EntryBin::putBack runs first, as the argument, and its result tells
    // recomputeFrom where to start. An exception from either skips the refresh and the message
    // below.
    Connection &db = bookData->connection;
    // the entries and the balances they change come back together or not at all
    db.inOneTransaction([&] { RunningBalance(bookData->ledger).recomputeFrom(EntryBin::putBack(db, deletion)); });
    bookData->ledger.refresh(); // the ledger shows them again
    // Rebuilt before the message opens, so the list behind it no longer offers the old state.
    listDeletions();
    Messages::inform(entries == 1 ? QStringLiteral("%1 is back in the ledger.").arg(what)
                                  : QStringLiteral("%1: its %2 entries are back in the ledger.").arg(what).arg(entries),
                     this);
}
