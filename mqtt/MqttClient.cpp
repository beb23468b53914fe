/*
 * Drives one libmosquitto client from the Qt event loop, with no library thread. Two socket
 * notifiers call the library's read and write loops, a one-second tick runs its housekeeping and
 * times out a hanging connect, and a single-shot timer retries with a doubling back-off. Library
 * callbacks come back through MosqCallbacks into the handle methods, which move state_ among
 * Connecting, Connected and Waiting and emit the public signals. Every I/O result passes through
 * afterIo, which either schedules a reconnect or resyncs the notifiers with the library's current
 * socket. start must succeed before publish can hand anything over, and stop halts the timers and
 * notifiers.
 */
#include "MqttClient.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSocketNotifier>

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace zelt::mqtt {

// The C callbacks of libmosquitto, handed on to the client they were registered for.
struct MosqCallbacks {
    // obj is the userdata pointer that start passes to mosquitto_new, which is the client itself.
    static MqttClient *self(void *obj) { return static_cast<MqttClient *>(obj); }
    static void onConnect(mosquitto *, void *obj, int rc) { self(obj)->handleConnack(rc); }
    static void onDisconnect(mosquitto *, void *obj, int rc) { self(obj)->handleDisconnect(rc); }
    static void onPublish(mosquitto *, void *obj, int mid) { self(obj)->handlePublish(mid); }
    static void onMessage(mosquitto *, void *obj, const mosquitto_message *m)
    {
        // A negative length counts as zero and a null payload as empty, so the byte array is never
        // built from a null pointer with a non-zero length.
        const int len = std::max(0, m->payloadlen);
        self(obj)->handleMessage(QString::fromUtf8(m->topic),
                                 QByteArray(static_cast<const char *>(m->payload), m->payload ? len : 0));
    }
    static void onLog(mosquitto *, void *obj, int level, const char *text) { self(obj)->handleLog(level, text); }
};

namespace {

constexpr int kConnectLimitMs = 15000; // a TCP or TLS connect that hangs is given up

void initLibrary()
{
    // call_once makes the library initialise exactly once per process, however many clients call
    // start and from whichever thread.
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

QString libError(int rc)
{
    // MOSQ_ERR_ERRNO means the real reason is in errno, so errno is read here before any other
    // call can change it.
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromUtf8(mosquitto_strerror(rc));
}

// Errors by which the library refused the message before taking it.
bool refusedBeforeQueueing(int rc)
{
    // publish checks these codes: they mean the library kept nothing, so the message must not be
    // counted as in flight. Any other failure is treated as a connection fault after the library
    // took the message.
    switch (rc) {
    case MOSQ_ERR_INVAL:
    case MOSQ_ERR_NOMEM:
    case MOSQ_ERR_PAYLOAD_SIZE:
    case MOSQ_ERR_MALFORMED_UTF8:
    case MOSQ_ERR_QOS_NOT_SUPPORTED:
    case MOSQ_ERR_OVERSIZE_PACKET:
    case MOSQ_ERR_NOT_SUPPORTED:
        return true;
    default:
        return false;
    }
}

} // namespace

MqttClient::MqttClient(MqttSettings settings, QObject *parent) : QObject(parent), settings_(std::move(settings))
{
    // The tick also sets the resolution of the connect time limit, so a hung connect is dropped
    // between 15 and 16 seconds after it began.
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, &MqttClient::onTick);
    // Each failure arms this timer once with the current back-off, and when it fires it calls
    // connectNow.
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &MqttClient::connectNow);
}

MqttClient::~MqttClient()
{
    // The notifiers go first, so none can fire on the socket that mosquitto_destroy is about to
    // close.
    dropNotifiers();
    if (mosq_)
        mosquitto_destroy(mosq_); // closes the socket without DISCONNECT: the broker sends the will
}

void MqttClient::setBackoff(int firstMs, int maxMs)
{
    // The first delay is at least 10 ms, and the ceiling is at least the first delay; for example,
    // setBackoff(0, 5) gives 10 and 10. The running delay restarts at the first.
    firstBackoffMs_ = std::max(10, firstMs);
    maxBackoffMs_ = std::max(firstBackoffMs_, maxMs);
    backoffMs_ = firstBackoffMs_;
}

