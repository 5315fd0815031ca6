#pragma once
#include <QString>
#include <QStringList>

namespace qelvano::cli {

// Exit statuses of "qelvano-cli cells".
enum CellsExit : int {
    kCellsListed = 0,
    kCellsUsageOrUnreadable = 2, // bad arguments, or a workbook (or one of its sheets) that cannot be read
};

// "qelvano-cli cells WORKBOOK [--all-sheets] [--json]": every cell holding a value, as the
// spreadsheet reader sees it, one per line: sheet name, reference (A1), kind and value,
// tab-separated, or one JSON object per line. Without --all-sheets the first worksheet,
// read as the import reads it. `arguments` starts with "cells".
int RunCells(const QStringList& arguments);

QString CellsHelp();

} // namespace qelvano::cli
