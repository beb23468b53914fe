#pragma once
// Comparison of two configurations field by field, in the program's words: module types,
// every input's fields and the unit list. Only what differs is listed, as
// "модуль 3, вход 2, уставка 1: 450 → 460". The device index byte of a block is left out:
// every write puts the selected device there, whatever a file holds.

#include <QJsonArray>
#include <QList>
#include <QString>

namespace zelt::db {
class TProgZELTClass;
}

namespace zelt::configtools {

struct Difference {
    int module = 0;  // 1..8; 0 for the unit list
    int input = 0;   // 1..6; 0 for a module or the unit list as a whole
    QString key;     // stable key: a field key, "type", "block", "bytes", "unit_list", "unit_name"
    QString title;   // the field in the program's words
    QString a;       // value in the first configuration
    QString b;       // value in the second
    // "модуль 3, вход 2, уставка 1: 450 → 460"
    QString text() const;
};

enum class CompareScope {
    Whole,      // module blocks and the unit list
    // Module blocks only, the unit names of both taken from a's list: what device a holds
    // after b's blocks are written (F10 writes no unit list).
    BlocksOntoA,
};

// What differs from a to b; empty when the two configurations are the same.
QList<Difference> compareConfigurations(const db::TProgZELTClass &a, const db::TProgZELTClass &b,
                                        CompareScope scope = CompareScope::Whole);

// The differences for scripts: one object per difference with module, input, field, title,
// a, b and text.
QJsonArray differencesJson(const QList<Difference> &diffs);

} // namespace zelt::configtools
