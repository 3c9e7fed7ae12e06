#include "data/Base.h"

#include "data/DataError.h"

#include <limits>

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
        if (whole == order.size()) { // a book that is not whole is left exactly as it is
            for (Table *t : order)
                if (t != &tbFluxo)
                    t->ensureIndex();
            // the running balance reads the amounts and balances of the whole ledger in its order
            tbFluxo.ensureIndex({QStringLiteral("Flx_Valor"), QStringLiteral("Flx_ValorPrevisto")});
        }
        for (qsizetype i = 0; i < whole; ++i)
            order[i]->Open();
    } catch (const DataError &e) {
        if (failure.isEmpty())
            failure = e.message();
    }
    m_openFailure = failure;
    return failure;
}

bool Tdm::LockBook()
{
    m_lock = std::make_unique<QLockFile>(BancoDados.Database() + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0); // only a lock whose program has ended is stale, however old
    if (m_lock->tryLock(0))
        return true;
    const bool heldElsewhere = m_lock->error() == QLockFile::LockFailedError;
    // no lock can be made in a folder we may not write; such a book opens only for reading
    m_lock.reset();
    return !heldElsewhere;
}

qint64 Tdm::DrawCode(Field &counter)
{
    Table &counters = tbInformativo;
    counters.Refresh();
    const qint64 last = counter.AsLargeInt();
    if (last == std::numeric_limits<qint64>::max())
        throw DataError(QStringLiteral("No new code can be given: the counter %1 of the book %2 has reached its "
                                       "highest value. Nothing was saved.")
                            .arg(counter.FieldName(), BancoDados.Database()));
    counters.Edit(); // on an empty Informativo this begins its row
    counter.SetAsLargeInt(last + 1);
    counters.Post();
    return last + 1;
}
