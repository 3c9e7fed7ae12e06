#pragma once
#include "core/Connection.h"
#include "core/DataSource.h"
#include "core/Query.h"
#include "core/Schema.h"
#include "core/Table.h"

#include <QLockFile>
#include <memory>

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
    // One program at a time per book. Empty when the book is now this program's; else why not,
    // in the user's words. A lock left by a program that ended without letting go (a crash), or
    // one that cannot be read, is taken over.
    QString LockBook();

    // Why the book is not fully open (reported at start), empty when every table opened.
    const QString &OpenFailure() const { return m_openFailure; }
    void setOpenFailure(const QString &why) { m_openFailure = why; }

    // Raises a code counter of Informativo by one, posts it and returns the new code. The row is
    // read again first, so the code follows what the file holds; a counter that cannot be raised
    // any further is refused before anything is written.
    qint64 DrawCode(Field &counter);

    // An entry carries the name of its vendor and of its account beside their codes, for the
    // grid, the reports and the searches: the current row of tbFornecedores (or tbContas) being
    // saved under a new name writes that name into its entries, inside the open transaction.
    void carryNameToLedger(Table &names);
    // The company's name, street and city line (Company Setup), those that are filled in, for
    // the head of every report page.
    QStringList letterhead() const;
    // The code of the account (tbContas) or vendor (tbFornecedores) a person names in words: by
    // its name, or by its code where a name is shared. Throws DataError saying why none is meant.
    qint64 codeNamed(Table &names, const QString &text);

    Connection BancoDados;

#define TB_TABLE(table, sortKeys)                                                                                                \
    Table tb##table{BancoDados, QStringLiteral("tb" #table), QStringLiteral(#table), Schema::fieldsOf(#table),                   \
                    QStringLiteral(sortKeys)};
#define TB_COLUMN(table, column, kind, size, required) Field *tb##table##column = tb##table.FieldByName(QStringLiteral(#column));
#include "core/SchemaColumns.def"
#undef TB_TABLE
#undef TB_COLUMN

    Query qryAccountstotals{BancoDados,
                            QStringLiteral("qryAccountstotals"),
                            {{QStringLiteral("Flx_AccCodigo"), FieldKind::Integer},
                             {QStringLiteral("Flx_AccName"), FieldKind::Text, 60},
                             {QStringLiteral("totalamount"), FieldKind::Text, 510}}};
    Field *qryAccountstotalsFlx_AccCodigo = qryAccountstotals.FieldByName(QStringLiteral("Flx_AccCodigo"));
    Field *qryAccountstotalsFlx_AccName = qryAccountstotals.FieldByName(QStringLiteral("Flx_AccName"));
    Field *qryAccountstotalstotalamount = qryAccountstotals.FieldByName(QStringLiteral("totalamount"));

    Query qryAllAccounts{BancoDados,
                         QStringLiteral("qryAllAccounts"),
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

private:
    QString m_openFailure;
    std::unique_ptr<QLockFile> m_lock;
};

extern Tdm *dm;
