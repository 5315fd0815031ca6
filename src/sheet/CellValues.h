#pragma once
// Builders for the cells both readers produce, so that the two formats give the same
// cell for the same content.
#include "sheet/Workbook.h"

namespace qelvano::sheet {

inline Cell NumberCell(double value, bool formula)
{
    return {formula ? CellKind::FormulaNumber : CellKind::Number, QString(), value};
}

inline Cell TextCell(QString text, bool formula)
{
    return {formula ? CellKind::FormulaText : CellKind::Text, std::move(text), 0};
}

inline Cell BooleanCell(bool value, bool formula)
{
    return {formula ? CellKind::FormulaBoolean : CellKind::Boolean,
            value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), value ? 1.0 : 0.0};
}

// text is the error's display form, such as "#N/A".
inline Cell ErrorCell(QString text, bool formula)
{
    return {formula ? CellKind::FormulaError : CellKind::Error, std::move(text), 0};
}

} // namespace qelvano::sheet
