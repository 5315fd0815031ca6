#pragma once
#include <QString>
#include <QStringList>

namespace qelvano::cli {

// Exit statuses of "qelvano-cli goods".
enum GoodsExit : int {
    kGoodsDone = 0,
    kGoodsFailed = 1,         // not a goods export file, a bad goods line, or a database failure
    kGoodsUsageOrUnreadable = 2, // bad arguments, or a goods file that cannot be read
};

// "qelvano-cli goods import FILE [--keep-existing] [--database PATH]": reads the goods
// export file, stages its goods and merges them into the catalogue, replacing same-named
// goods unless --keep-existing, as "导入商品" does after "保存商品".
// "qelvano-cli goods list [--database PATH]": the catalogue in listing order, one line per
// goods: 序号, BM, MC, SSFLBM, SSFLBMMC, SL, separated by tabs.
// `arguments` starts with "goods".
int RunGoods(const QStringList& arguments);

QString GoodsHelp();

} // namespace qelvano::cli
