#pragma once
// A line behind an Ethernet serial server in raw TCP mode ("tcp://HOST:PORT"): the bytes of
// the RS-485 line travel unchanged over one TCP connection. Speed and format are the
// server's business, so the settings given to open() are not used. The connection is made
// by the first write, not while a dialog is confirmed, and made again at the next
// transaction after the server dropped it; a refused or dropped connection is a port error
// (status 257) of that transaction, never a lost port that would end the program. Waits run a local event loop that excludes user input, as on
// QSerialLine.

#include "SerialLine.h"

#include <QTcpSocket>

class QEventLoop;

namespace zelt::link {

class TcpLine final : public ISerialLine {
public:
    TcpLine();
    ~TcpLine() override;
    TcpLine(const TcpLine &) = delete;
    TcpLine &operator=(const TcpLine &) = delete;

    // True for names of the form tcp://HOST:PORT (the prefix in any case).
    static bool isTcpName(const QString &name);
    // Host and port of such a name; false for a malformed one (no host, port not 1..65535).
    static bool parseName(const QString &name, QString *host, quint16 *port);

    bool open(const LineSettings &s, QString *error) override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool purge(QString *error) override;
    bool write(const std::uint8_t *data, int count, QString *error) override;
    // write() already waits until the socket has sent every byte; the server puts them on
    // its wire at its own pace, which no purge of ours can cut.
    bool drain(QString *error) override { return usable(error); }
    int read(std::uint8_t *buf, int count, QString *error) override;
    void setFirstByteTimeout(int ms) override { firstByteMs_ = ms > 0 ? ms : 0; }

    // How long a connection may take before the transaction fails (ms).
    static constexpr int kConnectTimeoutMs = 3000;

private:
    bool connected(QString *error);
    bool usable(QString *error) const;
    // Ends a wait when the connection fails or drops.
    void watchEnds(QEventLoop &loop);

    QTcpSocket socket_;
    QString host_;
    quint16 port_ = 0;
    bool open_ = false;
    // The reason the connection failed during a transaction; cleared when it is made again.
    QString failure_;
    bool busy_ = false;
    int firstByteMs_ = 0;
};

} // namespace zelt::link
