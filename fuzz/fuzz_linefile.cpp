// Fuzz target: zelt-sim's line file (JSON). A file that loads describes devices that then
// answer every request the program sends: identify, blocks, unit list, values, writes,
// coils and the echo, so that whatever the file gave them is used once.

#include "LineLoader.h"
#include "ModbusCrc.h"
#include "SimLine.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace {

using namespace zelt::sim;

QByteArray frame(int number, std::initializer_list<int> body, const QByteArray &tail = QByteArray())
{
    QByteArray f;
    f.append(char(number));
    for (int b : body)
        f.append(char(b));
    f.append(tail);
    ModbusCrc::append(f);
    return f;
}

void askEverything(SimLine &line, int number)
{
    qint64 now = 0;
    auto ask = [&](const QByteArray &request) {
        now += 1000;
        (void)line.handle(request, now);
    };
    ask(frame(number, {0x11}));
    for (int b = 1; b <= 8; ++b)
        ask(frame(number, {0x44, b}));
    ask(frame(number, {0x44, 0x23}));
    ask(frame(number, {0x47, 0, 24}));
    ask(frame(number, {0x47, 24, 24}));
    ask(frame(number, {0x47, 5, 1}));
    ask(frame(number, {0x05, 0, 1, 0xFF, 0}));
    ask(frame(number, {0x47, 0, 6}));
    ask(frame(number, {0x05, 0, 1, 0, 0}));
    ask(frame(number, {0x0E, 1, 2, 3}));
    ask(frame(number, {0x45, 0x23}, QByteArray(96, 'x')));
    QByteArray block(230, '\0');
    block[0] = 1;
    block[1] = char(number - 1);
    ask(frame(number, {0x45}, block));
    ask(frame(number, {0x11}));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > std::size_t(LineLoader::MaxFileSize))
        return 0;
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    LineConfig config;
    QString error;
    if (!LineLoader::loadJson(json, QStringLiteral("fuzz.json"), &config, &error)) {
        if (error.isEmpty())
            std::abort(); // refused without saying why
        return 0;
    }
    SimLine line(config);
    for (const DeviceConfig &d : config.devices)
        askEverything(line, d.number);
    return 0;
}
