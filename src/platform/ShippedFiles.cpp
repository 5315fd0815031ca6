#include "platform/ShippedFiles.h"

namespace qelvano {

QString TemplateFileName(bool excel2007OrLater)
{
    return excel2007OrLater ? QStringLiteral(u"开票清单模板.xlsx") : QStringLiteral(u"开票清单模板.xls");
}

QString HelpFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral(u"Qelvano操作说明.chm");
#else
    // Without the Windows help viewer the same manual ships as a web page.
    return QStringLiteral(u"Qelvano操作说明.html");
#endif
}

QString DigitalTemplateFileName()
{
    return QStringLiteral(u"批量开票-导入开票模板.xlsx");
}

QString GoodsDatabaseFileName()
{
    return QStringLiteral(u"data.dll");
}

QStringList ShippedFileNames()
{
    return {TemplateFileName(true), TemplateFileName(false), HelpFileName(), GoodsDatabaseFileName(),
            DigitalTemplateFileName()};
}

} // namespace qelvano
