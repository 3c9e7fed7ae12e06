/*
 * Shows a dataset as a table and keeps the view's current row and the dataset's in step. A row
 * picked in the view is sent to the dataset; the dataset's own moves come back through
 * followDataset, with m_following keeping the second from setting off the first again. The
 * delegate looks up the field behind a cell to limit its editor and to shrink wide figures. The
 * navigator knows no grid: it steps the dataset, whose signals a grid listens to. setDataSource
 * has to come before the methods that read the dataset.
 */
#include "ui/controls/DBGrid.h"

#include "core/DataSource.h"
#include "core/Dataset.h"
#include "ui/controls/Guard.h"

#include "ui/controls/TextValidator.h"

#include <QApplication>
#include <algorithm>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QShortcut>
#include <QToolButton>
#include <cmath>

namespace {
// The font in which a text fits into room pixels: the font itself, or a smaller one (in whole
// sizes, the first guess in proportion).
QFont fitted(QFont font, const QString &text, int room)
{
    const bool pixels = font.pixelSize() > 0;
    double size = pixels ? font.pixelSize() : font.pointSizeF();
    // Width does not shrink exactly in step with the size, so the text is measured again each
    // round. At size 10, a text 100 wide in a room of 75 gives floor(7.5), so 7 is tried next.
    // Each round takes off at least 1 until size 1 is reached, where the loop ends even if the
    // text is still too wide.
    for (double width; size > 1 && (width = QFontMetricsF(font).horizontalAdvance(text)) > room;) {
        size = std::max(1.0, std::min(size - 1, std::floor(size * room / width)));
        if (pixels)
            font.setPixelSize(int(size));
        else
            font.setPointSizeF(size);
    }
    return font;
}

// A cell editor that keeps to its field as the bound edit box does; a figure is painted whole.
class FieldDelegate : public QStyledItemDelegate {
public:
    FieldDelegate(DatasetModel &model, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        const Field &field = fieldAt(index);
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && field.kind() == FieldKind::Text) {
            auto *rules = new TextValidator(line);
            rules->setMaxChars(field.size());
            line->setValidator(rules);
        }
        return editor;
    }

protected:
    // A figure is never cut: one wider than its cell is painted in type small enough to fit.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!isNumberKind(fieldAt(index).kind()) || option->text.isEmpty())
            return;
        const QStyle *style = option->widget ? option->widget->style() : QApplication::style();
        // the room the style leaves for the text between the cell's edges
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
        // In a cell 60 wide with a margin of 3, the figure gets 54.
        option->font = fitted(option->font, option->text, option->rect.width() - 2 * margin);
        option->textElideMode = Qt::ElideNone;
    }

private:
    // Grid columns follow the column list, not the order of the dataset's fields, so fieldOf
    // translates. The index must be valid, as nothing here checks it.
    const Field &fieldAt(const QModelIndex &index) const
    {
        return *m_model.dataset().fields()[size_t(m_model.fieldOf(index.column()))];
    }

    DatasetModel &m_model;
};
}

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);
    setAlternatingRowColors(false);
}

void DBGrid::setDataSource(DataSource &source, const QList<DatasetModel::Column> &columns, bool editable)
{
    m_model = new DatasetModel(source.dataset(), columns, this);
    m_model->setEditable(editable);
    // setModel gives the view a new selection model, so the connection to currentRowChanged below
    // has to come after it.
    setModel(m_model);
    setItemDelegate(new FieldDelegate(*m_model, this));
    if (editable)
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    Dataset &dataset = source.dataset();
    connect(&dataset, &Dataset::scrolled, this, &DBGrid::followDataset);
    connect(&dataset, &Dataset::rowsChanged, this, &DBGrid::followDataset);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        // Passed over are the changes followDataset makes itself, the loss of a current cell, and
        // a row the dataset is already on.
        if (m_following || !current.isValid() || current.row() == m_model->dataset().currentRow())
            return;
        // The view has moved its mark by now, so it is put back on the row being edited.
        if (m_staysWhileEditing && m_model->dataset().editing())
            return followDataset();
        guarded(this, [&] { m_model->dataset().goTo(current.row()); });
        followDataset(); // a refused move leaves the mark on the row that stays current
    });
    followDataset();
}

void DBGrid::followDataset()
{
    const int row = m_model->dataset().currentRow();
    // While this is set the currentRowChanged handler does nothing, so marking the row here cannot
    // move the dataset again.
    m_following = true;
    if (row >= 0 && row < m_model->rowCount()) {
        // a click makes its row current before it chooses the rows (with Shift or Ctrl, several):
        // the rows chosen are the click's to set
        const QModelIndex current = m_model->index(row, 0);
        // With rows 2 to 4 chosen and 4 current, a signal that leaves the dataset on row 4 keeps
        // all three; a move to row 7 chooses 7 alone.
        if (currentIndex().row() != row || !selectionModel()->hasSelection())
            selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(current);
    } else {
        clearSelection();
    }
    m_following = false;
}

void DBGrid::setManyRowsChosen(bool many)
{
    setSelectionMode(many ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DBGrid::chosenRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows << index.row();
    const int current = m_model->dataset().currentRow();
    if (rows.isEmpty() && current >= 0)
        rows << current;
    // selectedRows promises no order: Ctrl+clicks on row 5 and then row 2 must still give 2, 5.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DBGrid::commitEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        // The order matters: commitData hands the text to the model through the delegate, while
        // closeEditor alone would drop it.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    // from the keyboard, Space on a row does what a double-click does
    if (event->key() == Qt::Key_Space && editTriggers() == QAbstractItemView::NoEditTriggers) {
        emit rowDoubleClicked(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit rowDoubleClicked(indexAt(event->position().toPoint()).row());
}

DBNavigator::DBNavigator(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
}

// Call this once for a navigator: each call adds four more buttons and shortcuts, and Qt treats
// equal shortcuts in one window as ambiguous. The buttons keep a plain pointer to the dataset,
// which must outlive them.
void DBNavigator::setDataSource(DataSource &source)
{
    Dataset *dataset = &source.dataset();
    struct Move {
        const char *name;
        const char *glyph;
        const char *hint;
        void (Dataset::*step)();
        QKeySequence keys;
    };
    // the buttons take no focus; from the keyboard the window's Ctrl+Home, Ctrl+Page Up,
    // Ctrl+Page Down and Ctrl+End press them
    const Move moves[] = {{"firstButton", "|◀", "First record", &Dataset::first, QKeySequence(Qt::CTRL | Qt::Key_Home)},
                          {"priorButton", "◀", "Prior record", &Dataset::prior, QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
                          {"nextButton", "▶", "Next record", &Dataset::next, QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
                          {"lastButton", "▶|", "Last record", &Dataset::last, QKeySequence(Qt::CTRL | Qt::Key_End)}};
    for (const Move &m : moves) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(m.name));
        button->setText(QString::fromUtf8(m.glyph));
        button->setToolTip(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(m.hint), m.keys.toString(QKeySequence::NativeText)));
        button->setAccessibleName(QString::fromLatin1(m.hint));
        button->setFixedSize(30, 25);
        button->setFocusPolicy(Qt::NoFocus);
        layout()->addWidget(button);
        // The step is copied into the slot because the moves array is gone once this method
        // returns.
        connect(button, &QToolButton::clicked, this,
                [this, dataset, step = m.step] { guarded(this, [&] { (dataset->*step)(); }); });
        auto *keys = new QShortcut(m.keys, this, nullptr, nullptr, Qt::WindowShortcut);
        // The key presses the button instead of calling the dataset, so both ways take the same
        // guarded path.
        connect(keys, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    }
}
