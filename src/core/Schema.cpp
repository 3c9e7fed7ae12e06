/*
 * Turns the column list in SchemaColumns.def into table definitions at run time, and those into
 * CREATE TABLE text. The list is built on the first call of tables() and lives until the program
 * ends, so the references handed out by tables() and table() stay valid.
 */
#include "core/Schema.h"

#include <QStringList>
#include <stdexcept>

const QList<TableDef> &Schema::tables()
{
    static const QList<TableDef> all = [] {
        QList<TableDef> list;
#define TB_TABLE(table, Type, role, sortKeys) list.append({QStringLiteral(#table), QStringLiteral(sortKeys), {}});
// Appends to the table begun last, so each column entry must come after its TB_TABLE.
#define TB_COLUMN(table, column, name, kind, size, required)                                                                     \
    list.last().fields.append({QStringLiteral(#column), FieldKind::kind, size, required});
#define TB_END(table, Type, role)
#include "core/SchemaColumns.def"
#undef TB_TABLE
#undef TB_COLUMN
#undef TB_END
        return list;
    }();
    return all;
}

const TableDef &Schema::table(const QString &name)
{
    for (const TableDef &t : tables())
        if (t.name == name)
            return t;
    // The match is exact, case included; an unknown name is a programming error, not a user's.
    throw std::logic_error("no such table in the schema");
}

QList<FieldDef> Schema::fieldsOf(const char *tableName)
{
    return table(QString::fromLatin1(tableName)).fields;
}

QString Schema::createStatement(const TableDef &table)
{
    QStringList columns;
    for (const FieldDef &f : table.fields) {
        QString type;
        switch (f.kind) {
        case FieldKind::Integer:
            type = QStringLiteral("INTEGER");
            break;
        case FieldKind::Float:
        case FieldKind::Money:
            type = QStringLiteral("DOUBLE");
            break;
        case FieldKind::Date:
            type = QStringLiteral("VARCHAR(10)");
            break;
        case FieldKind::Text:
            // A size of 100 gives VARCHAR(50); a size of 0 or 1 would halve to 0, so at least 1 is
            // declared.
            type = QStringLiteral("VARCHAR(%1)").arg(std::max(1, f.size / 2));
            break;
        }
        columns << QStringLiteral("%1 %2").arg(f.name, type);
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, columns.join(QStringLiteral(", ")));
}
