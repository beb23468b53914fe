#pragma once
// The history's SQLite file itself: opening it (one writer per file, a lock file beside it),
// WAL, a corrupt file renamed aside and a new one made, the schema version and its migration
// path. Qt Core and Qt Sql only.

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class QLockFile;

namespace zelt::history {

inline constexpr int kSchemaVersion = 2;

enum class OpenMode { ReadWrite, ReadOnly };

class HistoryFile {
    // The texts belong with the store's: one context for the translators.
    Q_DECLARE_TR_FUNCTIONS(zelt::history::HistoryStore)
public:
    HistoryFile();
    ~HistoryFile();
    HistoryFile(const HistoryFile &) = delete;
    HistoryFile &operator=(const HistoryFile &) = delete;

    // Opens (creates, migrates) the file; false with the reason in words in *why (not null).
    bool Open(const QString &path, OpenMode mode, QString *why);
    void Close();
    bool IsOpen() const { return open_; }
    // Open for writing.
    bool Writable() const { return open_ && mode_ == OpenMode::ReadWrite; }
    OpenMode Mode() const { return mode_; }
    QString Path() const { return path_; }
    QString MovedAside() const { return movedAside_; }
    int SchemaVersion() const;
    // The connection to the file (valid while open).
    QSqlDatabase Database() const { return QSqlDatabase::database(connection_, false); }

private:
    bool openFile(QString *why);
    bool migrate(QString *why);
    bool healthy();

    QString connection_;
    QString path_;
    OpenMode mode_ = OpenMode::ReadWrite;
    QString movedAside_;
    bool open_ = false;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace zelt::history
