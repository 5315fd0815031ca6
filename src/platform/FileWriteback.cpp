#include "platform/FileWriteback.h"

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#endif

namespace qelvano {

void StartWriteback(int fd, qint64 offset, qint64 length)
{
#if defined(Q_OS_LINUX)
    // Only a hint to the system: a failure changes nothing, the final sync still waits.
    (void)sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd, (void)offset, (void)length;
#endif
}

WritebackDevice::WritebackDevice(QFileDevice& file) : file_(file)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 WritebackDevice::writeData(const char* data, qint64 size)
{
    const qint64 written = file_.write(data, size);
    if (written <= 0)
        return written;
    written_ += written;
    if (written_ - started_ >= kStep && file_.flush()) {
        StartWriteback(file_.handle(), started_, written_ - started_);
        started_ = written_;
    }
    return written;
}

} // namespace qelvano
