#include "sheet/OoxmlSharedStrings.h"

#include "sheet/ExpatParse.h"
#include "sheet/OoxmlPackage.h"
#include "sheet/RichTextTree.h"
#include "sheet/RowSlices.h"
#include "sheet/XmlPartReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

namespace qelvano::sheet::ooxml {

namespace {

class SharedStringsHandler final : public XmlHandler {
public:
    // partBytes: the part's size, which bounds how many strings it can hold.
    SharedStringsHandler(std::vector<QString>& out, std::int64_t partBytes) : out_(out), partBytes_(partBytes) {}

    void startElement(std::string_view name, const char** attributes) override
    {
        if (name == "sst") {
            reserve(Attribute(attributes, "uniqueCount"));
        } else if (name == "si") {
            inItem_ = true;
            text_.clear();
        } else if (name == "rPh") {
            ++phoneticDepth_;
        } else if (name == "t" && inItem_ && phoneticDepth_ == 0) {
            inText_ = true;
        }
    }

    void endElement(std::string_view name) override
    {
        if (name == "t") {
            inText_ = false;
        } else if (name == "rPh") {
            if (phoneticDepth_ > 0)
                --phoneticDepth_;
        } else if (name == "si" && inItem_) {
            addText();
            inItem_ = false;
        }
    }

    void characters(std::string_view text) override
    {
        if (inText_)
            text_.append(text);
    }

    // The usual <si>, read straight from its tree; any other form through the calls.
    bool takeElement(const pugi::xml_node& item) override
    {
        if (inItem_ || inText_ || phoneticDepth_ != 0 || LocalName(item.name(), ':') != "si" ||
            !ReadPlainRichText(item, text_))
            return false;
        addText();
        return true;
    }

private:
    void addText()
    {
        QString text = QString::fromUtf8(text_.data(), static_cast<qsizetype>(text_.size()));
        // Escapes are rare; look for them in the bytes rather than in every string made.
        out_.push_back(text_.find("_x") == std::string::npos ? std::move(text) : DecodeExcelEscapes(text));
    }

    // Room for the strings the part says it holds, no more than its size allows (each
    // takes five bytes at least, "<si/>"): a wrong count costs only a reallocation.
    void reserve(const char* uniqueCount)
    {
        std::size_t count = 0;
        if (!uniqueCount ||
            std::from_chars(uniqueCount, uniqueCount + std::strlen(uniqueCount), count).ec != std::errc())
            return;
        const auto most = static_cast<std::size_t>(std::max<std::int64_t>(partBytes_, 0) / 5);
        out_.reserve(std::min({count, most, std::size_t(1) << 20}));
    }

    std::vector<QString>& out_;
    std::int64_t partBytes_;
    std::string text_;
    bool inItem_ = false;
    bool inText_ = false;
    int phoneticDepth_ = 0;
};

} // namespace

// A long list of <si> inside <sst>: read in slices, as a worksheet's rows are.
std::vector<QString> ReadSharedStrings(PartStream* part, const LoadLimits& limits)
{
    try {
        std::vector<QString> strings;
        SharedStringsHandler handler(strings, part->size());
        ParseRowSlices(part, limits.maxSharedStringBytes, "sst", "si", handler);
        return strings;
    } catch (const SlicesDeclined&) {
        RewindPart(part);
    }
    std::vector<QString> strings;
    SharedStringsHandler handler(strings, part->size());
    ParseXmlPart(part, limits.maxSharedStringBytes, XmlNames::Prefixed, handler);
    return strings;
}

std::vector<QString> ParseSharedStrings(QByteArrayView xml, PartParsing parsing)
{
    if (parsing == PartParsing::AsLoaded) {
        try {
            std::vector<QString> strings;
            SharedStringsHandler handler(strings, xml.size());
            ParseRowSlices(xml, "sst", "si", handler);
            return strings;
        } catch (const SlicesDeclined&) {
        }
    }
    std::vector<QString> strings;
    SharedStringsHandler handler(strings, xml.size());
    ParseXml(xml, XmlNames::Prefixed, handler);
    return strings;
}

} // namespace qelvano::sheet::ooxml
