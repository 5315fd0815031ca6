/*
 * Maps each LoadFailure to the Chinese sentence shown to the user. Fail throws that sentence as a
 * UserError, so every reader reports the same trouble in the same words.
 */
#include "sheet/LoadFailure.h"

#include "platform/UserError.h"

namespace qelvano::sheet {

QString LoadFailureText(LoadFailure failure)
{
    switch (failure) {
    case LoadFailure::NotWorkbook:
        return QStringLiteral("文件不是有效的Excel工作簿（可能已损坏，或者根本不是Excel文件）。");
    case LoadFailure::WebPageOrText:
        return QStringLiteral("文件不是有效的Excel工作簿：它其实是网页（HTML）、XML或文本文件，只是扩展名像Excel文件。"
                              "请用Excel打开它，另存为“Excel工作簿(*.xlsx)”后再导入。");
    case LoadFailure::Encrypted:
        return QStringLiteral("工作簿已加密（设置了打开密码），无法读取。请在Excel中取消密码并保存后再导入。");
    case LoadFailure::OldFormat:
        return QStringLiteral("工作簿是Excel 4.0或更早版本的格式，无法读取。请用Excel另存为“Excel工作簿(*.xlsx)”后再导入。");
    case LoadFailure::UnknownCodePage:
        return QStringLiteral("工作簿是Excel 95格式，其中文字使用的编码（代码页）无法识别，无法读取。"
                              "请用Excel另存为“Excel工作簿(*.xlsx)”后再导入。");
    case LoadFailure::BinaryXlsb:
        return QStringLiteral("工作簿是Excel二进制工作簿（.xlsb）格式，无法读取。请用Excel另存为“Excel工作簿(*.xlsx)”后再导入。");
    case LoadFailure::Damaged:
        return QStringLiteral("文件已损坏或不完整，无法读取工作簿。");
    case LoadFailure::OutOfRange:
        return QStringLiteral("工作表的行号或列号超出了Excel允许的范围，文件已损坏，无法读取。");
    case LoadFailure::TooMuchData:
        return QStringLiteral("工作簿中的数据量异常巨大，超出了可以读取的上限，已停止读取。");
    case LoadFailure::NoWorksheet:
        return QStringLiteral("工作簿中没有工作表。");
    }
    // Reached only for a value outside the named enumerators, such as one cast from an integer.
    return QStringLiteral("文件不是有效的Excel工作簿。");
}

void Fail(LoadFailure failure)
{
    // Fail never returns, so callers can rely on control not going on past it.
    throw UserError(LoadFailureText(failure));
}

} // namespace qelvano::sheet
