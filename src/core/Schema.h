#pragma once
#include "core/Field.h"

#include <QList>
#include <QString>

// Each stored column under the name the program gives it, for code above the data layer that
// names a column: LedgerColumn::amount is "Flx_Valor".
#define TB_TABLE(table, Type, role, sortKeys)                                                                                    \
    namespace Type##Column                                                                                                       \
    {
#define TB_COLUMN(table, column, name, kind, size, required) inline constexpr QLatin1String name(#column, sizeof(#column) - 1);
#define TB_END(table, Type, role) }
#include "core/SchemaColumns.def"
#undef TB_TABLE
#undef TB_COLUMN
#undef TB_END

struct TableDef {
    QString name;
    QString indexFieldNames; // the sort keys, "" for the order the file gives
    QList<FieldDef> fields;
};

// The tables of the book and their declared columns.
namespace Schema {
const QList<TableDef> &tables(); // in the order the data module opens them
const TableDef &table(const QString &name);
QList<FieldDef> fieldsOf(const char *tableName);
// CREATE TABLE for a fresh book: integer, real and text columns, a text column declared with half
// its size in characters, a date as 10 characters of text.
QString createStatement(const TableDef &table);
}
