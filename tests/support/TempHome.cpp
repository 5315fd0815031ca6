#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace qelvano::testing {

TempHome::TempHome()
    : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")),
      hadHome_(qEnvironmentVariableIsSet("HOME")), hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    QDir(dir_.path()).mkpath(QStringLiteral(".config"));
    qputenv("HOME", QFile::encodeName(dir_.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/.config")));
}

TempHome::~TempHome()
{
    if (hadHome_)
        qputenv("HOME", oldHome_);
    else
        qunsetenv("HOME");
    if (hadConfig_)
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString TempHome::makeFolder(const QString& name) const
{
    QDir(dir_.path()).mkpath(name);
    return dir_.path() + u'/' + name + u'/';
}

void TempHome::setXdgDesktopDir(const QString& value) const
{
    WriteFile(dir_.path() + QStringLiteral("/.config/user-dirs.dirs"),
              QStringLiteral("# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                             "XDG_DESKTOP_DIR=\"%1\"\n").arg(value).toUtf8());
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace qelvano::testing
