#pragma once
// Room access: who may change a device. The password file, the built-in password setting and
// the log-in / password-change dialog. May use ui, database and link.
//
// The password file "FParol.dat" (2 bytes, low byte first) and the built-in password, a
// setting of the program, both in the user's configuration folder. That folder is the
// program's own: it is made 0700, the password file is owner-only and never a link.

#include <QString>

#include <optional>

namespace zelt::dialogs {

class TParolFile {
public:
    // configDir: the folder of the password and settings files (made on first use, 0700;
    // an existing one that others can write is tightened to 0700).
    explicit TParolFile(const QString &configDir);

    // What the password file holds.
    struct Stored {
        enum Kind {
            None,    // no file, or one that cannot be opened: the built-in password applies
            Number,  // the password is value
            Refused, // a symbolic link or no regular file (a FIFO ...): not read, and no
                     // password opens full access while it is there; why says what it is
        } kind = None;
        quint16 value = 0;
        QString why;
    };

    // The built-in password that applies while no password file exists. Read from the
    // settings file; "9063" unless set otherwise there (written there on the first run).
    QString BuiltInPassword() const;
    Stored Load() const;
    // The stored password; nullopt when there is none to take (Load's None or Refused).
    // Only the first 2 bytes count; bytes missing at the end count as 0.
    std::optional<quint16> Read() const;
    // Stores the password: a temporary file in the folder, owner read/write only, renamed
    // over the password file. A symbolic link or another non-regular file in its place is
    // refused, never written through. False with the reason in *error.
    bool Write(quint16 value, QString *error = nullptr) const;
    // The password that the user must type: the stored number's decimal text, the built-in
    // one when there is no file, and an empty text (nothing but an empty entry) for a
    // refused file.
    QString Expected() const;

    // An engineer coming from an earlier installation keeps the password file in the folder
    // the program is started from. When the configuration folder holds none and that folder
    // does, it is copied over once (0600); from then on only the configuration folder counts.
    struct Migration {
        enum Kind { Nothing, Copied, Failed } kind = Nothing;
        QString from;
        QString why; // Failed: the reason; the old file's password still holds for this run
    };
    Migration MigrateFrom(const QString &oldDir);

    QString FilePath() const;
    QString SettingsPath() const;

    static constexpr const char *FileName = "FParol.dat";
    static constexpr const char *DefaultPassword = "9063";

private:
    QString dir_;
    QString builtIn_;
    std::optional<quint16> carried_; // a password that could not be moved into the folder
};

} // namespace zelt::dialogs
