#pragma once

#include <QString>
#include <QStringList>

namespace qelvano {

class GoodsDatabase;
class SalesList;
class SalesListView;
class UserInteraction;

// Fills in the tax classification code and its name of every line that has a goods name
// but no code (null; an empty code counts as a code) from the first catalogue goods of
// that trimmed name that has a tax rate. One lookup per such line; lines whose name is not
// found stay as they were and are looked up again by a later run. A database failure
// throws DatabaseError at the line being looked up; the lines before it keep their codes.
// Returns how many lines got a code; the trimmed names not found are added to `notFound`,
// each once, in list order.
int AssignClassificationCodes(SalesList& list, GoodsDatabase& database, QStringList* notFound = nullptr);

// The box that ends "自动赋码": how many lines got a code, and the names not found (the
// first 20 of them, then how many more).
QString CodeAssignmentReport(int assigned, const QStringList& notFound);

// "自动赋码": asks "根据自定义商品库自动赋值税收分类编码？"; on Yes brings the level
// "开票销货清单" to the front, assigns the codes while the grid holds its repaint, and
// refreshes it with fitted widths, then shows CodeAssignmentReport. A database failure
// propagates to the caller, which shows it.
void AutoAssignCodes(SalesList& list, GoodsDatabase& database, UserInteraction& ui, SalesListView& view);

} // namespace qelvano
