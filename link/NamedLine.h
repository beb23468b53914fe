#pragma once
// The line that the port name picks: "tcp://HOST:PORT" is a serial server reached over TCP,
// any other name a serial port of this computer. The choice is made at every open, so the
// exchange object and the windows see one line whatever the engineer typed.

#include "QSerialLine.h"
#include "TcpLine.h"

namespace zelt::link {

class NamedLine final : public ISerialLine {
public:
    bool open(const LineSettings &s, QString *error) override
    {
        close();
        current_ = TcpLine::isTcpName(s.portName) ? static_cast<ISerialLine *>(&tcp_) : &serial_;
        current_->setFirstByteTimeout(firstByteMs_);
        current_->setReadsExact(exact_);
        return current_->open(s, error);
    }
    void close() override
    {
        serial_.close();
        tcp_.close();
    }
    bool openDenied() const override { return current_->openDenied(); }
    bool isOpen() const override { return current_->isOpen(); }
    bool purge(QString *error) override { return current_->purge(error); }
    bool write(const std::uint8_t *data, int count, QString *error) override
    {
        return current_->write(data, count, error);
    }
    bool drain(QString *error) override { return current_->drain(error); }
    int read(std::uint8_t *buf, int count, QString *error) override { return current_->read(buf, count, error); }
    void setFirstByteTimeout(int ms) override
    {
        firstByteMs_ = ms;
        current_->setFirstByteTimeout(ms);
    }
    void setReadsExact(bool exact) override
    {
        exact_ = exact;
        current_->setReadsExact(exact);
    }

private:
    QSerialLine serial_;
    TcpLine tcp_;
    ISerialLine *current_ = &serial_;
    int firstByteMs_ = 0;
    bool exact_ = true;
};

} // namespace zelt::link
