#pragma once
// What the main window owns and hands its dialogs, over the scripted line and the fake clock:
// the exchange object, the database and the state object, wired into an AppContext.

#include "FakeClock.h"
#include "FakeSerialLine.h"
#include "RecordingMessenger.h"

#include "AppContext.h"
#include "Comportclass.h"
#include "Progzeltclass.h"
#include "Servclass.h"

namespace zelt::test {

struct ScriptedProgram {
    FakeClock clock;
    FakeSerialLine line{clock};
    RecordingMessenger msg;
    link::TComPortClass port{line, clock, msg};
    db::TProgZELTClass db;
    db::TServClass serv{&msg};
    dialogs::AppContext ctx;

    // The line counts as open; the context's runner, file dialogs and device selector are
    // the fixture's to set.
    ScriptedProgram()
    {
        line.forceOpen();
        ctx.port = &port;
        ctx.db = &db;
        ctx.serv = &serv;
        ctx.msg = &msg;
        ctx.clock = &clock;
    }
    ScriptedProgram(const ScriptedProgram &) = delete;
    ScriptedProgram &operator=(const ScriptedProgram &) = delete;
};

} // namespace zelt::test