bool MqttClient::start(QString *error)
{
    initLibrary();
    const QByteArray id = settings_.clientId.toUtf8();
    // Without a client id the library generates one, and that requires a clean session, so
    // cleanSession is forced on in that case. this becomes the userdata handed back to every
    // callback.
    mosq_ = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), settings_.cleanSession || id.isEmpty(), this);
    if (!mosq_) {
        if (error)
            *error = QStringLiteral("cannot create the MQTT client: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Small messages at once, not held back for the acknowledgement of the one before
    // (Nagle's algorithm and delayed ACKs would add some 40 ms to a state message).
    mosquitto_int_option(mosq_, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_callback_set(mosq_, &MosqCallbacks::onConnect);
    mosquitto_disconnect_callback_set(mosq_, &MosqCallbacks::onDisconnect);
    mosquitto_publish_callback_set(mosq_, &MosqCallbacks::onPublish);
    mosquitto_message_callback_set(mosq_, &MosqCallbacks::onMessage);
    mosquitto_log_callback_set(mosq_, &MosqCallbacks::onLog);
    // fail reports the library's reason, destroys the half-configured handle and resets mosq_ to
    // null, so a failed start leaves mosq_ null and does not start the tick.
    auto fail = [&](const QString &what, int rc) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(what, libError(rc));
        mosquitto_destroy(mosq_);
        mosq_ = nullptr;
        return false;
    };
    if (!settings_.username.isEmpty()) {
        const QByteArray user = settings_.username.toUtf8();
        const int rc = mosquitto_username_pw_set(mosq_, user.constData(),
                                                 settings_.password.isNull() ? nullptr : settings_.password.constData());
        if (rc != MOSQ_ERR_SUCCESS)
            return fail(QStringLiteral("MQTT login"), rc);
    }
    if (!settings_.caFile.isEmpty()) {
        const QByteArray ca = settings_.caFile.toLocal8Bit();
        const QByteArray cert = settings_.certFile.toLocal8Bit();
        const QByteArray key = settings_.keyFile.toLocal8Bit();
        // Paths are converted to the local 8-bit encoding because they are file-system names.
        // Empty certificate and key paths become null, so TLS runs without a client certificate.
        const int rc = mosquitto_tls_set(mosq_, ca.constData(), nullptr, cert.isEmpty() ? nullptr : cert.constData(),
                                         key.isEmpty() ? nullptr : key.constData(), nullptr);
        if (rc != MOSQ_ERR_SUCCESS)
            return fail(QStringLiteral("MQTT TLS files"), rc);
    }
    if (!settings_.willTopic.isEmpty()) {
        const QByteArray topic = settings_.willTopic.toUtf8();
        // The will is always registered at QoS 1, and the payload length is narrowed to int for
        // the C API.
        const int rc = mosquitto_will_set(mosq_, topic.constData(), int(settings_.willPayload.size()),
                                          settings_.willPayload.constData(), 1, settings_.willRetain);
        if (rc != MOSQ_ERR_SUCCESS)
            return fail(QStringLiteral("MQTT last will"), rc);
    }
    // The tick must run before connectNow, which refuses to connect while the tick is stopped. The
    // same check keeps a retry that fires after stop from reconnecting.
    tick_.start();
    connectNow();
    return true;
}

void MqttClient::connectNow()
{
    if (!mosq_ || !tick_.isActive())
        return;
    // connectStarted_ is what onTick measures against kConnectLimitMs. lastLibError_ is cleared so
    // that a log message from an earlier attempt is not reported as this attempt's reason.
    state_ = State::Connecting;
    connectStarted_.start();
    lastLibError_.clear();
    const QByteArray host = settings_.host.toUtf8();
    const int rc = mosquitto_connect_async(mosq_, host.constData(), settings_.port, settings_.keepAliveSec);
    // CONN_PENDING means the TCP connect is still under way, so it counts as success; the
    // notifiers then watch the new socket.
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_CONN_PENDING) {
        scheduleReconnect(lastLibError_.isEmpty() ? libError(rc) : lastLibError_);
        return;
    }
    syncNotifiers();
}

void MqttClient::scheduleReconnect(const QString &reason)
{
    // A stopped client stays stopped, and a second failure while already waiting must neither
    // restart the timer nor double the back-off again.
    if (state_ == State::Stopped || state_ == State::Waiting)
        return;
    const bool wasConnected = state_ == State::Connected;
    dropNotifiers();
    state_ = State::Waiting;
    tell(QStringLiteral("broker %1:%2: %3").arg(settings_.host).arg(settings_.port).arg(reason));
    // The wait uses the current value, which then doubles up to the ceiling. With 1000 and 30000
    // the waits run 1, 2, 4, 8, 16, 30, 30 s until a successful CONNACK resets the value.
    retry_.start(backoffMs_);
    backoffMs_ = std::min(backoffMs_ * 2, maxBackoffMs_);
    // disconnected is emitted only on the step from Connected to Waiting, so a series of failed
    // attempts does not repeat it.
    if (wasConnected)
        emit disconnected();
}

