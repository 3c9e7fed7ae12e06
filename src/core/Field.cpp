/*
 * Converts one column's value between the form the dataset stores and the text, numbers and dates
 * the program works with. A Field keeps no value of its own: reading fetches the current one from
 * the owning dataset, and writing passes it back there. Reading is lenient, as other programs may
 * have stored odd values; writing goes through toStored(), which holds typed text to stricter
 * rules and throws DataError when it does not fit the field's kind. Only clear() goes round that
 * check, to store a null.
 */
#include "core/Field.h"

#include "core/DataError.h"
#include "core/Dataset.h"
#include "core/Format.h"
#include "core/Money.h"

#include <cmath>

namespace {
const QDateTime &zeroDate()
{
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

// Goes by the type held, not the content: the text "12" is not numeric. toStored() relies on this
// to tell what was typed from a number the program passes.
bool isNumeric(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double || t == QMetaType::ULongLong
           || t == QMetaType::UInt;
}

// A fraction is cut off towards zero, not rounded: 2.9 gives 2 and -2.9 gives -2, whether stored
// as a number or as text.
qint64 wholeNumberOf(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return qint64(v.toDouble());
    if (isNumeric(v))
        return v.toLongLong();
    const QString text = v.toString();
    if (auto n = Format::parseWholeNumber(text))
        return *n;
    if (auto d = Format::parseNumber(text))
        return qint64(*d);
    throw DataError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

double numberOf(const QVariant &v)
{
    // an amount another program stored as empty text is no amount
    if (v.isNull() || (!isNumeric(v) && v.toString().trimmed().isEmpty()))
        return 0.0;
    if (isNumeric(v))
        return v.toDouble();
    if (auto d = Format::parseNumber(v.toString()))
        return *d;
    throw DataError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
}

// An invalid QDate stands for "no date" and comes from null or blank input; text that is there but
// cannot be read as a date throws instead.
QDate dateOf(const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return QDate();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (auto d = Format::parseDate(v.toString()))
        return *d;
    throw DataError(QStringLiteral("'%1' is not a valid date").arg(v.toString()));
}

// Fifteen significant digits hide the binary tail of a double: 0.1 + 0.2 reads "0.3", not
// 0.30000000000000004.
QString numberText(double v)
{
    return QString::number(v, 'g', 15);
}
}

Field::Field(Dataset &owner, int index, FieldDef def)
    : m_owner(owner)
    , m_index(index)
    , m_def(std::move(def))
{
}

// The answer follows the owner's current data on each call. The owner is held by reference, so it
// must outlive the field.
QVariant Field::value() const
{
    return m_owner.value(m_index);
}

bool Field::isNull() const
{
    return value().isNull();
}

// The text for editing. A stored value that does not fit the kind comes back as it is rather than
// throwing, so a person can see and correct it.
QString Field::textOf(const QVariant &stored) const
{
    if (stored.isNull())
        return QString();
    switch (m_def.kind) {
    case FieldKind::Integer:
        return isNumeric(stored) ? QString::number(wholeNumberOf(stored)) : stored.toString();
    case FieldKind::Float:
        return isNumeric(stored) ? numberText(stored.toDouble()) : stored.toString();
    case FieldKind::Money:
        // an amount for editing: its cents without separators; text that is no amount as it is
        if (const auto money = Money::fromStored(stored))
            return money->plainText();
        return stored.toString();
    case FieldKind::Date: {
        const QDate d = Format::parseStoredDate(stored.toString());
        return d.isValid() ? Format::date(d) : stored.toString();
    }
    case FieldKind::Text:
        break;
    }
    return stored.toString();
}

// Differs from textOf() only for numbers in Float fields and for readable Money; everything else,
// unreadable amounts included, falls through to it.
QString Field::displayTextOf(const QVariant &stored) const
{
    if (m_def.kind == FieldKind::Float && isNumeric(stored))
        return Format::amount(stored.toDouble());
    if (m_def.kind == FieldKind::Money)
        if (const auto money = Money::fromStored(stored))
            return money->text();
    return textOf(stored);
}

QString Field::asString() const
{
    return textOf(value());
}

QString Field::displayText() const
{
    return displayTextOf(value());
}

double Field::asFloat() const
{
    return numberOf(value());
}

qint64 Field::asInteger() const
{
    return wholeNumberOf(value());
}

qint64 Field::asLargeInt() const
{
    return wholeNumberOf(value());
}

// No date gives zeroDate(), so a caller gets a valid moment even for an empty field. A Date field
// is read as midnight of its day.
QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    const QDate d = dateOf(v);
    if (!d.isValid())
        return zeroDate();
    if (m_def.kind != FieldKind::Date) {
        // The first 19 characters are exactly "yyyy-MM-dd hh:mm:ss", so a fraction of a second is
        // dropped. A value without such a time falls back to midnight.
        QDateTime full = QDateTime::fromString(v.toString().trimmed().left(19), "yyyy-MM-dd hh:mm:ss");
        if (full.isValid())
            return full;
    }
    return QDateTime(d, QTime(0, 0));
}

// Gives the value to store, or a null QVariant for none. Blank text becomes null in every kind but
// Text, where it is kept as typed.
QVariant Field::toStored(const QVariant &value) const
{
    if (value.isNull())
        return QVariant();
    const bool blankText = !isNumeric(value) && value.toString().trimmed().isEmpty();
    switch (m_def.kind) {
    case FieldKind::Integer: {
        // The blank test comes before any conversion, here and in the kinds below: in a Float
        // field numberOf() would turn blank text into 0, and an amount left empty would be stored
        // as zero.
        if (blankText)
            return QVariant();
        if (isNumeric(value))
            return wholeNumberOf(value);
        // typed text must be a whole number; only stored values are read leniently
        if (const auto n = Format::parseWholeNumber(value.toString()))
            return *n;
        throw DataError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
    }
    case FieldKind::Float: {
        if (blankText)
            return QVariant();
        const double d = numberOf(value);
        if (!std::isfinite(d))
            throw DataError(QStringLiteral("'%1' is not a valid floating point value").arg(value.toString()));
        // a typed number stays where a double still holds it whole
        if (!isNumeric(value) && std::fabs(d) >= 1e13)
            throw DataError(QStringLiteral("'%1' is too large an amount").arg(value.toString()));
        return d;
    }
    case FieldKind::Money: {
        if (blankText)
            return QVariant();
        // typed text is held to whole cents and the largest amount; a number from the program
        // (an amount already stored) is put on its nearest cent
        const Money money = isNumeric(value) ? Money::fromStored(value.toDouble()) : Money::typed(value.toString());
        return money.toStored();
    }
    case FieldKind::Date: {
        const QDate d = dateOf(value);
        return d.isValid() ? QVariant(Format::storedDate(d)) : QVariant();
    }
    case FieldKind::Text:
        break;
    }
    return value.toString();
}

// The conversion finishes before the owner is called, so a value that is refused leaves the stored
// one untouched.
void Field::setValue(const QVariant &value)
{
    m_owner.setValue(m_index, toStored(value));
}

void Field::setAsString(const QString &text)
{
    if (m_def.kind == FieldKind::Date) {
        // an empty date box shows only its separators
        if (QString(text).remove(QLatin1Char('/')).trimmed().isEmpty())
            return clear();
        if (!Format::parseDate(text))
            throw DataError(QStringLiteral("'%1' is not a valid date").arg(text));
    }
    setValue(text);
}

void Field::setAsFloat(double value)
{
    setValue(value);
}

void Field::setAsInteger(qint64 value)
{
    setValue(value);
}

void Field::setAsDateTime(const QDateTime &moment)
{
    // A Date field keeps the day and loses the time. Other kinds are given text in the form
    // asDateTime() reads back, to the second.
    if (m_def.kind == FieldKind::Date)
        setValue(moment.date());
    else
        setValue(moment.toString("yyyy-MM-dd hh:mm:ss"));
}

// Stores null in any kind. In a Text field this is not the same as setAsString(""), which stores
// an empty text.
void Field::clear()
{
    m_owner.setValue(m_index, QVariant());
}
