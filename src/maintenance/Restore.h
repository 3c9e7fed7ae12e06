#pragma once
#include "widgets/Look.h"

class QLineEdit;

// The restore window: Browse for a backup, Restore puts it in the book's place after checking
// that it is one.
class TfmRestore : public FormWindow {
    Q_OBJECT
public:
    explicit TfmRestore(QWidget *parent = nullptr);
    ~TfmRestore() override;

private:
    void browse();
    void restore();

    QLineEdit *backupFile;
};

extern TfmRestore *fmRestore;
