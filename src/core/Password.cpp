/*
 * Makes and checks password hashes with libsodium. The text from hash carries its own salt and
 * cost settings, so verify needs nothing else, and changing the limits leaves existing hashes
 * readable.
 */
#include "core/Password.h"

#include "core/DataError.h"

#include <sodium.h>

namespace {
// Used for new hashes only; variables, not constants, so that tests can lower them.
unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
size_t memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void ready()
{
    // Repeated calls are fine: libsodium returns 1 when already started, and only a negative
    // result is a failure.
    if (sodium_init() < 0)
        throw DataError(QStringLiteral("The password library could not start."));
}
}

QString Password::hash(const QString &plain)
{
    ready();
    QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int failed = crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), opsLimit, memLimit);
    sodium_memzero(utf8.data(), size_t(utf8.size())); // the plain text is not left behind
    if (failed != 0)
        throw DataError(QStringLiteral("Not enough memory to protect the password."));
    // The result is zero-terminated ASCII, so Latin-1 keeps it exactly.
    return QString::fromLatin1(out);
}

bool Password::isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool Password::verify(const QString &stored, const QString &typed)
{
    if (!isHash(stored))
        return stored == typed;
    ready();
    const QByteArray hashed = stored.toLatin1();
    QByteArray utf8 = typed.toUtf8();
    const bool right = crypto_pwhash_str_verify(hashed.constData(), utf8.constData(), quint64(utf8.size())) == 0;
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return right;
}

void Password::useFastLimitsForTests()
{
    opsLimit = crypto_pwhash_OPSLIMIT_MIN;
    memLimit = crypto_pwhash_MEMLIMIT_MIN;
}
