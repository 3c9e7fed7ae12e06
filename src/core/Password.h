#pragma once
#include <QString>

// Passwords are kept as argon2id hashes, never as text.
namespace Password {
QString hash(const QString &plain);
bool isHash(const QString &stored);
// A stored hash is verified; a stored text that is not a hash (a book written by another
// program) is compared as typed.
bool verify(const QString &stored, const QString &typed);
// Tests that hash many times use the lowest limits; the program never does.
void useFastLimitsForTests();
}
