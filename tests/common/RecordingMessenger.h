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

    link::MsgAnswer show(const link::Message &m) override
    {
        shown.append(m);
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
