#include "Servclass.h"

#include "KeyCodes.h"
#include "Messenger.h"
#include "NumberText.h"
#include <QCoreApplication>

namespace zelt::db {

TServClass::TServClass(link::IMessenger *messenger) : Messenger(messenger) {}

QString TServClass::DefaultErrorText()
{
    return QCoreApplication::translate("database", " Ошибка ввода ");
}

void TServClass::ShowErrorHint(IEditView *control, IHintView *hint, const QString &message)
{
    const QString text = message.isEmpty() ? DefaultErrorText() : message;
    if (Messenger)
        Messenger->beep();
    if (!hint)
        return;
    hint->setCaption(text);
    if (control) {
        // Right under the field, so the marker points at it and hides none of its text.
        const QRect g = control->geometry();
        hint->moveTo(QPoint(g.x() + 5, g.y() + g.height()));
    }
    hint->show();
}

void TServClass::ShowErrorBox(IEditView *control, const QString &message)
{
    const QString text = message.isEmpty() ? DefaultErrorText() : message;
    if (control)
        control->setColour(ColourRed);
    if (Messenger) {
        Messenger->beep();
        Messenger->error(text, QCoreApplication::translate("database", "Ошибка"));
    }
    if (control)
        control->setColour(ColourWhite);
}

int TServClass::CheckKey(IEditView *control, int key, bool /*shift*/)
{
    // No key is refused while a number is typed: cursor keys, selection, erasing and
    // shortcuts all work, and the finished value is checked when the field is left
    // (CheckNumber). Enter finishes the entry: on a field that holds something it moves
    // on, on an empty one it is refused.
    if (key != vk::Return)
        return KeyThrough;
    if (control && !control->text().isEmpty())
        return KeyEnter;
    ShowErrorBox(control);
    return KeyRefused;
}

int TServClass::CheckNumber(IEditView *control, int kind)
{
    // Either decimal mark is taken: "12.5" is the number "12,5".
    const QString text = control ? QString(control->text()).replace(QLatin1Char('.'), QLatin1Char(',')) : QString();
    const QString head = text.left(7);
    const auto refuse = [&] {
        ShowErrorBox(control);
        return 1;
    };
    if (text.isEmpty())
        return refuse();
    const qsizetype commas = head.count(QLatin1Char(','));
    if (commas > 1 || (commas == 1 && head.endsWith(QLatin1Char(','))))
        return refuse();
    // What the comma and slash keys give on the other keyboard layout.
    if (head.contains(QLatin1Char('?')) || head.contains(QChar(0x0411)) || head.contains(QChar(0x0431)))
        return refuse();
    const qsizetype minus = head.count(QLatin1Char('-'));
    if (minus > 1 || (minus == 1 && !head.startsWith(QLatin1Char('-'))) || head == QLatin1String("-"))
        return refuse();
    bool ok = false;
    switch (kind) {
    case 0:
    case 1:
    case 2: {
        // A text that is no number at all (pasted letters) is refused like a bad entry.
        const double v = parseNumber(text, &ok);
        if (!ok || v > 32767.0 || v < -32767.0)
            return refuse();
        break;
    }
    case 5: {
        const int v = parseInteger(text, &ok);
        if (!ok || v > 3 || v < 0)
            return refuse();
        break;
    }
    default:
        break;
    }
    return 0;
}

} // namespace zelt::db
