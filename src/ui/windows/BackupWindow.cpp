/*
 * Saves a copy of the open book to a chosen place and sets how many backups are kept there. The
 * constructor fills the list of places, each item carrying its folder as data, and backUp turns
 * the current folder into a target file, asks through dropConfirmed if needed, and hands the
 * copying to BookCopy. A DataError ends the attempt with a message and leaves the window open for
 * another try. Close goes through close11, which writes to the company record before the window
 * ends.
 */
#include "ui/windows/BackupWindow.h"

#include "core/BookData.h"
#include "core/DataError.h"
#include "core/BookCopy.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

BackupWindow::BackupWindow(QWidget *parent)
    : FormWindow(QStringLiteral("Database Backup"), Pictures::picture(Pictures::Logo), QSize(430, 270), parent,
                 FrameStyle{.titlePixels = 24})
{
    setObjectName(QStringLiteral("backupWindow"));
    QWidget *area = body();
    placesList = Look::placed<QComboBox>(area, "placesList", QRect(20, 30, 390, 24),
                                         QStringLiteral("Select location to save backup file"));
    const QString bookFolder = QFileInfo(bookData->connection.path()).absolutePath();
    for (const auto &[name, folder] : BookCopy::places(bookFolder))
        placesList->addItem(name, folder);
    statusLabel = new QLabel(area);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setFont(Look::labelFont());
    statusLabel->setWordWrap(true);
    statusLabel->setGeometry(20, 66, 390, 50);
    keptBox = Look::placed<QSpinBox>(area, "keptBox", QRect(220, 124, 70, 24));
    keptBox->setRange(1, 999);
    // Set before the signal is connected below, so showing the stored number does not write it
    // back.
    keptBox->setValue(BookCopy::keptBackups(bookFolder));
    auto *keptLabel = new QLabel(QStringLiteral("Backups &kept at each place:"), area);
    keptLabel->setFont(Look::labelFont());
    keptLabel->setBuddy(keptBox);
    keptLabel->setGeometry(20, 124, 195, 24);
    keptBox->setToolTip(QStringLiteral("The latest backup and those before it, each named by its date"));
    // Each change is stored at once, whether or not a backup follows. The folder is captured by
    // value because the local variable is gone when the signal comes.
    connect(keptBox, &QSpinBox::valueChanged, this, [bookFolder](int kept) { BookCopy::setKeptBackups(bookFolder, kept); });

    backupProgress = new QProgressBar(buttons());
    backupProgress->setObjectName(QStringLiteral("backupProgress"));
    backupProgress->setMaximumWidth(150);
    backupProgress->hide();
    QPushButton *backUpButton = buttons()->addButton(QStringLiteral("backUpButton"), QStringLiteral("Back Up"), QSize(75, 25));
    QPushButton *close = buttons()->addButton(QStringLiteral("closeButton"), QStringLiteral("Close"), QSize(75, 25));
    buttons()->addStretch();
    connect(backUpButton, &QPushButton::clicked, this, &BackupWindow::backUp);
    connect(close, &QPushButton::clicked, this, [this] { guarded(this, [this] { close11(); }); });
    // The status line speaks of the last backup and its place, so it is emptied when another place
    // is picked.
    connect(placesList, &QComboBox::currentIndexChanged, statusLabel, &QLabel::clear);
}

QStringList BackupWindow::places() const
{
    QStringList folders;
    for (int i = 0; i < placesList->count(); ++i)
        folders << placesList->itemData(i).toString();
    return folders;
}

// Runs one backup in the window's own thread. The question comes first, so a refusal leaves the
// files, the progress bar and the status line as they were.
void BackupWindow::backUp()
{
    const QString bookFolder = QFileInfo(bookData->connection.path()).absolutePath();
    const QString target = BookCopy::backupFileOf(placesList->currentData().toString(), bookFolder);
    if (!dropConfirmed(target))
        return;
    backupProgress->setValue(0);
    backupProgress->show();
    try {
        // Lives only inside the try block, so it is already destroyed when the failure or success
        // message opens.
        BusyCursor busy;
        BookCopy::backup(
            *bookData, target,
            [this](int done, int all) {
                // A QProgressBar whose minimum and maximum are both 0 shows an endless busy bar;
                // at least 1 keeps it a measured one when there is nothing to count.
                backupProgress->setMaximum(std::max(all, 1));
                backupProgress->setValue(done);
                // Paints at once instead of waiting for the event loop, which does not run between
                // steps while the copy keeps this thread.
                backupProgress->repaint();
            },
            keptBox->value());
    } catch (const DataError &e) {
        backupProgress->hide();
        statusLabel->setText(QStringLiteral("Backup failed: ") + e.message());
        Messages::inform(QStringLiteral("Error. Please try again!\n\n") + e.message(), this);
        return;
    }
    backupProgress->hide();
    Messages::inform(QStringLiteral("Backup Finished Successfully!"), this);
    statusLabel->setText(QStringLiteral("Backup file saved on ") + target);
}

// Asks only from two dropped backups upwards. With 3 kept and 4 to be dropped, the question says
// that only 3 backups are kept, the new one counted, and that the 4 earliest will be deleted. The
// number is read from the box, the same value backUp passes on.
bool BackupWindow::dropConfirmed(const QString &target)
{
    // one backup going for the new one is the usual turn; more means the number kept was lowered
    const int kept = keptBox->value();
    const int dropped = BookCopy::backupsDroppedBy(target, kept);
    if (dropped <= 1)
        return true;
    const QString folder = QDir::toNativeSeparators(QFileInfo(target).absolutePath());
    const QString rule = kept == 1 ? QStringLiteral("Only the new backup is kept at each place")
                                   : QStringLiteral("Only %1 backups are kept at each place, the new one counted").arg(kept);
    // The three texts go into one arg call, so a "%" and digit in the folder's name is not taken
    // for a placeholder.
    return Messages::ask(QStringLiteral("Backup Database"),
                         QStringLiteral("%1: this backup deletes the %2 earliest backups in %3.\n\nBack up and delete them?")
                             .arg(rule, QString::number(dropped), folder),
                         this);
}

// A book that is read-only, or whose company table is not open, is left unwritten and the window
// still closes. If the write throws, accept is not reached and the window stays open.
void BackupWindow::close11()
{
    // no level: the backup reminder stays silent until the next login
    if (bookData->company.isActive() && !bookData->connection.isReadOnly()) {
        bookData->company.edit();
        bookData->company.logLevel->setAsString(QStringLiteral("11"));
        bookData->company.post();
    }
    accept();
}
