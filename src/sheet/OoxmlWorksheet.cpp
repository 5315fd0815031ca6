#include "sheet/OoxmlWorksheet.h"

#include "sheet/CellReference.h"
#include "sheet/CellValues.h"
#include "sheet/ExpatParse.h"
#include "sheet/ExcelDate.h"
#include "sheet/LoadFailure.h"
#include "sheet/OoxmlPackage.h"
#include "sheet/RichTextTree.h"
#include "sheet/RowSlices.h"
#include "sheet/RowStream.h"
#include "sheet/XmlPartReader.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <string>

namespace qelvano::sheet::ooxml {

namespace {

enum class CellType { Number, SharedString, String, InlineString, Boolean, Error, Date };

CellType ParseCellType(const char* t)
{
    if (!t)
        return CellType::Number;
    const std::string_view type(t);
    if (type == "s")
        return CellType::SharedString;
    if (type == "str")
        return CellType::String;
    if (type == "inlineStr")
        return CellType::InlineString;
    if (type == "b")
        return CellType::Boolean;
    if (type == "e")
        return CellType::Error;
    if (type == "d")
        return CellType::Date;
    return CellType::Number; // "n", and anything unknown
}

std::string_view TrimAscii(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

std::optional<double> ParseNumber(std::string_view text)
{
    text = TrimAscii(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString Utf8(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

class WorksheetHandler final : public XmlHandler {
public:
    WorksheetHandler(CellSink& cells, const WorksheetContext& context, std::int64_t partBytes,
                     const LoadLimits& limits)
        : cells_(cells), context_(context), partBytes_(partBytes), limits_(limits)
    {
    }

    void startElement(std::string_view name, const char** attributes) override
    {
        if (!inSheetData_) {
            if (name == "sheetData")
                inSheetData_ = true;
            else if (name == "dimension")
                reserveFromDimension(Attribute(attributes, "ref"));
            return;
        }
        if (inCell_) {
            startInCell(name);
        } else if (name == "c") {
            startCell(attributes);
        } else if (name == "row") {
            const char* r = Attribute(attributes, "r");
            row_ = r ? ParseRowNumber(r) : row_ + 1;
            column_ = -1;
        }
    }

    void endElement(std::string_view name) override
    {
        if (!inSheetData_)
            return;
        if (inCell_) {
            if (name == "c")
                endCell();
            else
                endInCell(name);
        } else if (name == "sheetData") {
            inSheetData_ = false;
        }
    }

    void characters(std::string_view text) override
    {
        if (collecting_)
            text_.append(text);
    }

    // The usual row read straight from its tree, without a call for each element and
    // text: <row> holding cells, each <c> holding <v> and <f> with one text at most, or
    // an <is> of <t> texts, plain or in rich-text runs. The row is read whole before any
    // of its cells is taken; a row of any other form is left to the calls, which read
    // every form, with the same result.
    bool takeElement(const pugi::xml_node& row) override
    {
        if (!inSheetData_ || inCell_ || LocalName(row.name(), ':') != "row")
            return false;
        std::size_t count = 0;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            const char* name = c.name();
            if (!IsElement(name))
                continue;
            if (LocalName(name, ':') != "c")
                return false;
            if (count == plainCells_.size())
                plainCells_.emplace_back();
            if (!readPlainCell(c, plainCells_[count++]))
                return false;
        }

        const pugi::xml_attribute r = row.attribute("r");
        row_ = r ? ParseRowNumber(r.value()) : row_ + 1;
        column_ = -1;
        for (std::size_t i = 0; i < count; ++i) {
            PlainCell& cell = plainCells_[i];
            beginCell(cell.reference, cell.type);
            hasValue_ = cell.hasValue;
            hasFormula_ = cell.hasFormula;
            hasInline_ = cell.hasInline;
            if (cell.hasValue)
                value_.assign(cell.value);
            if (cell.hasInline)
                inlineText_.swap(cell.inlineText);
            endCell();
        }
        // The row's tree goes with its slice: no view into it is kept for a later row.
        for (std::size_t i = 0; i < count; ++i)
            plainCells_[i].forgetTree();
        return true;
    }

private:
    void startCell(const char** attributes)
    {
        // One pass over the attributes: this runs for every cell.
        const char* r = nullptr;
        const char* t = nullptr;
        for (const char** a = attributes; a[0]; a += 2) {
            if (a[0][1] != '\0')
                continue;
            if (a[0][0] == 'r')
                r = a[1];
            else if (a[0][0] == 't')
                t = a[1];
        }
        beginCell(r, t);
    }

    // A cell starts, with its "r" and "t" attributes (null when absent).
    void beginCell(const char* r, const char* t)
    {
        if (r) {
            const CellPosition p = ParseCellReference(r);
            cellRow_ = p.row;
            cellColumn_ = p.column;
        } else {
            // Without a reference a cell follows the one before it in the row.
            cellRow_ = row_ < 0 ? 0 : row_;
            cellColumn_ = column_ + 1;
        }
        column_ = cellColumn_;
        if (row_ < 0)
            row_ = cellRow_;
        type_ = ParseCellType(t);
        inCell_ = true;
        hasValue_ = hasFormula_ = hasInline_ = false;
        inInline_ = false;
        phoneticDepth_ = 0;
        value_.clear();
        text_.clear();
    }

    void startInCell(std::string_view name)
    {
        if (name == "v") {
            hasValue_ = true;
            text_.clear();
            collecting_ = true;
        } else if (name == "f") {
            hasFormula_ = true;
        } else if (name == "is") {
            hasInline_ = true;
            inInline_ = true;
            text_.clear();
        } else if (name == "rPh") {
            ++phoneticDepth_;
        } else if (name == "t" && inInline_ && phoneticDepth_ == 0) {
            collecting_ = true;
        }
    }

    void endInCell(std::string_view name)
    {
        if (name == "v") {
            collecting_ = false;
            value_.swap(text_);
        } else if (name == "t") {
            collecting_ = false;
        } else if (name == "rPh") {
            if (phoneticDepth_ > 0)
                --phoneticDepth_;
        } else if (name == "is") {
            inInline_ = false;
            collecting_ = false;
            inlineText_.swap(text_);
        }
    }

    void endCell()
    {
        inCell_ = false;
        collecting_ = false;
        const bool formula = hasFormula_;
        const bool inlineString = type_ == CellType::InlineString && hasInline_;
        if (!hasValue_ && !inlineString) {
            setEmpty(formula); // a formula saved without its result, or a styled cell
            return;
        }
        switch (type_) {
        case CellType::SharedString: {
            const std::string_view v = TrimAscii(value_);
            if (v.empty()) {
                // <v/>: no string chosen, an empty cell as Excel reads it.
                setEmpty(formula);
                return;
            }
            std::uint64_t index = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), index);
            if (ec != std::errc() || end != v.data() + v.size() || v.empty() || !context_.sharedStrings ||
                index >= context_.sharedStrings->size())
                Fail(LoadFailure::Damaged);
            set(TextCell((*context_.sharedStrings)[index], formula));
            return;
        }
        case CellType::String:
            set(TextCell(DecodeExcelEscapes(Utf8(value_)), formula));
            return;
        case CellType::InlineString:
            set(TextCell(DecodeExcelEscapes(Utf8(inlineString ? inlineText_ : value_)), formula));
            return;
        case CellType::Boolean: {
            const std::string_view v = TrimAscii(value_);
            set(BooleanCell(v == "1" || v == "true", formula));
            return;
        }
        case CellType::Error:
            set(ErrorCell(Utf8(std::string(TrimAscii(value_))), formula));
            return;
        case CellType::Date:
            if (const auto serial = ExcelSerialFromIsoDate(TrimAscii(value_), context_.date1904))
                set(NumberCell(*serial, formula));
            else
                set(TextCell(Utf8(value_), formula));
            return;
        case CellType::Number:
            if (TrimAscii(value_).empty()) {
                setEmpty(formula);
            } else if (const auto number = ParseNumber(value_)) {
                set(NumberCell(*number, formula));
            } else {
                // Not a number after all: keep what is there rather than invent one.
                set(TextCell(Utf8(value_), formula));
            }
            return;
        }
    }

    void set(Cell cell) { cells_.setCell(cellRow_, cellColumn_, std::move(cell)); }

    // A cell whose value is empty: a formula's result is then an empty text, anything else
    // is only formatting.
    void setEmpty(bool formula)
    {
        if (formula)
            set(TextCell(QString(), true));
        else
            cells_.markFormatted(cellRow_, cellColumn_);
    }

    void reserveFromDimension(const char* ref)
    {
        // "A1:M100" from the writer: a hint, bounded by the cells the part could hold.
        if (!ref)
            return;
        try {
            const std::string_view text(ref);
            const std::size_t colon = text.find(':');
            if (colon == std::string_view::npos)
                return;
            const CellPosition first = ParseCellReference(text.substr(0, colon));
            const CellPosition last = ParseCellReference(text.substr(colon + 1));
            const std::int64_t rows = last.row - first.row + 1;
            const std::int64_t cells = rows * (last.column - first.column + 1);
            const std::int64_t bound = std::min<std::int64_t>(limits_.maxCells, partBytes_ / 16);
            if (cells > 0)
                cells_.reserve(static_cast<int>(std::min(rows, bound)),
                               static_cast<std::size_t>(std::min(cells, bound)));
        } catch (...) {
            // a wrong hint is no reason to refuse the sheet
        }
    }

    // A cell as takeElement reads it from the tree, before the row is taken. The views
    // point into the row's slice, which the reading thread reuses once the row is taken:
    // they hold only while that row is read, and only for what the cell itself stores.
    struct PlainCell {
        const char* reference = nullptr;
        const char* type = nullptr;
        bool hasValue = false;
        bool hasFormula = false;
        bool hasInline = false;
        std::string_view value; // text of the last <v>, in the tree; empty without one
        std::string inlineText; // text of the last <is>; its room is kept for the next row

        void forgetTree()
        {
            reference = type = nullptr;
            value = {};
            hasValue = hasFormula = hasInline = false;
        }
    };

    // False when the cell holds anything but <v>, <f> and <is> of the usual forms.
    static bool readPlainCell(const pugi::xml_node& c, PlainCell& cell)
    {
        cell.forgetTree();
        cell.inlineText.clear();
        // The attributes as startCell reads them: a later "r" or "t" wins.
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
            const char* name = a.name();
            if (name[0] == '\0' || name[1] != '\0')
                continue;
            if (name[0] == 'r')
                cell.reference = a.value();
            else if (name[0] == 't')
                cell.type = a.value();
        }
        for (pugi::xml_node part = c.first_child(); part; part = part.next_sibling()) {
            const char* name = part.name();
            if (!IsElement(name))
                continue; // text beside the elements is not read
            const std::string_view local = LocalName(name, ':');
            if (local == "v") {
                if (!SingleText(part, cell.value))
                    return false;
                cell.hasValue = true;
            } else if (local == "f") {
                std::string_view formula;
                if (!SingleText(part, formula))
                    return false;
                cell.hasFormula = true;
            } else if (local == "is") {
                if (!ReadPlainRichText(part, cell.inlineText))
                    return false;
                cell.hasInline = true;
            } else {
                return false;
            }
        }
        return true;
    }

    std::vector<PlainCell> plainCells_; // of the row takeElement reads, kept for the next

    CellSink& cells_;
    const WorksheetContext& context_;
    std::int64_t partBytes_;
    const LoadLimits& limits_;

    bool inSheetData_ = false;
    int row_ = -1;    // current row, 0-based
    int column_ = -1; // column of the last cell in the current row
    bool inCell_ = false;
    int cellRow_ = 0;
    int cellColumn_ = 0;
    CellType type_ = CellType::Number;
    bool hasValue_ = false;
    bool hasFormula_ = false;
    bool hasInline_ = false;
    bool inInline_ = false;
    int phoneticDepth_ = 0;
    bool collecting_ = false;
    std::string text_;
    std::string value_;
    std::string inlineText_;
};

} // namespace

std::unique_ptr<SheetCells> ReadWorksheet(PartStream* part, const QString& name, const WorksheetContext& context,
                                          const LoadLimits& limits)
{
    try {
        auto cells = std::make_unique<SheetCells>(name, limits.maxCells);
        WorksheetHandler handler(*cells, context, part->size(), limits);
        ParseRowSlices(part, limits.maxSheetBytes, "sheetData", "row", handler);
        return cells;
    } catch (const SlicesDeclined&) {
        RewindPart(part);
    }
    auto cells = std::make_unique<SheetCells>(name, limits.maxCells);
    WorksheetHandler handler(*cells, context, part->size(), limits);
    ParseXmlPart(part, limits.maxSheetBytes, XmlNames::Prefixed, handler);
    return cells;
}

void StreamWorksheet(PartStream* part, const WorksheetContext& context, const LoadLimits& limits, RowVisitor& visitor)
{
    try {
        RowStream rows(visitor, limits.maxCells);
        WorksheetHandler handler(rows, context, part->size(), limits);
        ParseRowSlices(part, limits.maxSheetBytes, "sheetData", "row", handler);
        rows.finish();
        return;
    } catch (const SlicesDeclined&) {
        visitor.restart();
        RewindPart(part);
    }
    RowStream rows(visitor, limits.maxCells);
    WorksheetHandler handler(rows, context, part->size(), limits);
    ParseXmlPart(part, limits.maxSheetBytes, XmlNames::Prefixed, handler);
    rows.finish();
}

std::unique_ptr<SheetCells> ParseWorksheet(QByteArrayView xml, const QString& name,
                                           const WorksheetContext& context, const LoadLimits& limits,
                                           PartParsing parsing)
{
    if (parsing == PartParsing::AsLoaded) {
        try {
            auto cells = std::make_unique<SheetCells>(name, limits.maxCells);
            WorksheetHandler handler(*cells, context, xml.size(), limits);
            ParseRowSlices(xml, "sheetData", "row", handler);
            return cells;
        } catch (const SlicesDeclined&) {
        }
    }
    auto cells = std::make_unique<SheetCells>(name, limits.maxCells);
    WorksheetHandler handler(*cells, context, xml.size(), limits);
    ParseXml(xml, XmlNames::Prefixed, handler);
    return cells;
}

} // namespace qelvano::sheet::ooxml
