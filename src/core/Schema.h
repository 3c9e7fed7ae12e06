#pragma once
#include "core/Field.h"

#include <QList>
#include <QString>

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
