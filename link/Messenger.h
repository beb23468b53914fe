#pragma once
// The one door through which the program talks to the user: message boxes and the beep.
// The GUI implements it with QMessageBox/QApplication::beep, the command line prints,
// and tests record every message and script the answers.

#include <QString>
#include <QCoreApplication>

namespace zelt::link {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, YesNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel, Retry };

struct Message {
    QString text;                         // "\n" separates lines
    QString caption;                      // window title; empty for a plain message
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultAnswer = MsgAnswer::Ok;
};

class IMessenger {
public:
    virtual ~IMessenger() = default;
    // Shows the message modally and returns the user's answer.
    virtual MsgAnswer show(const Message &m) = 0;
    virtual void beep() = 0;

    // Shorthands for the program's usual boxes.
    void warning(const QString &text, const QString &caption = QCoreApplication::translate("link", "Предупреждение"))
    {
        show({text, caption, MsgIcon::Warning, MsgButtons::Ok, MsgAnswer::Ok});
    }
    void error(const QString &text, const QString &caption = QCoreApplication::translate("link", "Ошибка"))
    {
        show({text, caption, MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok});
    }
    void information(const QString &text, const QString &caption = QCoreApplication::translate("link", "Подтверждение"))
    {
        show({text, caption, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok});
    }
    void plain(const QString &text) { show({text, QString(), MsgIcon::None, MsgButtons::Ok, MsgAnswer::Ok}); }
    // Yes/No question; returns true for Yes.
    bool askYesNo(const QString &text, const QString &caption, MsgAnswer defaultAnswer = MsgAnswer::Yes)
    {
        return show({text, caption, MsgIcon::Question, MsgButtons::YesNo, defaultAnswer}) == MsgAnswer::Yes;
    }
};

} // namespace zelt::link
