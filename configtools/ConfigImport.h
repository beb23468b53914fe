#pragma once
// A configuration in its JSON form (as ConfigExport writes it) turned back into the
// database's blocks, so configurations can be generated and reviewed as text. Everything
// the programming dialog would refuse is refused here too, with the field named.

#include <QByteArray>
#include <QString>

namespace zelt::db {
class TProgZELTClass;
}

namespace zelt::configtools {

struct ImportResult {
    bool ok = false;
    int device = 1;  // 1..31: the file's device byte
    QString error;   // "модуль 3, вход 2, уставка 1: ..." when refused
};

// Fills zelt (a fresh database) from the JSON bytes.
ImportResult importJson(const QByteArray &json, db::TProgZELTClass &zelt);

} // namespace zelt::configtools
