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

    const QString &name() const { return m_def.name; }
    FieldKind kind() const { return m_def.kind; }
    int size() const { return m_def.size; }
    bool isRequired() const { return m_def.required; }
    int index() const { return m_index; }
    Dataset &dataset() const { return m_owner; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    double asFloat() const;
    qint64 asInteger() const; // codes are 64-bit: no narrowing
    qint64 asLargeInt() const;
    QDateTime asDateTime() const; // an empty date reads as 12/30/1899, the zero date
    QString displayText() const;  // #,##0.00 for amounts, MM/dd/yyyy for dates

    void setAsString(const QString &text);
    void setAsFloat(double value);
    void setAsInteger(qint64 value);
    void setAsLargeInt(qint64 value) { setAsInteger(value); }
    void setAsDateTime(const QDateTime &moment); // keeps the date only for date fields
    void setValue(const QVariant &value);
    void clear();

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
