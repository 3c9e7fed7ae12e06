#pragma once

class Tdm;

// Makes the book ready (a missing one is made fresh) and opens the data module's tables. Every
// problem is shown in an error box naming the book, and none of them stops the start.
void openBook(Tdm &data);
