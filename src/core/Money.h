#pragma once
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

// An amount of money as a whole number of cents. Every amount and balance the program adds,
// compares or shows goes through it, so 0.10 + 0.20 - 0.30 is nothing at all and a sum never
// carries a binary leftover. The book keeps REAL columns: each stores the double nearest to a
// whole number of cents (toStored), so other programs read the same figures.
struct ParsedMoney;
struct StoredAmount;

class Money {
public:
    // The largest amount that may come in, typed, imported or copied: far below the point where a
    // double stops holding every cent, and 900,000 of them still sum within 64 bits.
    static constexpr qint64 kLargestCents = 9'999'999'999'999; // 99,999,999,999.99

    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    static Money largest() { return Money(kLargestCents); }

    // What a stored amount holds: a REAL or an integer at its nearest cent, text another program
    // wrote as an amount is written ("1,234.50", " -12.5 "), nothing (NULL, blanks), or a value
    // that is no amount of this book (other text, or beyond the largest), which counts as none.
    static StoredAmount readStored(const QVariant &stored);
    // The amount of a stored value; no value for nothing and for what is no amount.
    static std::optional<Money> fromStored(const QVariant &stored);
    // A stored REAL at its nearest cent, rounded as SQLite's round() does; clamped far beyond the
    // largest amount.
    static Money fromStored(double stored);

    // An amount written as text: an optional sign, digits grouped by "," in threes or not at all,
    // and "." before the decimals ("1,234.50", "-3", ".5").
    enum class Decimals { RefuseMore, RoundMore };
    // RefuseMore: an amount with more than two decimals is refused (what a person types);
    // RoundMore: rounded to the cent, half away from zero (what a bank's file holds).
    // Beyond kLargestCents it is refused either way.
    static struct ParsedMoney parse(const QString &text, Decimals decimals);
    // As a person types it; throws DataError saying why it is refused.
    static Money typed(const QString &text);

    // The SQL expression of a stored amount column in whole cents, read as readStored reads it,
    // with 0 for what holds no amount, for sums in the book.
    static QString sqlCents(const QString &column);
    // The SQL condition that keeps the entries whose stored amount may be no amount (text, or a
    // number beyond the largest), quick to ask of every entry: readStored tells which of them are.
    static QString sqlMaybeUnreadable(const QString &column);
    // The SQL condition that the stored amount is no amount, as StoredAmount::isUnreadable says.
    static QString sqlUnreadable(const QString &column);

    constexpr qint64 cents() const { return m_cents; }
    double toStored() const { return double(m_cents) / 100.0; }
    QVariant toVariant() const { return toStored(); }
    // "#,##0.00"; zero is "0.00", never "-0.00".
    QString text() const;
    // The same without thousands separators ("-1234.5" as "-1234.50"), as a box holds it for editing.
    QString plainText() const;

    constexpr bool isNegative() const { return m_cents < 0; }
    constexpr bool isZero() const { return m_cents == 0; }
    constexpr bool withinLargest() const { return m_cents >= -kLargestCents && m_cents <= kLargestCents; }
    constexpr Money abs() const { return Money(m_cents < 0 ? -m_cents : m_cents); }
    constexpr Money operator-() const { return Money(-m_cents); }
    constexpr Money operator+(Money other) const { return Money(m_cents + other.m_cents); }
    constexpr Money operator-(Money other) const { return Money(m_cents - other.m_cents); }
    Money &operator+=(Money other)
    {
        m_cents += other.m_cents;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(qint64 cents)
        : m_cents(cents)
    {
    }
    QString written(bool separators) const;
    qint64 m_cents = 0;
};

struct StoredAmount {
    enum class State { Nothing, Amount, Unreadable, BeyondLargest };
    State state = State::Nothing;
    Money money;    // zero unless an amount
    QString reason; // why a value counts as no amount: "the amount '12,50' cannot be read"

    bool isAmount() const { return state == State::Amount; }
    bool isUnreadable() const { return state == State::Unreadable || state == State::BeyondLargest; }
    // What a list or a report shows in the place of such an amount: "unreadable", "out of range".
    QString mark() const;
};

struct ParsedMoney {
    std::optional<Money> money; // no value: error says why
    bool rounded = false;       // there were more than two decimals (only when rounding)
    QString error;
};
