#pragma once
#include "reports/engine/Report.h"

#include <QDialog>

class Dataset;

class QLabel;
class QPrinter;
class QScrollArea;

// A report's pages on the screen, maximised at page width: page by page, zoom, Print (the
// system's print dialog) and Save as PDF. A page is painted when it is shown, not before.
class TfmPreview : public QDialog {
    Q_OBJECT
public:
    TfmPreview(const QList<Report::Page> &pages, const QString &title, QWidget *parent = nullptr);

    int pageIndex() const { return m_page; }
    double shownDpi() const { return m_dpi; }
    void showPage(int index);
    void savePdf();
    void saveCsv();
    void print();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintPage();

    QList<Report::Page> m_pages;
    int m_page = 0;
    bool m_pageWidth = true;
    double m_dpi = 96; // the size the page is shown at
    QScrollArea *m_area;
    QLabel *m_sheet;
    QLabel *m_where;
};

namespace Report {
// A run laid out with its progress shown (a long report takes a moment to count its pages).
QList<Page> runShowingProgress(Layout &layout, Dataset &rows, QWidget *parent);
// A run shown in the preview, modally; returns when the preview closes.
void preview(const QList<Page> &pages, const QString &title, QWidget *parent);
// The indexes of the pages a print dialog chose, of count pages with the current one shown: all,
// a range from its first page, or the current one; last first when it asks for reverse order.
QList<int> pagesChosen(const QPrinter &printer, int count, int current);
// The pages of those indexes, in that order, on the printer's paper; false when it fails.
bool print(const QList<Page> &pages, QPrinter &printer, const QList<int> &which);
// Every page straight to the default printer; false when there is none or it fails.
bool printToDefault(const QList<Page> &pages);
}
