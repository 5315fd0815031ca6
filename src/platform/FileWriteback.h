#pragma once
// Writing a file's data to the disk early. A safe save waits at the end until all of the
// file is on the disk; handing each part to the disk as soon as it is written lets the
// disk work while the rest is still being made, and leaves the final wait short.
#include <QFileDevice>
#include <QIODevice>

namespace qelvano {

// Starts writing [offset, offset + length) of the open file `fd` to the disk, without
// waiting for it. Does nothing where the system has no such call.
void StartWriteback(int fd, qint64 offset, qint64 length);

// Writes through to `file`, starting the disk's writeback of what was written every so
// many bytes. Write errors are the file's (its errorString tells them).
class WritebackDevice final : public QIODevice {
public:
    explicit WritebackDevice(QFileDevice& file);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    static constexpr qint64 kStep = 256 * 1024;

    QFileDevice& file_;
    qint64 started_ = 0; // bytes whose writeback has started
    qint64 written_ = 0;
};

} // namespace qelvano
