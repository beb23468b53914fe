#include "LineThread.h"

#include "LineRunner.h"

#include <QPointer>

namespace zelt::gateway {

void registerLineTypes()
{
    qRegisterMetaType<zelt::linewatch::CycleData>();
    qRegisterMetaType<zelt::gateway::DeviceInfo>();
    qRegisterMetaType<QList<zelt::gateway::InputState>>();
}

LineThread::LineThread(LineConfig cfg, QObject *parent) : QObject(parent)
{
    registerLineTypes();
    thread_.setObjectName(QStringLiteral("line %1").arg(cfg.name));
    anchor_ = new QObject;
    anchor_->moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(
        anchor_, [this, cfg] { runner_ = new LineRunner(cfg); }, Qt::BlockingQueuedConnection);
}

LineThread::~LineThread()
{
    stop();
    // The runner may be inside an exchange's wait (a nested event loop) right now: deleting it
    // from a queued call would pull the exchange from under that wait. Quitting ends every
    // loop of the thread, the exchange unwinds, and the runner goes in its own thread as the
    // thread finishes.
    connect(&thread_, &QThread::finished, &thread_, [this] {
        delete runner_;
        runner_ = nullptr;
        delete anchor_;
        anchor_ = nullptr;
    }, Qt::DirectConnection);
    thread_.quit();
    thread_.wait();
}

void LineThread::start()
{
    QMetaObject::invokeMethod(anchor_, [r = runner_] { r->start(nullptr); }, Qt::QueuedConnection);
}

void LineThread::stop()
{
    if (!thread_.isRunning())
        return;
    QMetaObject::invokeMethod(anchor_, [r = runner_] { r->stop(); }, Qt::BlockingQueuedConnection);
}

void LineThread::submitRaw(const QByteArray &request, std::function<void(const QByteArray &)> done)
{
    const QPointer<LineThread> back(this);
    QMetaObject::invokeMethod(
        anchor_,
        [r = runner_, request, back, done = std::move(done)]() mutable {
            r->submitRaw(request, [back, done](const QByteArray &reply) {
                if (back)
                    QMetaObject::invokeMethod(back.data(), [done, reply] { done(reply); }, Qt::QueuedConnection);
            });
        },
        Qt::QueuedConnection);
}

} // namespace zelt::gateway
