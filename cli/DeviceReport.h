#pragma once
// What `read` and `show` print: one device's configuration (and, from a device, its live
// values) as the module panels show it, laid out as text or as JSON.

#include "Progzeltclass.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace zelt::cli {

// The printable image of one device or one configuration file.
struct DeviceReport {
    struct Input {
        int number = 0; // 1..6
        QString tag;
        // Live part, as the panel shows it (empty when not live).
        QString value;
        int stateByte = 0;
        QString state;     // "норма", "L(L-H)", ... or empty
        QString indicator; // и, к, о, п
        // Configuration part.
        int unitCode = 0;
        QString unit;
        QString scaleMin;
        QString scaleMax;
        int setpointTypeCode = 0;
        QString setpointType; // LH, LL, HH
        QString setpoint1;
        QString setpoint2;
        // Type-specific codes; -1 where the module type has no such field.
        int scaleType = -1;   // KORA, LUMA, PIRA
        int signal = -1;      // KORA, PIRA
        int deadZone = -1;    // KORA, LUMA, PIRA
        int sensor = -1;      // FENO
        int range = -1;       // FENO: index into the sensor's range table
        QString rangeText;    // FENO: "0..600", empty when the sensor has no table entry
        QString codeText;     // all of the above in words, for the text layout
    };

    struct Module {
        int slot = 0; // 1..8
        int type = 0; // 0 = no module
        QString typeText; // "Тип 1 KORA-3  ..." or "отсутствует"
        bool blockLoaded = false;
        QString blockError; // why the block is missing or does not parse
        std::array<Input, db::InputsPerModule> inputs{};
    };

    // Where the data come from: a device number or a file.
    int device = 0; // 1..31, 0 for a file
    QString port;
    QString file;
    qint64 fileSize = -1;
    bool live = false;
    bool defaultUnits = false; // the device keeps no unit list: the default one is shown
    QStringList units;         // the 16 names in use
    std::array<Module, db::ModuleCount> modules{};

    // Builds the report from the database. loaded marks the blocks that hold the slot's
    // module; errors holds a message for a block that is missing or does not parse. The
    // database is not changed: the display rules run on a copy.
    static DeviceReport fromDatabase(const db::TProgZELTClass &db, bool live,
                                     const std::array<bool, db::ModuleCount> &loaded,
                                     const std::array<QString, db::ModuleCount> &errors);

    QString toText() const;
    QByteArray toJson() const; // UTF-8, indented
    // Prints the report on stdout, as JSON or as text.
    void print(bool json) const;
};

} // namespace zelt::cli
