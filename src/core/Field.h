#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

class Dataset;

// Money: an amount kept in whole cents (Money), stored as a REAL; Float: any other number.
enum class FieldKind { Integer, Float, Money, Text, Date };
inline bool isNumberKind(FieldKind kind)
{
    return kind == FieldKind::Integer || kind == FieldKind::Float || kind == FieldKind::Money;
}

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Text;
    int size = 0; // text only: two per character of the column
    bool required = false;
};

// One column of a dataset, read and written on the dataset's current row. An empty value reads
// as "" or 0; writing needs the edit or insert state. Values are kept as the file stores them:
// integers as qint64, amounts as double, text as QString, dates as "yyyy-mm-dd" text.
class Field {
public:
    Field(Dataset &owner, int index, FieldDef def);

    const QString &FieldName() const { return m_def.name; }
    FieldKind Kind() const { return m_def.kind; }
    int Size() const { return m_def.size; }
    bool Required() const { return m_def.required; }
    int Index() const { return m_index; }
    Dataset &DataSet() const { return m_owner; }

    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    double AsFloat() const;
    qint64 AsInteger() const; // codes are 64-bit: no narrowing
    qint64 AsLargeInt() const;
    QDateTime AsDateTime() const; // an empty date reads as 12/30/1899, the zero date
    QString DisplayText() const;  // #,##0.00 for amounts, MM/dd/yyyy for dates

    void SetAsString(const QString &text);
    void SetAsFloat(double value);
    void SetAsInteger(qint64 value);
    void SetAsLargeInt(qint64 value) { SetAsInteger(value); }
    void SetAsDateTime(const QDateTime &moment); // keeps the date only for date fields
    void SetValue(const QVariant &value);
    void Clear();

    // What a stored value reads as through this field's kind, for any row (grids, lookups).
    QString textOf(const QVariant &stored) const;
    QString displayTextOf(const QVariant &stored) const;
    // The value this field stores for a value of any type; throws DataError when it does not fit.
    QVariant toStored(const QVariant &value) const;

private:
    Dataset &m_owner;
    int m_index;
    FieldDef m_def;
};
