#include "goods/CatalogueErrorText.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace qelvano {

namespace {

// The shipped empty catalogue, installed beside the program for a fresh start.
constexpr auto kShippedCopy = u"data.dll.dist";

QString Restore(const QString& fileName)
{
    return u"请关闭本程序，把这个文件改名留存，再把程序文件夹中的“%1”复制一份并改名为“%2”，然后重新导入自定义商品。"_s
        .arg(QString::fromUtf16(kShippedCopy), fileName);
}

} // namespace

QString CatalogueErrorText(int code, const QString& sqliteText, const QString& path)
{
    const QFileInfo info(path);
    const QString file = u"“"_s + QDir::toNativeSeparators(path.isEmpty() ? path : info.absoluteFilePath()) + u"”"_s;
    const QString fileName = path.isEmpty() ? u"data.dll"_s : info.fileName();
    QString sentence;
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        sentence = u"商品库文件%1正被其他程序使用，等待后仍无法访问，商品库没有改动。"
                   "请关闭正在使用它的其他程序（例如另一个 Qelvano 窗口或 qelvano-cli）后再试。"_s.arg(file);
        break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        sentence = u"商品库文件%1已损坏或不是商品库。"_s.arg(file) + Restore(fileName);
        break;
    case SQLITE_READONLY:
        sentence = u"商品库文件%1是只读的，无法写入，商品库没有改动。"
                   "请让管理员给您这个文件及其所在文件夹的写入权限，或取消文件的只读属性，然后再试。"_s.arg(file);
        break;
    case SQLITE_FULL:
        sentence = u"磁盘已满，无法写入商品库文件%1，商品库没有改动。请清理出磁盘空间后再试。"_s.arg(file);
        break;
    case SQLITE_CANTOPEN:
        sentence = u"无法打开商品库文件%1。请确认它存在、可以读写；如果它已丢失，请把程序文件夹中的“%2”复制一份并改名为“%3”。"_s
                       .arg(file, QString::fromUtf16(kShippedCopy), fileName);
        break;
    case SQLITE_IOERR:
        sentence = u"读写商品库文件%1时出错，商品库没有改动。请检查磁盘（或网络驱动器的连接）后再试。"_s.arg(file);
        break;
    case SQLITE_NOMEM:
        sentence = u"内存不足，无法访问商品库文件%1。请关闭其他程序后再试。"_s.arg(file);
        break;
    case SQLITE_ERROR:
    case SQLITE_OK: // the program's own finding about the tables
        if (sqliteText.startsWith(u"no such table"_s) || sqliteText.startsWith(u"no such column"_s)) {
            sentence = u"商品库文件%1缺少本程序需要的表或列，不是本程序的商品库或已被改动。"_s.arg(file) + Restore(fileName);
            break;
        }
        [[fallthrough]];
    default:
        sentence = u"访问商品库文件%1时出错。"_s.arg(file);
        break;
    }
    return sentence + u'\n' + sqliteText;
}

} // namespace qelvano
