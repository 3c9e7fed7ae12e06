#include "ui/controls/FieldLink.h"

#include "core/DataSource.h"
#include "core/Dataset.h"

FieldLink::FieldLink(QObject *control, DataSource &source, const QString &fieldName, std::function<void()> show)
    : QObject(control)
    , m_dataset(&source.DataSet())
    , m_field(*source.DataSet().FieldByName(fieldName))
{
    connect(m_dataset, &Dataset::scrolled, this, show);
    connect(m_dataset, &Dataset::stateChanged, this, show);
    connect(m_dataset, &Dataset::rowsChanged, this, show);
    connect(m_dataset, &Dataset::fieldChanged, this, [this, show](int field) {
        if (field == m_field.Index())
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
        m_dataset->Edit();
}
