#pragma once
#include <functional>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>

struct sqlite3;
class Dataset;

// The one connection to the book file (connection). Outside an explicit transaction every Post
// and Delete is committed at once; StartTransaction nests, and only the outermost Commit or
// Rollback ends the transaction.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // How long a change waits for another program to let go of the book before it is refused:
    // 3 seconds; a test that holds the book shortens it. For connections made from then on.
    static void setBusyWait(int milliseconds);

    void setDatabase(const QString &path);
    const QString &path() const { return m_path; }

    void open();
    void close(); // closes every dataset on the connection first
    bool isOpen() const { return m_db.isOpen(); }
    // A book the user may not change opens for reading only: every change is refused.
    bool isReadOnly() const { return m_readOnly || !m_readOnlyReason.isEmpty(); }
    void checkWritable() const; // throws, naming the book, when it is read-only
    // Throws, naming the book, when the file itself may not be written; a book only read for what
    // it holds may still be replaced whole (by a restore).
    void checkFileWritable() const;
    // Closes the book and opens it again only for reading, whatever the file allows, until it is
    // closed; every refused change says why.
    void reopenForReading(const QString &why);
    const QString &readOnlyReason() const { return m_readOnlyReason; }

    void startTransaction();
    void commit(); // a commit that SQLite undid (a full disk) ends the transaction as a rollback does
    void rollback();
    // Ends the open transaction, if any, after a failure; a failing ROLLBACK is not told, the
    // failure that led here is the reason to give.
    void rollbackAfterFailure();
    // Runs work in one transaction: committed when it returns, rolled back when it throws.
    void inOneTransaction(const std::function<void()> &work);
    bool inTransaction() const { return m_depth > 0; }
    // SQLite has undone the open transaction itself, as a write that fails on a full disk can
    // make it do: only a rollback is left.
    bool transactionUndone();

    QSqlDatabase &db() { return m_db; }
    sqlite3 *handle();
    // What changes with every write to the book, by this program (its change count) or another
    // (SQLite's data version): equal stamps mean nothing was written in between.
    struct WriteStamp {
        qint64 dataVersion = -1, changes = -1;
        bool operator==(const WriteStamp &) const = default;
    };
    WriteStamp writeStamp();

    // Datasets register themselves so that Disconnect can close them and a Rollback can make
    // them read back what it undid.
    void attach(Dataset *dataset);
    void detach(Dataset *dataset);
    void noteWrite(Dataset *dataset);

    // While one lives, a read finds a book locked by another program at once instead of waiting
    // for it: painting must not hang.
    class NoWait {
    public:
        explicit NoWait(Connection &connection);
        ~NoWait();

    private:
        Connection &m_connection;
    };

    // Runs one statement; throws DataError saying in the user's words what went wrong.
    void exec(const QString &sql);

private:
    // Counts a nested Commit or Rollback down; true for the outermost, which ends the transaction.
    bool endingOutermost();
    // The transaction is over and undone: the datasets written in it read the file again.
    void endUndone();

    QString m_path;
    QString m_name;
    QSqlDatabase m_db;
    int m_depth = 0;
    bool m_readOnly = false;
    QString m_readOnlyReason;
    QSet<Dataset *> m_datasets;
    QSet<Dataset *> m_written;
};
