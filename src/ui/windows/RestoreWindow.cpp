#include "ui/windows/RestoreWindow.h"

#include "core/BookData.h"
#include "core/DataError.h"
#include "core/Format.h"
#include "core/BookCopy.h"
#include "ui/controls/Guard.h"
#include "ui/controls/Messages.h"
#include "print/Pictures.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
// When a backup was made, to the second: backups of one minute are told apart.
QString madeText(const QDateTime &made)
{
    return Format::date(made.date()) + QLatin1Char(' ') + made.toString(QStringLiteral("hh:mm:ss"));
}
}

RestoreWindow::RestoreWindow(QWidget *parent)
    : FormWindow(QStringLiteral("Database Restore"), Pictures::picture(Pictures::Logo), QSize(430, 240), parent,
                 FrameStyle{.titlePixels = 24})
{
    setObjectName(QStringLiteral("restoreWindow"));
    QWidget *area = body();
    auto *browseButton = Look::placed<QPushButton>(area, "browseButton", QRect(20, 30, 90, 25), QStringLiteral("File "));
    browseButton->setText(QStringLiteral("Browse"));
    // the backups the places hold, newest first; Browse finds any other
    backupsList = Look::placed<QComboBox>(area, "backupsList", QRect(120, 30, 290, 24));
    backupsList->setAccessibleName(QStringLiteral("Backups found"));
    listBackups();
    connect(backupsList, &QComboBox::currentIndexChanged, this, [this] {
        const QString file = backupsList->currentData().toString();
        backupFile->setText(file);
        backupFile->setVisible(!file.isEmpty());
    });
    backupFile = Look::placed<QLineEdit>(area, "backupFile", QRect(20, 66, 390, 24));
    backupFile->setReadOnly(true);
    backupFile->setAccessibleName(QStringLiteral("Backup file"));
    backupFile->hide();
    QPushButton *restoreButton = buttons()->addButton(QStringLiteral("restoreButton"), QStringLiteral("Restore"), QSize(75, 25));
    QPushButton *close = buttons()->addButton(QStringLiteral("closeButton"), QStringLiteral("Close"), QSize(75, 25));
    buttons()->addStretch();
    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });
    connect(restoreButton, &QPushButton::clicked, this, [this] { restore(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void RestoreWindow::listBackups()
{
    const QSignalBlocker quiet(backupsList);
    backupsList->clear();
    backupsList->addItem(QStringLiteral("Backups found: choose one by its date"), QString());
    QStringList folders;
    const QString bookFolder = QFileInfo(bookData->connection.path()).absolutePath();
    // a write-protected drive is a place to restore from
    for (const auto &place : BookCopy::places(bookFolder, BookCopy::Places::Readable))
        folders << place.second;
    for (const BookCopy::Backup &found : BookCopy::backupsAt(folders, bookFolder)) {
        const QString what = found.replacedBook ? QStringLiteral("  the book a restore replaced") : QString();
        backupsList->addItem(QStringLiteral("%1%2  (%3)").arg(madeText(found.made), what, QDir::toNativeSeparators(found.file)),
                             found.file);
    }
    backupsList->setEnabled(backupsList->count() > 1);
}

void RestoreWindow::browse()
{
    const QString file = Messages::chooseFile(QStringLiteral("Restore Database"), QStringLiteral("Backup files (*.bkk)"), this);
    if (file.isEmpty())
        return;
    // The change back to row 0 would otherwise run the constructor's handler, which empties and
    // hides the file line. With the list at row 0, picking the earlier backup again is a change
    // and fills the line once more.
    const QSignalBlocker quiet(backupsList);
    backupsList->setCurrentIndex(0); // the list no longer shows the file chosen
    backupFile->setText(file);
    backupFile->show();
}

void RestoreWindow::restore()
{
    if (backupFile->text().isEmpty()) {
        Messages::inform(QStringLiteral("Please click Browse button to select a Backup file to be restored.\r"
                                        "Backup files must have a .bkk extension."),
                         this);
        findChild<QPushButton *>(QStringLiteral("browseButton"))->setFocus();
        return;
    }
    BusyCursor busy;
    try {
        // no question whose Yes would be refused; a book only read for the code it holds is
        // replaced, as the way back to a sound book
        bookData->connection.checkFileWritable();
        BookCopy::check(backupFile->text()); // a file that is no backup is refused, saying why
    } catch (const DataError &e) {
        Messages::inform(e.message(), this);
        return;
    }
    // the whole book is replaced: the user sees what comes in against what goes
    const QString file = backupFile->text();
    const auto described = [](const BookCopy::Contents &c) {
        const QString entries = c.entries == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(c.entries);
        return c.latest.isValid() ? QStringLiteral("%1, the latest due %2").arg(entries, Format::date(c.latest)) : entries;
    };
    const QString question =
        QStringLiteral("Replace the book with the backup of %1?\n%2\n\nThe backup holds %3.\n"
                       "The book now holds %4.\n\nThe book as it is now is kept beside it as "
                       "tillbook-before-restore-<date>-<time>.db, listed here with the backups.")
            .arg(madeText(QFileInfo(file).lastModified()), QDir::toNativeSeparators(file), described(BookCopy::contentsOf(file)),
                 described(BookCopy::contentsOf(bookData->connection.path())));
    if (!Messages::ask(QStringLiteral("Restore Database"), question, this))
        return;
    try {
        BookCopy::restore(*bookData, file);
    } catch (const DataError &e) {
        // the book is as it was, and open
        Messages::inform(QStringLiteral("Error. Please try again!\n\n") + e.message(), this);
        return;
    }
    Messages::inform(QStringLiteral("Restore Finished Successfully!"), this);
    listBackups(); // the book just kept among them
    backupFile->clear();
    backupFile->hide();
}
