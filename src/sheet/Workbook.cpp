#include "sheet/Workbook.h"

#include "platform/UserError.h"
#include "sheet/WorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qelvano::sheet {

bool Workbook::IsBinaryFormatName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("xlm"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<Workbook> Workbook::LoadFromBytes(const QByteArray& data, bool isBinaryFormat)
{
    return ReadWorkbook(data, isBinaryFormat, LoadLimits{});
}

namespace {

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// The file's bytes, with the checks and messages both ways of reading share.
QByteArray ReadWorkbookFile(const QString& path, const LoadLimits& limits)
{
    const QString shown = Shown(path);
    const QFileInfo info(path);
    if (!info.exists())
        throw UserError(QStringLiteral("找不到文件“%1”。").arg(shown));
    if (info.isDir())
        throw UserError(QStringLiteral("“%1”是一个文件夹，不是Excel工作簿文件。").arg(shown));

    // The whole file is read at once and closed again: the workbook is small next to
    // memory, and nobody else is kept from the file while the user looks at its lines.
    // Qt opens files for reading shared with other readers and writers.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("无法打开文件“%1”：没有读取权限，或者文件正被其他程序独占使用。"
                                       "请关闭占用它的程序后再试。")
                            .arg(shown));
    if (file.size() > limits.maxFileBytes)
        throw UserError(QStringLiteral("无法读取文件“%1”：文件太大（超过%2 MB），不是可以导入的工作簿。")
                            .arg(shown)
                            .arg(limits.maxFileBytes >> 20));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw UserError(QStringLiteral("无法读取文件“%1”：读取文件时出错。").arg(shown));
    file.close();
    if (data.isEmpty())
        throw UserError(QStringLiteral("无法读取文件“%1”：文件是空的，不是有效的Excel工作簿。").arg(shown));
    return data;
}

// The reader's messages do not name the file; the user is told which file it was.
[[noreturn]] void ThrowNamingFile(const QString& path, const UserError& error)
{
    throw UserError(QStringLiteral("无法读取文件“%1”：%2").arg(Shown(path), error.message()));
}

} // namespace

std::unique_ptr<Workbook> Workbook::Load(const QString& path)
{
    const LoadLimits limits;
    const QByteArray data = ReadWorkbookFile(path, limits);
    try {
        return ReadWorkbook(data, IsBinaryFormatName(path), limits);
    } catch (const UserError& e) {
        ThrowNamingFile(path, e);
    }
}

void Workbook::VisitFirstWorksheetRows(const QString& path, RowVisitor& visitor)
{
    const LoadLimits limits;
    const QByteArray data = ReadWorkbookFile(path, limits);
    try {
        sheet::VisitFirstWorksheetRows(data, IsBinaryFormatName(path), limits, visitor);
    } catch (const UserError& e) {
        ThrowNamingFile(path, e);
    }
}

} // namespace qelvano::sheet
