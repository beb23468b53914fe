/*
 * compareConfigurations runs compareModule for each module slot, then compareUnits when the scope
 * is Whole, appending a Difference for each change to one list. Within a module, a type change or
 * a block loaded on one side only ends that module's comparison. Otherwise each input's fields are
 * compared, and raw bytes are shown only when no field text differs. Difference::text and
 * differencesJson render the list as text and JSON.
 */
#include "ConfigCompare.h"
#include <QCoreApplication>

#include "ConfigFields.h"
#include "Progzeltclass.h"

#include <QJsonObject>

namespace zelt::configtools {

namespace {

using db::ModuleCount;
using db::InputsPerModule;

QString shown(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("—") : value;
}

// Each byte of block m from `from` to from+count-1 becomes two upper-case hex digits, with no
// separator.
QString hexBytes(const db::TProgZELTClass &zelt, int m, int from, int count)
{
    QString s;
    for (int i = from; i < from + count; ++i)
        s += QStringLiteral("%1").arg(zelt.GetBlokByte(m, i), 2, 16, QLatin1Char('0')).toUpper();
    return s;
}

// The 30-byte record and the 8-byte tag of input j as one byte string.
QString inputBytes(const db::TProgZELTClass &zelt, int m, int j)
{
    // For j=0 the bytes start at 2 and 182; for j=1 they start at 2+RecordSize and 182+PozSize.
    return hexBytes(zelt, m, 2 + db::RecordSize * j, db::RecordSize) + QLatin1Char(' ')
           + hexBytes(zelt, m, 182 + db::PozSize * j, db::PozSize);
}

void compareUnits(const db::TProgZELTClass &a, const db::TProgZELTClass &b, QList<Difference> &out)
{
    // A RazmDefault of 1 shows as the default list, any other value as the device's own. The
    // change is listed with module and input 0.
    if (a.RazmDefault != b.RazmDefault) {
        const auto kind = [](const db::TProgZELTClass &z) {
            return z.RazmDefault == 1 ? QCoreApplication::translate("configtools", "по умолчанию") : QCoreApplication::translate("configtools", "свой");
        };
        out.append({0, 0, QStringLiteral("unit_list"), QCoreApplication::translate("configtools", "список размерностей"), kind(a), kind(b)});
    }
    for (int i = 0; i < db::RazmCount; ++i) {
        const QString na = unitName(a, i);
        const QString nb = unitName(b, i);
        if (na != nb)
            out.append({0, i + 1, QStringLiteral("unit_name"), QCoreApplication::translate("configtools", "размерность %1").arg(i), na, nb});
    }
}

void compareModule(const db::TProgZELTClass &a, const db::TProgZELTClass &b, int m, CompareScope scope,
                   QList<Difference> &out)
{
    const int n = m + 1;
    const int ta = a.GetTipModul(m);
    const int tb = b.GetTipModul(m);
    if (ta != tb) {
        out.append({n, 0, QStringLiteral("type"), QCoreApplication::translate("configtools", "тип"), moduleTypeName(ta), moduleTypeName(tb)});
        return; // the fields of different module types mean different things
    }
    // Both slots are empty, so there is nothing to compare.
    if (ta == 0)
        return;
    // A block counts as loaded when its module number byte equals the 1-based slot number. If only
    // one side is loaded, that is the one difference reported; if neither is, nothing more is
    // compared.
    const bool la = a.GetBlokNMod(m) == n;
    const bool lb = b.GetBlokNMod(m) == n;
    if (la != lb || !la) {
        if (la != lb) {
            const auto state = [](bool loaded) {
                return loaded ? QCoreApplication::translate("configtools", "загружен") : QCoreApplication::translate("configtools", "не загружен");
            };
            out.append({n, 0, QStringLiteral("block"), QCoreApplication::translate("configtools", "блок параметров"), state(la), state(lb)});
        }
        return;
    }
    for (int j = 0; j < InputsPerModule; ++j) {
        bool named = false;
        for (int f = 0; f < FieldCount; ++f) {
            const QString va = fieldText(a, m, j, Field(f));
            // In BlocksOntoA, b's unit code is named from a's unit list, because writing b's
            // blocks leaves device a's unit list in place.
            const QString vb = Field(f) == Field::Unit && scope == CompareScope::BlocksOntoA
                                   ? unitName(a, b.GetRazmKod(m, j))
                                   : fieldText(b, m, j, Field(f));
            // Texts that sameFieldValue treats as equal are not listed. A textual difference
            // between them still marks the input as named, so its raw bytes are not compared
            // either.
            if (sameFieldValue(Field(f), va, vb)) {
                // "20,0" against "20": the bytes differ, the value does not.
                named = named || va != vb;
                continue;
            }
            named = true;
            out.append({n, j + 1, fieldKey(Field(f)), fieldTitle(Field(f)), va, vb});
        }
        // Bits that no field shows (an unused bit, a byte after a number's end) still differ:
        // the engineer sees that the blocks are not the same.
        if (!named) {
            const QString ba = inputBytes(a, m, j);
            const QString bb = inputBytes(b, m, j);
            if (ba != bb)
                out.append({n, j + 1, QStringLiteral("bytes"), QCoreApplication::translate("configtools", "байты записи"), ba, bb});
        }
    }
}

} // namespace

QString Difference::text() const
{
    QStringList where;
    // Location parts appear only when set. Module 3, input 2 reads "модуль 3, вход 2, title: a →
    // b". A unit-list entry (module 0) shows only its title, and an empty value shows as a dash.
    if (module > 0)
        where << QCoreApplication::translate("configtools", "модуль %1").arg(module);
    if (module > 0 && input > 0)
        where << QCoreApplication::translate("configtools", "вход %1").arg(input);
    where << title;
    return where.join(QStringLiteral(", ")) + QStringLiteral(": ") + shown(a) + QStringLiteral(" → ") + shown(b);
}

QList<Difference> compareConfigurations(const db::TProgZELTClass &a, const db::TProgZELTClass &b, CompareScope scope)
{
    QList<Difference> out;
    for (int m = 0; m < ModuleCount; ++m)
        compareModule(a, b, m, scope, out);
    if (scope == CompareScope::Whole)
        compareUnits(a, b, out);
    return out;
}

QJsonArray differencesJson(const QList<Difference> &diffs)
{
    QJsonArray list;
    for (const Difference &d : diffs) {
        QJsonObject o;
        o.insert(QStringLiteral("module"), d.module);
        // For unit-list entries, input is written as 0 and the 1-based index goes to unit_index as
        // 0-based: input 5 becomes unit_index 4.
        o.insert(QStringLiteral("input"), d.module > 0 ? d.input : 0);
        if (d.module == 0 && d.input > 0)
            o.insert(QStringLiteral("unit_index"), d.input - 1);
        o.insert(QStringLiteral("field"), d.key);
        o.insert(QStringLiteral("title"), d.title);
        o.insert(QStringLiteral("a"), d.a);
        o.insert(QStringLiteral("b"), d.b);
        o.insert(QStringLiteral("text"), d.text());
        list.append(o);
    }
    return list;
}

} // namespace zelt::configtools
