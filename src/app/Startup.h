#pragma once

class BookData;

// Makes the book ready (a missing one is made fresh), takes it for this program alone and opens
// the data module's tables. Every problem is shown once in a box naming the book and kept in the
// data module, and the start goes on; only a book held by another running Tillbook ends it: false
// then, and the book stays closed.
bool openBook(BookData &data);
