#pragma once
// Test double of the message seam: records every message and beep, answers from a script.

#include "Messenger.h"

#include <QList>
#include <QStringList>
#include <deque>

namespace zelt::test {

class RecordingMessenger final : public link::IMessenger {
public:
    QList<link::Message> shown;
    int beeps = 0;
    // Answers handed out in order; when empty, the message's default answer is used.
    std::deque<link::MsgAnswer> answers;
    // When set, a box with the OK button alone is acknowledged without taking an answer:
    // the script holds the answers to questions only.
    bool answerQuestionsOnly = false;

    link::MsgAnswer show(const link::Message &m) override
    {
        shown.append(m);
        if (answerQuestionsOnly && m.buttons == link::MsgButtons::Ok)
            return link::MsgAnswer::Ok;
        if (answers.empty())
            return m.defaultAnswer;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    void beep() override { ++beeps; }

    QStringList texts() const
    {
        QStringList t;
        for (const auto &m : shown)
            t << m.text;
        return t;
    }
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear()
    {
        shown.clear();
        beeps = 0;
        answers.clear();
    }
};

} // namespace zelt::test