void MqttClient::syncNotifiers()
{
    if (!mosq_ || state_ == State::Waiting || state_ == State::Stopped)
        return;
    const int fd = mosquitto_socket(mosq_);
    // The library may open a new socket on each connect, so both notifiers are rebuilt whenever
    // its descriptor differs from fd_. A negative descriptor leaves no notifiers.
    if (fd != fd_) {
        dropNotifiers();
        if (fd < 0)
            return;
        fd_ = fd;
        readNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(readNotifier_.get(), &QSocketNotifier::activated, this, &MqttClient::onReadable);
        writeNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
        connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &MqttClient::onWritable);
    }
    // Write readiness is watched only while the library has output queued; otherwise a writable
    // socket would wake the loop continuously.
    writeNotifier_->setEnabled(mosquitto_want_write(mosq_));
}

void MqttClient::dropNotifiers()
{
    readNotifier_.reset();
    writeNotifier_.reset();
    fd_ = -1;
}

void MqttClient::onReadable()
{
    afterIo(mosquitto_loop_read(mosq_, 1));
}

void MqttClient::onWritable()
{
    afterIo(mosquitto_loop_write(mosq_, 1));
}

void MqttClient::onTick()
{
    // This is checked before housekeeping: a connect with no CONNACK after kConnectLimitMs is
    // abandoned even though the library reports no error.
    if (state_ == State::Connecting && connectStarted_.hasExpired(kConnectLimitMs)) {
        scheduleReconnect(QStringLiteral("no answer to the connection"));
        return;
    }
    // mosquitto_loop_misc handles keep-alive pings and timeouts, and its result goes through
    // afterIo like any read or write.
    if (state_ == State::Connecting || state_ == State::Connected)
        afterIo(mosquitto_loop_misc(mosq_));
}

void MqttClient::afterIo(int rc)
{
    if (state_ == State::Waiting || state_ == State::Stopped)
        return; // a callback inside the call has already dealt with it
    // The reason given is the library's last warning or error log line when there is one, in
    // preference to the generic text for the return code.
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_CONN_PENDING) {
        scheduleReconnect(lastLibError_.isEmpty() ? libError(rc) : lastLibError_);
        return;
    }
    // A success code while the library holds no socket means the connection was closed inside the
    // call.
    if (mosquitto_socket(mosq_) < 0) {
        scheduleReconnect(lastLibError_.isEmpty() ? QStringLiteral("connection lost") : lastLibError_);
        return;
    }
    syncNotifiers();
}

void MqttClient::tell(const QString &text)
{
    // Repeated text is dropped, so a broker that stays unreachable for the same reason is logged
    // once rather than once per retry.
    if (text == lastTold_)
        return;
    lastTold_ = text;
    emit logLine(text);
}

void MqttClient::handleConnack(int rc)
{
    if (rc != 0) {
        // The broker answered and refused: its own reason (login, identifier, ...).
        scheduleReconnect(QStringLiteral("connection refused: %1").arg(QString::fromUtf8(mosquitto_connack_string(rc))));
        return;
    }
    // A zero CONNACK is the only path to Connected, and the back-off starts again from the first
    // delay.
    state_ = State::Connected;
    backoffMs_ = firstBackoffMs_;
    inFlight_ = 0; // what the library resends after a reconnect is acknowledged anew
    tell(QStringLiteral("connected to broker %1:%2").arg(settings_.host).arg(settings_.port));
    // Every stored topic is subscribed again at QoS 1 on each successful connect, which is how
    // subscriptions survive reconnects.
    for (const QString &t : std::as_const(subscriptions_)) {
        const QByteArray topic = t.toUtf8();
        mosquitto_subscribe(mosq_, nullptr, topic.constData(), 1);
    }
    emit connected();
}

void MqttClient::handleDisconnect(int rc)
{
    // A zero rc reports a disconnect the client requested, such as the one in stop, so only
    // unexpected drops lead to a reconnect.
    if (state_ == State::Stopped || rc == 0)
        return;
    scheduleReconnect(lastLibError_.isEmpty() ? libError(rc) : lastLibError_);
}

