/*
 * Searches one table for a chosen name and lists the matches in a grid. A choice in nameList goes
 * through chosen(), which asks choosing() first, to search(), which rewrites the query and opens
 * it. Both a double-click and Enter on a result end in resultDoubleClicked(). These handlers run
 * inside guarded(), so a failed data operation is shown rather than thrown into Qt's event loop.
 */
#include "ui/controls/SearchWindow.h"

#include "core/BookData.h"
#include "core/EntryFilter.h"
#include "ui/controls/DBGrid.h"
#include "ui/controls/DBLookupComboBox.h"
#include "ui/controls/EnterAsTab.h"
#include "ui/controls/Guard.h"

#include <QKeyEvent>
#include <QPushButton>

SearchWindow::SearchWindow(const QString &title, const QPixmap &picture, const QSize &clientSize, QWidget *parent,
                           const QList<FieldDef> &resultFields, const Search &search)
    : FormWindow(title, picture, clientSize, parent, FrameStyle{.titlePixels = 24})
    , results(bookData->connection, QStringLiteral("results"), resultFields)
    , m_search(search)
{
    results.sql().add(QStringLiteral("Select * from ") + search.table);
    QWidget *area = body();
    nameList = Look::placed<DBLookupComboBox>(area, "nameList", search.listPlace, QStringLiteral("Select a Vendor"));
    connect(nameList, &DBLookupComboBox::keyChosen, this, [this] { guarded(this, [this] { chosen(); }); });
    resultsGrid = Look::placed<DBGrid>(area, "resultsGrid", search.resultPlace);
    // reached with Tab, so that a result can be chosen (Space) without a mouse
    resultsGrid->setFocusPolicy(Qt::StrongFocus);
    resultsGrid->setAccessibleName(QStringLiteral("Results"));
    connect(resultsGrid, &DBGrid::rowDoubleClicked, this, [this](int row) { guarded(this, [&] { resultDoubleClicked(row); }); });
    // Enter on a result chooses it, as a double-click does
    EnterAsTab::exempt(resultsGrid);
    // The exemption leaves Enter to the grid, and this filter then lets eventFilter() turn it into
    // a choice.
    resultsGrid->installEventFilter(this);
    QPushButton *close = buttons()->addButton(QStringLiteral("closeButton"), QStringLiteral("Close"), QSize(75, 25));
    buttons()->addStretch();
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

SearchWindow::~SearchWindow()
{
    // the grid shows the results' query, a member that goes before the window's children do
    delete resultsGrid;
}

void SearchWindow::chosen()
{
    const QString name = nameList->currentText();
    // choosing() can stop the search by returning false, before the busy cursor appears.
    if (!choosing(name))
        return;
    BusyCursor busy;
    search(name);
}

void SearchWindow::search(const QString &name)
{
    results.close();
    results.sql().clear();
    // Table, column and order are written into the text, with the column as the order when none is
    // given; the name is passed as a parameter. The doubled backslash is a single one in the SQL,
    // the escape character for the pattern.
    results.sql().add(QStringLiteral("Select * from %1 where %2 like :pNome escape '\\' order By %3")
                          .arg(m_search.table, m_search.column, m_search.order.isEmpty() ? m_search.column : m_search.order));
    results.param(QStringLiteral("pNome")).setAsString(EntryFilter::likeContaining(name));
    results.open();
    nameList->setKeyValue(QVariant()); // ready for another name
    nameList->setFocus();
}

bool SearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == resultsGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Without a current result the key goes on to the base class; with one, returning true
        // ends its handling here.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && resultsGrid->currentIndex().isValid()) {
            const int row = resultsGrid->currentIndex().row();
            guarded(this, [&] { resultDoubleClicked(row); });
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

QVariant SearchWindow::resultValue(int row, const QString &field) const
{
    // The value is read by row number, so the row need not be the current one.
    return results.valueAt(row, results.field(field)->index());
}
