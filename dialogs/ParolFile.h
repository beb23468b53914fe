#pragma once
// The password file "FParol.dat" (2 bytes, low byte first) and the built-in password, a
// setting of the program, both in the user's configuration folder.

#include <QString>

#include <optional>

namespace zelt::dialogs {

class TParolFile {
public:
    // configDir: the folder of the password and settings files (made on first use, 0700).
    explicit TParolFile(const QString &configDir);

    // The built-in password that applies while no password file exists. Read from the
    // settings file; "9063" unless set otherwise there (written there on the first run).
    QString BuiltInPassword() const;
    // The stored password; nullopt when the file cannot be opened for reading. Only the
    // first 2 bytes count; bytes missing at the end count as 0.
    std::optional<quint16> Read() const;
    // Stores the password (replacing the file atomically, owner read/write only).
    // False with the reason in *error when it cannot be written.
    bool Write(quint16 value, QString *error = nullptr) const;
    // The password that the user must type: the stored number's decimal text, else the
    // built-in one.
    QString Expected() const;

    QString FilePath() const;
    QString SettingsPath() const;

    static constexpr const char *FileName = "FParol.dat";
    static constexpr const char *DefaultPassword = "9063";

private:
    QString dir_;
    QString builtIn_;
};

} // namespace zelt::dialogs