void MqttClient::handlePublish(int mid)
{
    // Clamped at zero because QoS 0 sends also reach this callback without having been counted,
    // and inFlight_ is reset on connect while acknowledgements for resent messages still arrive.
    inFlight_ = std::max(0, inFlight_ - 1);
    emit acknowledged(mid);
}

void MqttClient::handleMessage(const QString &topic, const QByteArray &payload)
{
    emit messageReceived(topic, payload);
}

void MqttClient::handleLog(int level, const char *text)
{
    // Only warnings and errors are kept, to serve as the reason for the next failure; connectNow
    // clears the value for each attempt.
    if ((level & (MOSQ_LOG_ERR | MOSQ_LOG_WARNING)) && text)
        lastLibError_ = QString::fromUtf8(text);
}

int MqttClient::publish(const QString &topic, const QByteArray &payload, int qos, bool retain)
{
    // Nothing is handed over while not connected, at any QoS, so no message waits inside the
    // library during an outage.
    if (!mosq_ || state_ != State::Connected)
        return -1;
    const QByteArray t = topic.toUtf8();
    int mid = 0;
    const int rc = mosquitto_publish(mosq_, &mid, t.constData(), int(payload.size()), payload.constData(),
                                     qos, retain);
    // There are two ways to get -1. A refusal code means the library kept nothing. A failed QoS 0
    // send is dropped, and its code also goes to afterIo so that the connection fault starts a
    // reconnect.
    if (refusedBeforeQueueing(rc) || (qos == 0 && rc != MOSQ_ERR_SUCCESS)) {
        if (!refusedBeforeQueueing(rc))
            afterIo(rc);
        return -1;
    }
    // A QoS 1 message is the library's now, even when the write itself failed: it will be
    // sent again after the reconnect, so the caller must count it as handed over.
    if (qos > 0)
        ++inFlight_;
    // A failed write after queueing goes to afterIo, which reconnects; otherwise the write
    // notifier is enabled while the message is still queued.
    if (rc != MOSQ_ERR_SUCCESS)
        afterIo(rc);
    else
        syncNotifiers();
    return mid;
}

void MqttClient::subscribe(const QString &topic)
{
    // The topic is stored even while disconnected, so handleConnack subscribes to it on the next
    // connect. The same topic passed twice is stored twice.
    subscriptions_.append(topic);
    if (state_ == State::Connected) {
        const QByteArray t = topic.toUtf8();
        mosquitto_subscribe(mosq_, nullptr, t.constData(), 1);
        syncNotifiers();
    }
}

void MqttClient::stop(int timeoutMs)
{
    if (!mosq_ || state_ == State::Stopped)
        return;
    QDeadlineTimer deadline(timeoutMs);
    // Waits only if something is unacknowledged. The nested event loop keeps the notifiers and
    // timers running so acknowledgements can arrive, while user input is held back.
    if (state_ == State::Connected && inFlight_ > 0) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        // The loop ends at whichever comes first: in-flight reaching zero, the state leaving
        // Connected (seen on the next acknowledgement or through disconnected), or the deadline.
        auto check = [&] {
            if (inFlight_ == 0 || state_ != State::Connected)
                loop.quit();
        };
        connect(this, &MqttClient::acknowledged, &loop, check);
        connect(this, &MqttClient::disconnected, &loop, &QEventLoop::quit);
        // The timer is clamped to at least 1 ms, since the deadline's remaining time may already
        // be zero.
        limit.start(int(std::max<qint64>(1, deadline.remainingTime())));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const bool wasConnected = state_ == State::Connected;
    // State becomes Stopped before any teardown, so from here on scheduleReconnect,
    // handleDisconnect and connectNow all do nothing.
    state_ = State::Stopped;
    tick_.stop();
    retry_.stop();
    dropNotifiers();
    if (wasConnected) {
        mosquitto_disconnect(mosq_);
        // Let the DISCONNECT leave; bounded, the socket is ours alone.
        for (int i = 0; i < 5 && mosquitto_want_write(mosq_); ++i)
            mosquitto_loop_write(mosq_, 1);
        // A clean stop emits disconnected here, because scheduleReconnect, which normally emits
        // it, ignores the Stopped state.
        emit disconnected();
    }
}

} // namespace zelt::mqtt
