#include "sheet/RowSlices.h"

#include "sheet/ExpatParse.h"
#include "sheet/GsfContainer.h"
#include "sheet/LoadFailure.h"

#include <expat.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace qelvano::sheet {

namespace {

// The frame before the rows is a few hundred bytes in practice (views, column widths);
// one that is not over within this is left to expat.
constexpr std::size_t kMaxFrameBytes = 4 << 20;
// A slice holds at least one whole row; a row longer than this is left to expat, so a
// slice's tree stays small.
constexpr std::size_t kMaxSliceBytes = 8 << 20;

// Text everywhere is kept, whitespace-only text included (a cell's " "), entities and
// character references decoded, line ends and attribute whitespace normalised as XML
// says: the text expat would report. Comments and processing instructions are skipped.
constexpr unsigned kSliceParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute |
                                        pugi::parse_eol | pugi::parse_ws_pcdata | pugi::parse_fragment;

// Finds where the container's start tag ends by parsing the beginning of the document
// with a throwaway expat parser that stops there.
class FrameScout {
public:
    explicit FrameScout(std::string_view container) : parser_(XML_ParserCreate(nullptr)), container_(container)
    {
        if (!parser_)
            throw std::bad_alloc();
        XML_SetUserData(parser_, this);
        XML_SetStartElementHandler(parser_, &FrameScout::onStart);
        XML_SetXmlDeclHandler(parser_, &FrameScout::onDeclaration);
        XML_SetStartDoctypeDeclHandler(parser_, &FrameScout::onDoctype);
        XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    }
    ~FrameScout() { XML_ParserFree(parser_); }
    FrameScout(const FrameScout&) = delete;
    FrameScout& operator=(const FrameScout&) = delete;

    // The next bytes; true once the tag's end is known. Throws SlicesDeclined.
    bool feed(const char* data, std::size_t size, bool last)
    {
        // UTF-16 and UTF-32 show a NUL byte or a byte order mark in the first four.
        for (std::size_t i = 0; fed_ + i < 4 && i < size; ++i) {
            const auto byte = static_cast<unsigned char>(data[i]);
            if (byte == 0 || byte == 0xFE || byte == 0xFF)
                throw SlicesDeclined{};
        }
        fed_ += size;
        const XML_Status status = XML_Parse(parser_, data, static_cast<int>(size), last);
        if (declined_)
            throw SlicesDeclined{};
        if (found())
            return true;
        if (status != XML_STATUS_OK)
            throw SlicesDeclined{}; // damaged: expat says so in the general parse
        return false;
    }

    bool found() const { return frameEnd_ != 0; }
    std::size_t frameEnd() const { return frameEnd_; }
    // The container's name as written, with its prefix ("x:sheetData").
    const std::string& qualifiedName() const { return qualifiedName_; }

private:
    static void onStart(void* data, const char* name, const char**)
    {
        auto& self = *static_cast<FrameScout*>(data);
        if (LocalName(name, ':') != self.container_)
            return;
        self.qualifiedName_ = name;
        self.frameEnd_ = static_cast<std::size_t>(XML_GetCurrentByteIndex(self.parser_)) +
                         static_cast<std::size_t>(XML_GetCurrentByteCount(self.parser_));
        XML_StopParser(self.parser_, XML_FALSE);
    }
    static void onDeclaration(void* data, const char*, const char* encoding, int)
    {
        auto& self = *static_cast<FrameScout*>(data);
        if (encoding && strcasecmp(encoding, "UTF-8") != 0)
            self.decline();
    }
    static void onDoctype(void* data, const char*, const char*, const char*, int)
    {
        static_cast<FrameScout*>(data)->decline();
    }
    void decline()
    {
        declined_ = true;
        XML_StopParser(parser_, XML_FALSE);
    }

    XML_Parser parser_;
    std::string_view container_;
    std::size_t fed_ = 0;
    std::size_t frameEnd_ = 0;
    std::string qualifiedName_;
    bool declined_ = false;
};

// Hands a parsed slice to the handler in document order. Iterative: a slice nests as
// deep as its bytes allow.
class SliceWalker {
public:
    explicit SliceWalker(XmlHandler& handler) : handler_(handler) {}

