#pragma once
#include "ui/controls/Look.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QSpinBox;

// The backup window: a place to save to (the book's own folder first, then every mounted volume
// that can be written), how many backups each place keeps, Back Up, and Close, which marks the level of the last login as "11".
class BackupWindow : public FormWindow {
    Q_OBJECT
public:
    explicit BackupWindow(QWidget *parent = nullptr);

    // The places offered, as the folders they stand for.
    QStringList places() const;

private:
    void backUp();
    // True when the backup to target may go on: asked first when it would delete more than the
    // earliest backup there.
    bool dropConfirmed(const QString &target);
    void close11();

    QComboBox *placesList;
    QLabel *statusLabel;
    QSpinBox *keptBox;
    QProgressBar *backupProgress;
};
