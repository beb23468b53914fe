#include "DisplayTexts.h"

namespace zelt::db {

QString moduleTypeString(int type)
{
    switch (type) {
    case 1: return QStringLiteral("KORA-3  100001.001  ПО.V3  0x5E1F0A21");
    case 2: return QStringLiteral("LUMA-3  100002.001  ПО.V2  0x6C2B1B32");
    case 3: return QStringLiteral("FENO-3  100003.001  ПО.V3  0x7D3C2C43");
    case 4: return QStringLiteral("PIRA-3  100002.002  ПО.V3  0x8E4D3D54");
    default: return QString();
    }
}

QString signalUnitA(int signal)
{
    static const QStringList units{QStringLiteral("кПа"), QStringLiteral("кгС/см2"),
                                   QStringLiteral("атм"), QStringLiteral("бар"), QString()};
    return signal >= 0 && signal < units.size() ? units.at(signal) : QString();
}

QString signalUnitB(int signal)
{
    static const QStringList units{QStringLiteral("мА"), QStringLiteral("мА"), QStringLiteral("мА"),
                                   QStringLiteral("мВ"), QStringLiteral("В")};
    return signal >= 0 && signal < units.size() ? units.at(signal) : QString();
}

QString notZeltText(int devIndex, int tipPribor)
{
    return QStringLiteral("устройство ") + QString::number(devIndex + 1)
           + (tipPribor == -1 ? QStringLiteral(" - не определен тип прибора") : QStringLiteral(" - не ZELT"));
}

QString stateText(int code)
{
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

const QStringList &fenoSensorNames()
{
    // Letters as devices show them: a mix of Latin and Cyrillic.
    static const QStringList names{
        QStringLiteral("ХК(L)"),  QStringLiteral("XK(E)"),  QStringLiteral("XA(K)"),  QStringLiteral("ЖК(J)"),
        QStringLiteral("MK(T)"),  QStringLiteral("ПП(S)"),  QStringLiteral("ПП(R)"),  QStringLiteral("BP(A1)"),
        QStringLiteral("BP(A2)"), QStringLiteral("BP(A3)"), QStringLiteral("100П"),   QStringLiteral("50П"),
        QStringLiteral("Pt100"),  QStringLiteral("Ni"),     QStringLiteral("100M"),   QStringLiteral("50M")};
    return names;
}

const QStringList &scaleTypeNames()
{
    static const QStringList names{QStringLiteral("линейная"), QStringLiteral("корневая")};
    return names;
}

const QStringList &koraSignalNames()
{
    static const QStringList names{QStringLiteral("20-100 кПа"), QStringLiteral("0,2-1 кгс/см2"),
                                   QStringLiteral("0,2-1 атм"), QStringLiteral("0,2-1 бар"),
                                   QStringLiteral("0,0-100кПа")};
    return names;
}

const QStringList &piraSignalNames()
{
    static const QStringList names{QStringLiteral("4 - 20 мА"), QStringLiteral("0 - 20 мА"),
                                   QStringLiteral("0 - 5 мА"), QStringLiteral("0 - 100 мВ"),
                                   QStringLiteral("0 - 1 В")};
    return names;
}

const QStringList &setpointTypeNames()
{
    static const QStringList names{QStringLiteral("LH"), QStringLiteral("LL"), QStringLiteral("HH")};
    return names;
}

} // namespace zelt::db
