#pragma once
// Device numbers as the engineer types them: "1-4, 7 9" and back.

#include <QList>
#include <QString>

namespace zelt::linewatch {

// Numbers 1..31 in the order given, each once. False with the reason for anything else.
bool ParseDeviceList(const QString &text, QList<int> *numbers, QString *error = nullptr);
// "1-4, 7, 9".
QString DeviceListText(const QList<int> &numbers);

} // namespace zelt::linewatch
