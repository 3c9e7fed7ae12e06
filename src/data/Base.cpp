#include "data/Base.h"

#include "data/DataError.h"

Tdm *dm = nullptr;

Tdm::Tdm(const QString &bookPath, QObject *parent) : QObject(parent)
{
    BancoDados.setDatabase(bookPath);
    // SQLite reads a double-quoted word that names no column as text: "D" is the letter D
    for (const char *line : {"Select  Flx_AccCodigo, Flx_AccName, sum(Flx_Valor) as totalamount from Fluxo",
                             "Where Flx_DC=\"D\"", "Group By Flx_AccCodigo, Flx_AccName", "Order By Flx_AccName"})
        qryAccountstotals.SQL().Add(QString::fromLatin1(line));
    for (const char *line : {"Select  Flx_AccCodigo, Flx_AccName, Flx_Valor, sum(Flx_Valor) as totalamount from Fluxo",
                             "Group By Flx_AccCodigo, Flx_AccName, Flx_Valor", "Order By Flx_AccName"})
        qryAllAccounts.SQL().Add(QString::fromLatin1(line));
}

Tdm::~Tdm()
{
    BancoDados.Disconnect();
}

QString Tdm::DataModuleCreate()
{
    try {
        for (Table *t : {&tbContas, &tbRepresentantes, &tbFornecedores, &tbInformativo, &tbParametros, &tbFluxo, &tbSavings})
            t->Open();
    } catch (const DataError &e) {
        return e.message();
    }
    return QString();
}
