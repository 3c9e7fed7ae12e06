/*
 * Has a control's show callback run when its dataset changes; as a child of the control, the link
 * and its connections go when the control does.
 */
#include "ui/controls/FieldLink.h"

#include "core/DataSource.h"
#include "core/Dataset.h"

FieldLink::FieldLink(QObject *control, DataSource &source, const QString &fieldName, const std::function<void()> &show)
    : QObject(control)
    , m_dataset(&source.dataset())
    , m_field(*source.dataset().field(fieldName))
{
    connect(m_dataset, &Dataset::scrolled, this, show);
    connect(m_dataset, &Dataset::stateChanged, this, show);
    connect(m_dataset, &Dataset::rowsChanged, this, show);
    // fieldChanged passes a field's index, so changes to the row's other fields are ignored.
    connect(m_dataset, &Dataset::fieldChanged, this, [this, show](int field) {
        if (field == m_field.index())
            show();
    });
}

bool FieldLink::editing() const
{
    return m_dataset->editing();
}

void FieldLink::edit()
{
    if (!m_dataset->editing())
        m_dataset->edit();
}
