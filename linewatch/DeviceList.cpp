/*
 * Converts between the device-number lists the engineer types and number lists. ParseDeviceList
 * splits on commas, semicolons and whitespace, expands ranges and keeps the first occurrence of
 * each number. DeviceListText writes a list back, folding consecutive runs of three or more into
 * ranges.
 */
#include "DeviceList.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace zelt::linewatch {

bool ParseDeviceList(const QString &text, QList<int> *numbers, QString *error)
{
    // The result is built locally, so *numbers is untouched on error; numbers must not be null,
    // error may be.
    QList<int> out;
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QStringList ends = part.split(u'-');
        bool ok1 = false, ok2 = true;
        const int from = ends.value(0).toInt(&ok1);
        const int to = ends.size() == 2 ? ends.value(1).toInt(&ok2) : from;
        // Rejects "1-2-3", words, 0, 32 and reversed "5-3"; a leading "-3" splits into an empty
        // part that fails toInt.
        if (ends.size() > 2 || !ok1 || !ok2 || from < 1 || to > 31 || from > to) {
            if (error)
                *error = QCoreApplication::translate("linewatch", "неверный номер устройства: %1 (допустимо 1-31)").arg(part);
            return false;
        }
        for (int n = from; n <= to; ++n)
            if (!out.contains(n))
                out << n;
    }
    *numbers = out;
    return true;
}

QString DeviceListText(const QList<int> &numbers)
{
    QStringList parts;
    for (int i = 0; i < numbers.size();) {
        int j = i;
        // Order is kept, not sorted: [1,2,3,4,7,8] gives "1-4, 7, 8" and [3,2,1] gives "3, 2, 1".
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        parts << (j - i >= 2 ? QStringLiteral("%1-%2").arg(numbers[i]).arg(numbers[j]) : QString::number(numbers[i]));
        if (j - i == 1)
            parts << QString::number(numbers[j]);
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace zelt::linewatch
