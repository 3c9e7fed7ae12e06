#pragma once
#include "ui/controls/Look.h"

class QComboBox;
class QLineEdit;

// The restore window: a backup chosen by its date among those the places keep and the books
// earlier restores replaced, or Browse for one; Restore puts it in the book's place after checking
// that it is one.
class RestoreWindow : public FormWindow {
    Q_OBJECT
public:
    explicit RestoreWindow(QWidget *parent = nullptr);

private:
    void listBackups();
    void browse();
    void restore();

    QComboBox *backupsList;
    QLineEdit *backupFile;
};
