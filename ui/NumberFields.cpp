/*
 * Converts between the ',' the database stores and the mark shown for the language: showing swaps
 * ',' for '.' only in English, and entering turns every '.' back into ','.
 */
#include "NumberFields.h"

#include <QLocale>

namespace zelt::dialogs {

QChar shownDecimalMark()
{
    return QLocale().language() == QLocale::English ? u'.' : u',';
}

QString shownNumber(const QString &stored)
{
    const QChar mark = shownDecimalMark();
    if (mark == u',')
        return stored;
    QString t = stored;
    t.replace(u',', mark);
    return t;
}

QString enteredNumber(const QString &shown)
{
    QString t = shown;
    t.replace(u'.', u',');
    return t;
}

} // namespace zelt::dialogs
