#pragma once
#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/Table.h"

// The data module: the one connection to the book, its tables with one field object per column
// (tbFluxoFlx_Valor), the two summary queries and the data sources. One instance, dm, lives for
// the whole run.
class Tdm : public QObject {
    Q_OBJECT
public:
    explicit Tdm(const QString &bookPath, QObject *parent = nullptr);
    ~Tdm() override;

    // Opens the tables in their order; the first that fails ends it, its message is returned and
    // the tables after it stay closed. Empty when all opened.
    QString DataModuleCreate();

    Connection BancoDados;

#define TB_TABLE(table, sortKeys) \
    Table tb##table{BancoDados, QStringLiteral("tb" #table), QStringLiteral(#table), Schema::fieldsOf(#table), QStringLiteral(sortKeys)};
#define TB_COLUMN(table, column, kind, size, required) Field *tb##table##column = tb##table.FieldByName(QStringLiteral(#column));
#include "data/SchemaColumns.def"
#undef TB_TABLE
#undef TB_COLUMN

    Query qryAccountstotals{BancoDados, QStringLiteral("qryAccountstotals"),
                            {{QStringLiteral("Flx_AccCodigo"), FieldKind::Integer},
                             {QStringLiteral("Flx_AccName"), FieldKind::Text, 60},
                             {QStringLiteral("totalamount"), FieldKind::Text, 510}}};
    Field *qryAccountstotalsFlx_AccCodigo = qryAccountstotals.FieldByName(QStringLiteral("Flx_AccCodigo"));
    Field *qryAccountstotalsFlx_AccName = qryAccountstotals.FieldByName(QStringLiteral("Flx_AccName"));
    Field *qryAccountstotalstotalamount = qryAccountstotals.FieldByName(QStringLiteral("totalamount"));

    Query qryAllAccounts{BancoDados, QStringLiteral("qryAllAccounts"),
                         {{QStringLiteral("Flx_AccCodigo"), FieldKind::Integer},
                          {QStringLiteral("Flx_AccName"), FieldKind::Text, 60},
                          {QStringLiteral("totalamount"), FieldKind::Text, 510},
                          {QStringLiteral("Flx_Valor"), FieldKind::Float}}};
    Field *qryAllAccountsFlx_AccCodigo = qryAllAccounts.FieldByName(QStringLiteral("Flx_AccCodigo"));
    Field *qryAllAccountsFlx_AccName = qryAllAccounts.FieldByName(QStringLiteral("Flx_AccName"));
    Field *qryAllAccountstotalamount = qryAllAccounts.FieldByName(QStringLiteral("totalamount"));
    Field *qryAllAccountsFlx_Valor = qryAllAccounts.FieldByName(QStringLiteral("Flx_Valor"));

    DataSource dsContas{tbContas};
    DataSource dsRepresentantes{tbRepresentantes};
    DataSource dsInformativo{tbInformativo};
    DataSource dsfornecedores{tbFornecedores};
    DataSource dsParametros{tbParametros};
    DataSource dsFluxo{tbFluxo};
    DataSource dsSavings{tbSavings};
    DataSource dsqryAccountsTotals{qryAccountstotals};
    DataSource dsqryAllAccounts{qryAllAccounts};
};

extern Tdm *dm;
