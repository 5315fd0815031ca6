#pragma once
#include <QString>
#include <QStringList>

namespace qelvano {

// Names of the files shipped beside the executable (in ExeFolder).

// "开票清单模板.xlsx" for Excel 2007 and later, "开票清单模板.xls" for older versions.
QString TemplateFileName(bool excel2007OrLater);
// The help document: "Qelvano操作说明.chm" on Windows, "Qelvano操作说明.html" elsewhere,
// opened with the program the system associates with its type.
QString HelpFileName();
// "批量开票-导入开票模板.xlsx": the digital e-invoice platform's batch-import template, of
// which the digital workbook is a copy.
QString DigitalTemplateFileName();
// "data.dll", the goods database.
QString GoodsDatabaseFileName();
// Every file above, in that order; the build and the installed folder hold them all.
QStringList ShippedFileNames();

} // namespace qelvano
