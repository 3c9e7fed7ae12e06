/*
 * Lets the user pick a place and writes a backup of the open book there. The constructor lists the
 * book's folder and the writable volumes, keeping each folder path as the item's data; backUp
 * turns the chosen path into a target file and hands the copying to BookCopy. The outcome goes
 * both to a message and to the status label. The Close button also records a level in the
 * parameters table before the window closes.
 */
#include "maintenance/Backup.h"

#include "data/Base.h"
#include "data/DataError.h"
#include "maintenance/BookCopy.h"
#include "widgets/Guard.h"
#include "widgets/Messages.h"
#include "widgets/Pictures.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>

TfmBackup *fmBackup = nullptr;

TfmBackup::TfmBackup(QWidget *parent)
    : FormWindow(QStringLiteral("Database Backup"), Pictures::picture(Pictures::Logo), QSize(430, 240), parent,
                 FrameStyle{.titlePixels = 24})
{
    setObjectName(QStringLiteral("fmBackup"));
    fmBackup = this;
    QWidget *area = body();
    placesList = Look::placed<QComboBox>(area, "placesList", QRect(20, 30, 390, 24),
                                             QStringLiteral("Select location to save backup file"));
    const QString bookFolder = QFileInfo(dm->BancoDados.Database()).absolutePath();
    placesList->addItem(QStringLiteral("The book's folder (%1)").arg(bookFolder), bookFolder);
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // The book's folder is already the first item, so a volume mounted exactly there is not
        // listed twice.
        if (!volume.isValid() || !volume.isReady() || volume.isReadOnly() || volume.rootPath() == bookFolder)
            continue;
        // only a place a backup can be written to: not the system's own volumes, not one this
        // user may not write
        const QString root = volume.rootPath();
        // The tests are on the start of the path, so mounts below these folders, such as
        // /boot/efi, are left out too.
        if (root == QLatin1String("/") || root.startsWith(QLatin1String("/boot")) || root.startsWith(QLatin1String("/proc"))
            || root.startsWith(QLatin1String("/sys")) || root.startsWith(QLatin1String("/dev"))
            || !QFileInfo(root).isWritable())
            continue;
        // A volume without a label of its own shows its path as its display name; the last folder
        // of the path is then used, so /media/usb is listed as "usb (/media/usb)".
        const QString name = volume.displayName() == volume.rootPath() ? QFileInfo(volume.rootPath()).fileName()
                                                                        : volume.displayName();
        placesList->addItem(QStringLiteral("%1 (%2)").arg(name.isEmpty() ? volume.rootPath() : name, volume.rootPath()),
                                volume.rootPath());
    }
    statusLabel = new QLabel(area);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setFont(Look::labelFont());
    statusLabel->setWordWrap(true);
    statusLabel->setGeometry(20, 66, 390, 50);

    backupProgress = new QProgressBar(buttons());
    backupProgress->setObjectName(QStringLiteral("backupProgress"));
    backupProgress->setMaximumWidth(150);
    backupProgress->hide();
    QPushButton *backUpButton = buttons()->addButton(QStringLiteral("backUpButton"), QStringLiteral("Back Up"), QSize(75, 25));
    QPushButton *close = buttons()->addButton(QStringLiteral("closeButton"), QStringLiteral("Close"), QSize(75, 25));
    buttons()->addStretch();
    connect(backUpButton, &QPushButton::clicked, this, &TfmBackup::backUp);
    connect(close, &QPushButton::clicked, this, [this] { guarded(this, [this] { close11(); }); });
    // The status line tells of the place last backed up to, so it is emptied when another place is
    // chosen.
    connect(placesList, &QComboBox::currentIndexChanged, statusLabel, &QLabel::clear);
}

TfmBackup::~TfmBackup()
{
    fmBackup = nullptr;
}

QStringList TfmBackup::places() const
{
    QStringList folders;
    for (int i = 0; i < placesList->count(); ++i)
        folders << placesList->itemData(i).toString();
    return folders;
}

// Catches DataError itself, so the button is connected without guarded. The progress bar is hidden
// on both ways out, before the message appears.
void TfmBackup::backUp()
{
    const QString bookFolder = QFileInfo(dm->BancoDados.Database()).absolutePath();
    const QString target = BookCopy::backupFileOf(placesList->currentData().toString(), bookFolder);
    backupProgress->setValue(0);
    backupProgress->show();
    try {
        // The busy cursor lives only inside the try block, so it is gone before either message is
        // shown.
        BusyCursor busy;
        BookCopy::backup(*dm, target, [this](int done, int all) {
            // A QProgressBar whose minimum and maximum are both 0 shows an endless busy bar, so
            // the maximum is kept at 1 or more.
            backupProgress->setMaximum(std::max(all, 1));
            backupProgress->setValue(done);
            // The copy runs within this click, with no return to the event loop between steps;
            // repaint draws the bar at once.
            backupProgress->repaint();
        });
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

// With the parameters table closed or the book read-only nothing is written and the window just
// closes. If the edit or the post throws, accept is not reached and the window stays open.
void TfmBackup::close11()
{
    // no level: the backup reminder stays silent until the next login
    if (dm->tbParametros.Active() && !dm->BancoDados.ReadOnly()) {
        dm->tbParametros.Edit();
        dm->tbParametrosPar_LogLevel->SetAsString(QStringLiteral("11"));
        dm->tbParametros.Post();
    }
    accept();
}
