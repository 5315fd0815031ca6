#pragma once
// A disk of 64 KiB of its own (a tmpfs), for tests of what a full disk does. Only a user allowed
// to mount can make one; `mounted()` tells whether it was made, and the test skips otherwise.
#include <QDir>
#include <QProcess>
#include <QString>

namespace qelvano::testing {

class SmallDisk {
public:
    explicit SmallDisk(const QString& mountPoint) : path_(mountPoint)
    {
        mounted_ = QDir().mkpath(path_) &&
                   QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                               QStringLiteral("-o"), QStringLiteral("size=64k"),
                                                               QStringLiteral("tmpfs"), path_}) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {path_});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    bool mounted_ = false;
};

} // namespace qelvano::testing
