#pragma once
// TBlockTexts: the texts of a module block as the programming dialog edits them (scale,
// setpoints, position tags) and the numbers parsed from them.

#include "DeviceImage.h"

namespace zelt::db {

// Numeric texts and tags of the block records over the device image.
class TBlockTexts : public TDeviceImage {
public:
    // Numeric texts of an input record, shown with ',' as the decimal separator.
    // The setters store at most 7 characters; a character Windows-1251 cannot hold
    // refuses the whole text (false, message in *error, field unchanged).
    QString GetMinSkText(int m, int j) const;
    QString GetMaxSkText(int m, int j) const;
    QString GetUst1Text(int m, int j) const;
    QString GetUst2Text(int m, int j) const;
    bool SetMinSkText(const QString &text, int m, int j, QString *error = nullptr);
    bool SetMaxSkText(const QString &text, int m, int j, QString *error = nullptr);
    bool SetUst1Text(const QString &text, int m, int j, QString *error = nullptr);
    bool SetUst2Text(const QString &text, int m, int j, QString *error = nullptr);

    // Position tag: 8 characters padded with spaces; longer texts are cut to 8.
    QString GetPoz(int m, int j) const;
    bool SetPoz(const QString &text, int m, int j, QString *error = nullptr);

    // Fills MinSkF..Ust2F of the module that block m holds from its numeric texts. A text
    // that is no number (also an empty one) leaves every float unchanged and returns false
    // with a message naming module, input and field.
    bool ParseBlok(int m, QString *error = nullptr);

protected:
    QString numberText(int m, int j, int offset) const;
    bool setNumberText(const QString &text, int m, int j, int offset, QString *error);
};

} // namespace zelt::db
