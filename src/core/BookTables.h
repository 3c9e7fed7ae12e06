/*
 * Turns the column list of SchemaColumns.def into one Table class for each TB_TABLE entry.
 * TB_TABLE opens the class and writes its constructor, TB_COLUMN adds a field pointer, and TB_END
 * closes the class, so the list must keep a table's entries in that order.
 */
#pragma once
#include "core/Schema.h"
#include "core/Table.h"

// The book's tables, each with a field object per column under the name the program gives it:
// LedgerTable::amount is the field of "Flx_Valor".
#define TB_TABLE(table, Type, role, sortKeys)                                                                                    \
    class Type##Table : public Table {                                                                                           \
    public:                                                                                                                      \
        explicit Type##Table(Connection &connection)                                                                             \
            : Table(connection, QStringLiteral(#role), QStringLiteral(#table), Schema::fieldsOf(#table),                         \
                    QStringLiteral(sortKeys))                                                                                    \
        {                                                                                                                        \
        }
// The lookup runs as a member initialiser, after the Table base has been built with the same
// table's fields. Only column and name are used here.
#define TB_COLUMN(table, column, name, kind, size, required) Field *const name = field(QStringLiteral(#column));
#define TB_END(table, Type, role)                                                                                                \
    }                                                                                                                            \
    ;
#include "core/SchemaColumns.def"
#undef TB_TABLE
#undef TB_COLUMN
#undef TB_END
