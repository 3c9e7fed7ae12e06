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
    const QList<Table *> order{&tbContas, &tbRepresentantes, &tbFornecedores, &tbInformativo,
                               &tbParametros, &tbFluxo, &tbSavings};
    // the tables open in order up to the first that the file cannot serve
    QString failure;
    qsizetype whole = 0;
    try {
        for (Table *t : order) {
            t->checkColumns();
            ++whole;
        }
    } catch (const DataError &e) {
        failure = e.message();
    }
    try {
        if (whole == order.size()) // a book that is not whole is left exactly as it is
            for (Table *t : order)
                t->ensureIndex();
        for (qsizetype i = 0; i < whole; ++i)
            order[i]->Open();
    } catch (const DataError &e) {
        if (failure.isEmpty())
            failure = e.message();
    }
    return failure;
}
