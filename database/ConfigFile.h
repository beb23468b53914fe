#pragma once
// The configuration file (".zelt"): module types, the eight module blocks and the unit
// list of one device, as raw bytes.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

namespace zelt::db {

class TProgZELTClass;

inline constexpr qsizetype ConfigFileSize = 1946;
inline constexpr qsizetype BlankConfigFileSize = 1849;
inline constexpr qsizetype ConfigBlocksOffset = 10;
inline constexpr qsizetype ConfigRazmOffset = 1850;

// What a load found, for the caller's messages.
struct ConfigLoadReport {
    qint64 fileSize = 0;                  // actual size of the file or byte string
    int deviceIndex = 0;                  // byte 0: the device index it was saved from
    std::array<bool, 8> blockLoaded{};    // blocks whose byte 0 was not 0
    std::array<QString, 8> blockError;    // why a stored block does not parse or is not its
                                          // slot's (DecodeEveryBlock)
    // True for the two sizes the program writes (1946 and the blank 1849).
    bool usualSize() const { return fileSize == ConfigFileSize || fileSize == BlankConfigFileSize; }
};

// "Файл X не является файлом конфигурации ZELT-3: размер N байт, ожидается 1946": the one
// sentence for a file of another size (a text, a picture), in the program's language.
QString NotConfigurationText(const QString &path, qint64 size);
// The same start with the reason a file of the right size is still no configuration.
QString NotConfigurationText(const QString &path, const QString &reason);

enum class ConfigStatus {
    Ok,
    CannotOpen,  // file missing or unreadable: "Файл не удается открыть"
    BadContent,  // a loaded block has a number field that is no number; nothing changed
    CannotWrite, // save or create failed; the old file is left as it was
};

// Reads and writes the configuration file layout.
class ConfigFile {
public:
    // The 1946 bytes of a saved configuration; file byte 0 and byte 1 of every block = nUstr.
    static QByteArray Encode(const TProgZELTClass &db, int nUstr);
    // 1849 zero bytes.
    static QByteArray Blank();

    // Applies a file's bytes: RazmDefault, TipModul, every block whose byte 0 is not 0
    // (SetBlok, ParseBlok, BlokRead = 1; a slot whose byte 0 is 0 becomes empty: zero block,
    // zero numbers, BlokRead = 0) and RazmList. Bytes past the end read as 0. Either all of
    // it is applied or, when a block does not parse or its byte 0 is not its own slot's
    // module number, nothing (BadContent with the message in *error).
    static ConfigStatus Decode(TProgZELTClass &db, const QByteArray &bytes,
                               ConfigLoadReport *report = nullptr, QString *error = nullptr);
    // Applies a file's bytes as Decode does, but a block that does not parse (or names another
    // slot's module) is stored as it stands, unparsed, and the rest still loads;
    // report->blockError says why. For showing a damaged file.
    static void DecodeEveryBlock(TProgZELTClass &db, const QByteArray &bytes, ConfigLoadReport *report = nullptr);
    // Reads at most the layout's bytes of the file (CannotOpen or Ok); *fileSize gets the
    // file's real size. Anything but a regular file (a FIFO, a device, a folder) is CannotOpen.
    static ConfigStatus Read(const QString &path, QByteArray *bytes, qint64 *fileSize,
                             QString *error = nullptr);
    // Read, then Decode. The report holds the file's real size.
    static ConfigStatus Load(TProgZELTClass &db, const QString &path,
                             ConfigLoadReport *report = nullptr, QString *error = nullptr);

    // Writes to a temporary file in the same folder and renames it over path only when
    // every byte is written.
    static ConfigStatus Save(const TProgZELTClass &db, int nUstr, const QString &path,
                             QString *error = nullptr);
    static ConfigStatus CreateBlank(const QString &path, QString *error = nullptr);
    // The same safe write for any byte string.
    static ConfigStatus WriteWhole(const QString &path, const QByteArray &bytes,
                                   QString *error = nullptr);
};

} // namespace zelt::db
