#pragma once
#include "print/Painter.h"

#include <QDate>
#include <QDialog>
#include <QMap>
#include <functional>
#include <memory>

class Query;

class QLabel;
class QPrinter;
class QProgressDialog;
class QScrollArea;
class QTimer;

// A report's pages on the screen, maximised at page width: page by page, zoom, Print (the
// system's print dialog), Save as PDF and as CSV, which offer a file name and say where they
// saved. A page is painted when it is shown, not before. A long report is laid out in the
// background to count its pages, and only the pages near the one shown are kept: a page further
// away is laid out again when it is shown, and printing or saving lays the report out again as
// it writes it.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(const QList<Report::Page> &pages, const QString &title, QWidget *parent = nullptr);
    // A long report's pages as they are laid out: the first at once, the others in the background.
    ReportPreview(std::unique_ptr<Report::Pagination> pagination, const QString &title, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Every page laid out, with progress and Cancel on a long report; false when cancelled.
    bool layOutAll();
    bool laidOut() const;
    int pageCount() const; // laid out so far
    int pagesKept() const { return int(m_kept.size()); }

    int pageIndex() const { return m_page; }
    double shownDpi() const { return m_dpi; }
    void showPage(int index);
    void savePdf();
    void saveCsv();
    void print();
    // The name Save offers, without its ending ("Cash Flow 01-01-2027 to 03-31-2027"); until it is
    // set, the title's and today's date.
    void setFileName(const QString &name) { m_fileName = name; }
    // A report that writes a CSV of its own (a wide table), in the place of its pages' rows.
    void setCsv(std::function<QString()> csv) { m_csv = std::move(csv); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintPage();
    void layOutFor(int milliseconds);
    void sayWhere();
    // The page of that index, laid out again when it is no longer kept.
    const Report::Page &page(int index);
    void keep(int index, Report::Page page);
    // Each page chosen, in the order given, as it is laid out again.
    Report::NextPage pages(const QList<int> &which);
    // The same, the progress dialog counting them.
    Report::NextPage pagesShowingProgress(const QList<int> &which, QProgressDialog &progress);
    QList<int> everyPage() const;
    // Asks for the file (the name offered, with its ending), writes it and says where.
    void saveAs(const QString &caption, const QString &ending, const std::function<bool(const QString &, QString *)> &write);

    QList<Report::Page> m_pages;                      // a report given whole
    std::unique_ptr<Report::Pagination> m_pagination; // or laid out as it is wanted
    QMap<int, Report::Page> m_kept;                   // its pages near the one shown
    QTimer *m_layingOut = nullptr;
    int m_page = 0;
    bool m_pageWidth = true;
    double m_dpi = 96; // the size the page is shown at
    QScrollArea *m_area;
    QLabel *m_sheet;
    QLabel *m_where;
    QString m_fileName;
    std::function<QString()> m_csv;
};

namespace Report {
// The name a report of a range is saved as: its title and the range ("Cash Flow 01-01-2027 to
// 03-31-2027"), the dates as a file name may hold them.
QString fileName(const QString &title, const QDate &from, const QDate &to);
// A run over a report's own query shown in the preview, modally, as it is laid out; returns when
// the preview closes, the query closed and the memory of its rows and pages given back. fileName
// as ReportPreview::setFileName.
void preview(std::unique_ptr<Pagination> pagination, Query &rows, const QString &title, QWidget *parent,
             const QString &fileName = {});
void preview(const QList<Page> &pages, const QString &title, QWidget *parent, const QString &fileName = {});
// The indexes of the pages a print dialog chose, of count pages with the current one shown: all,
// a range from its first page, or the current one; last first when it asks for reverse order.
QList<int> pagesChosen(const QPrinter &printer, int count, int current);
// The pages of those indexes, in that order, on the printer's paper; false when it fails.
bool print(const QList<Page> &pages, QPrinter &printer, const QList<int> &which);
// Every page straight to the default printer; false when there is none or it fails.
bool printToDefault(const QList<Page> &pages);
}