    void walk(const pugi::xml_document& slice)
    {
        pugi::xml_node node = slice.first_child();
        while (node) {
            switch (node.type()) {
            case pugi::node_element:
                start(node);
                if (const pugi::xml_node child = node.first_child()) {
                    node = child;
                    continue;
                }
                handler_.endElement(LocalName(node.name(), ':'));
                break;
            case pugi::node_pcdata:
            case pugi::node_cdata:
                handler_.characters(node.value());
                break;
            default:
                break;
            }
            while (!node.next_sibling()) {
                node = node.parent();
                if (node.type() == pugi::node_document)
                    return;
                handler_.endElement(LocalName(node.name(), ':'));
            }
            node = node.next_sibling();
        }
    }

private:
    void start(const pugi::xml_node& element)
    {
        attributes_.clear();
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            attributes_.push_back(a.name());
            attributes_.push_back(a.value());
        }
        attributes_.push_back(nullptr);
        handler_.startElement(LocalName(element.name(), ':'), attributes_.data());
    }

    XmlHandler& handler_;
    std::vector<const char*> attributes_;
};

using ReadBytes = std::function<void(char* into, std::size_t size)>;

void ParseSlices(std::int64_t partSize, const ReadBytes& read, std::string_view container, std::string_view element,
                 XmlHandler& handler, std::size_t sliceBytes)
{
    sliceBytes = std::max<std::size_t>(sliceBytes, 1);
    std::int64_t remaining = partSize;
    std::vector<char> buffer; // bytes read and not yet parsed start at `begin`
    std::size_t begin = 0;
    const auto readMore = [&] {
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(begin));
        begin = 0;
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(remaining, sliceBytes));
        const std::size_t old = buffer.size();
        buffer.resize(old + n);
        read(buffer.data() + old, n);
        remaining -= static_cast<std::int64_t>(n);
    };

    FrameScout scout(container);
    std::size_t scouted = 0;
    do {
        if (remaining == 0 || buffer.size() > kMaxFrameBytes)
            throw SlicesDeclined{};
        readMore();
        scout.feed(buffer.data() + scouted, buffer.size() - scouted, remaining == 0);
        scouted = buffer.size();
    } while (!scout.found());

    ExpatParse frame(XmlNames::Prefixed, handler);
    frame.feed(buffer.data(), scout.frameEnd(), false);
    begin = scout.frameEnd();

    const std::string& qualified = scout.qualifiedName();
    const std::string endTag =
        "</" + qualified.substr(0, qualified.size() - container.size()) + std::string(element) + ">";
    pugi::xml_document slice;
    SliceWalker walker(handler);
    for (;;) {
        const std::size_t available = buffer.size() - begin;
        if (remaining > 0 && available < sliceBytes) {
            readMore();
            continue;
        }
        const std::string_view window(buffer.data() + begin, available);
        const std::size_t lastEnd = window.rfind(endTag);
        if (lastEnd == std::string_view::npos) {
            if (remaining == 0)
                break; // the rest is the frame's end, for expat
            if (available > kMaxSliceBytes)
                throw SlicesDeclined{};
            readMore();
            continue;
        }
        const std::size_t length = lastEnd + endTag.size();
        char* data = buffer.data() + begin;
        // pugixml would take a NUL for the end of its text; expat calls it damage.
        if (std::memchr(data, 0, length))
            throw SlicesDeclined{};
        if (!slice.load_buffer_inplace(data, length, kSliceParseOptions, pugi::encoding_utf8))
            throw SlicesDeclined{};
        walker.walk(slice);
        begin += length;
    }
    slice.reset();
    frame.feed(buffer.data() + begin, buffer.size() - begin, true);
}

} // namespace

void ParseRowSlices(GsfInput* part, std::int64_t maxBytes, std::string_view container, std::string_view element,
                    XmlHandler& handler, std::size_t sliceBytes)
{
    const std::int64_t size = CheckedSize(part, maxBytes);
    const ReadBytes read = [part](char* into, std::size_t n) {
        if (n > 0 && !gsf_input_read(part, n, reinterpret_cast<guint8*>(into)))
            Fail(LoadFailure::Damaged);
    };
    ParseSlices(size, read, container, element, handler, sliceBytes);
}

void ParseRowSlices(QByteArrayView document, std::string_view container, std::string_view element,
                    XmlHandler& handler, std::size_t sliceBytes)
{
    std::size_t offset = 0;
    const ReadBytes read = [&](char* into, std::size_t n) {
        if (n > 0)
            std::memcpy(into, document.data() + offset, n);
        offset += n;
    };
    ParseSlices(document.size(), read, container, element, handler, sliceBytes);
}

} // namespace qelvano::sheet
