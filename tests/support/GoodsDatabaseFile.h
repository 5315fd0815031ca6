#pragma once
#include "goods/GoodsRecord.h"

#include <QString>
#include <optional>
#include <vector>

namespace qelvano::testing {

// resources/goods/schema.sql in the source tree: the tables and indexes of "data.dll".
QString GoodsSchemaPath();

// Creates a goods database file at `path` from the schema, then runs `extraSql` on it
// (rows of ssflbm, triggers that make a statement fail, ...). Throws std::runtime_error.
void CreateGoodsDatabase(const QString& path, const QString& extraSql = {});

// Runs SQL on a database file apart from the program's own connection.
void ExecuteSql(const QString& path, const QString& sql);
// The rows of a query, each column as text or absent for NULL.
std::vector<std::vector<std::optional<QString>>> QueryRows(const QString& path, const QString& sql);

// Inserts records as they are (absent fields NULL) into `table` ("qyspbm" or "ls_qyspbm").
void InsertGoods(const QString& path, const char* table, const std::vector<GoodsRecord>& records);

// A record with the given leading fields present.
GoodsRecord Goods(std::initializer_list<QString> presentFields);

} // namespace qelvano::testing
