/*
 * Returns the fixed texts of the module panels. Module type texts, signal units, state texts, unit
 * names and the option lists of the programming dialog are each looked up by code or position.
 * Entries built with translate follow the translator installed when the function runs, so a call
 * after a language change gets the new text. Entries built with QStringLiteral, and the two lists
 * held in statics, never change. For a code outside a list the lookups return an empty string
 * instead of failing.
 */
#include "DisplayTexts.h"
#include <QCoreApplication>

namespace zelt::db {

QString moduleTypeString(int type)
{
    switch (type) {
    case 1: return QCoreApplication::translate("database", "KORA-3  100001.001  ПО.V3  0x5E1F0A21");
    case 2: return QCoreApplication::translate("database", "LUMA-3  100002.001  ПО.V2  0x6C2B1B32");
    case 3: return QCoreApplication::translate("database", "FENO-3  100003.001  ПО.V3  0x7D3C2C43");
    case 4: return QCoreApplication::translate("database", "PIRA-3  100002.002  ПО.V3  0x8E4D3D54");
    default: return QString();
    }
}

QString signalUnitA(int signal)
{
    // There are five entries indexed by Signal code; code 4 maps to an empty unit.
    const QStringList units{QCoreApplication::translate("database", "кПа"), QCoreApplication::translate("database", "кгС/см2"),
                                   QCoreApplication::translate("database", "атм"), QCoreApplication::translate("database", "бар"), QString()};
    return signal >= 0 && signal < units.size() ? units.at(signal) : QString();
}

QString signalUnitB(int signal)
{
    // Codes 0, 1 and 2 all give the same unit.
    const QStringList units{QCoreApplication::translate("database", "мА"), QCoreApplication::translate("database", "мА"), QCoreApplication::translate("database", "мА"),
                                   QCoreApplication::translate("database", "мВ"), QCoreApplication::translate("database", "В")};
    return signal >= 0 && signal < units.size() ? units.at(signal) : QString();
}

QString notZeltText(int devIndex, int tipPribor)
{
    // devIndex is 0-based and is shown 1-based: index 0 reads "устройство 1".
    return QCoreApplication::translate("database", "устройство ") + QString::number(devIndex + 1)
           + (tipPribor == -1 ? QCoreApplication::translate("database", " - не определен тип прибора") : QCoreApplication::translate("database", " - не ZELT"));
}

QString stateText(int code)
{
    // The list has eight entries with the first and last empty, so codes 0, 7 and anything from 8
    // up give empty text.
    static const QStringList texts{QString(),
                                   QStringLiteral("L(L-H)"),
                                   QStringLiteral("H(L-H)"),
                                   QStringLiteral("L(L-LL)"),
                                   QStringLiteral("LL(L-LL)"),
                                   QStringLiteral("H(H-HH)"),
                                   QStringLiteral("HH(H-HH)"),
                                   QString()};
    return code >= 0 && code < texts.size() ? texts.at(code) : QString();
}

const QStringList &defaultUnitNames()
{
    // Entry 4 has a Latin "c": the list is kept exactly as devices have it.
    static const QStringList names{
        QStringLiteral("град.С"), QStringLiteral("%"),      QStringLiteral("МПа"),  QStringLiteral("КПа"),
        QStringLiteral("кг/cм2"), QStringLiteral("атм"),    QStringLiteral("об/мин"), QStringLiteral("1/с"),
        QStringLiteral("мм/с2"),  QStringLiteral("м3/ч"),   QStringLiteral("нм3/ч"), QStringLiteral("кг/ч"),
        QStringLiteral("т/ч"),    QStringLiteral("м"),      QStringLiteral("резерв"), QStringLiteral("резерв")};
    return names;
}

QStringList fenoSensorNames()
{
    // Letters as devices show them: a mix of Latin and Cyrillic.
    const QStringList names{
        QCoreApplication::translate("database", "ХК(L)"),  QStringLiteral("XK(E)"),  QStringLiteral("XA(K)"),  QCoreApplication::translate("database", "ЖК(J)"),
        QStringLiteral("MK(T)"),  QCoreApplication::translate("database", "ПП(S)"),  QCoreApplication::translate("database", "ПП(R)"),  QStringLiteral("BP(A1)"),
        QStringLiteral("BP(A2)"), QStringLiteral("BP(A3)"), QCoreApplication::translate("database", "100П"),   QCoreApplication::translate("database", "50П"),
        QStringLiteral("Pt100"),  QStringLiteral("Ni"),     QStringLiteral("100M"),   QStringLiteral("50M")};
    return names;
}

QStringList scaleTypeNames()
{
    const QStringList names{QCoreApplication::translate("database", "линейная"), QCoreApplication::translate("database", "корневая")};
    return names;
}

QStringList koraSignalNames()
{
    const QStringList names{QCoreApplication::translate("database", "20-100 кПа"), QCoreApplication::translate("database", "0,2-1 кгс/см2"),
                                   QCoreApplication::translate("database", "0,2-1 атм"), QCoreApplication::translate("database", "0,2-1 бар"),
                                   QCoreApplication::translate("database", "0,0-100кПа")};
    return names;
}

QStringList piraSignalNames()
{
    const QStringList names{QCoreApplication::translate("database", "4 - 20 мА"), QCoreApplication::translate("database", "0 - 20 мА"),
                                   QCoreApplication::translate("database", "0 - 5 мА"), QCoreApplication::translate("database", "0 - 100 мВ"),
                                   QCoreApplication::translate("database", "0 - 1 В")};
    return names;
}

const QStringList &setpointTypeNames()
{
    // This list is built once and returned by reference, so every caller shares the same three
    // items.
    static const QStringList names{QStringLiteral("LH"), QStringLiteral("LL"), QStringLiteral("HH")};
    return names;
}

} // namespace zelt::db
