#pragma once
#include "core/DataSource.h"
#include "core/Query.h"
#include "ui/controls/Look.h"

class DBGrid;
class DBLookupComboBox;

// What the search dialogs share: a name is chosen in a lookup list, the result list then shows
// every row of a table whose column contains that name as it is ("%" and "_" are letters like any
// other; ASCII letters match in either case), in the search's order, and a double-click on the
// result list, or Enter or Space on one of its rows, closes the dialog.
class SearchWindow : public FormWindow {
    Q_OBJECT
protected:
    struct Search {
        QString table; // searched with "Select * from <table> where <column> like :pNome escape '\\'"
        QString column;
        QRect listPlace; // the lookup list, captioned "Select a Vendor"
        QRect resultPlace;
        QString order; // the ORDER BY terms of the results; empty: by the column
    };
    SearchWindow(const QString &title, const QPixmap &picture, const QSize &clientSize, QWidget *parent,
                 const QList<FieldDef> &resultFields, const Search &search);
    ~SearchWindow() override;

    // The list has chosen a name; false stops before the search runs.
    virtual bool choosing(const QString &name) = 0;
    // Shows the rows of the table whose column contains the name; the list is then ready for
    // another name.
    virtual void search(const QString &name);
    virtual void resultDoubleClicked(int row) = 0;
    // The value of a result row's column, for the double-click.
    QVariant resultValue(int row, const QString &field) const;

    Query results;
    DataSource resultsSource{results};
    DBLookupComboBox *nameList;
    DBGrid *resultsGrid;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chosen();

    Search m_search;
};
