#include "sheet/XmlPartReader.h"

#include "sheet/GsfContainer.h"
#include "sheet/LoadFailure.h"

#include <expat.h>

#include <cstring>
#include <exception>
#include <memory>

namespace qelvano::sheet {

namespace {

constexpr char kNamespaceSeparator = '\x01';

// What follows the last separator; one pass, as this runs for every element.
std::string_view LocalName(const char* name, char separator)
{
    const char* local = name;
    const char* p = name;
    for (; *p; ++p)
        if (*p == separator)
            local = p + 1;
    return {local, static_cast<std::size_t>(p - local)};
}

struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

class ExpatParse {
public:
    ExpatParse(XmlNames names, XmlHandler& handler)
        : parser_(names == XmlNames::Namespaced ? XML_ParserCreateNS(nullptr, kNamespaceSeparator)
                                                : XML_ParserCreate(nullptr)),
          separator_(names == XmlNames::Namespaced ? kNamespaceSeparator : ':'),
          handler_(handler)
    {
        if (!parser_)
            throw std::bad_alloc();
        XML_SetUserData(parser_.get(), this);
        XML_SetElementHandler(parser_.get(), &ExpatParse::onStart, &ExpatParse::onEnd);
        XML_SetCharacterDataHandler(parser_.get(), &ExpatParse::onCharacters);
        XML_SetStartDoctypeDeclHandler(parser_.get(), &ExpatParse::onDoctype);
        XML_SetParamEntityParsing(parser_.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    }

    // Inflates the part straight into expat's buffer: no copy between the two.
    void readFrom(GsfInput* input, std::int64_t maxBytes)
    {
        std::int64_t remaining = CheckedSize(input, maxBytes);
        constexpr std::int64_t kChunk = 64 * 1024;
        while (remaining > 0) {
            const int n = static_cast<int>(std::min(kChunk, remaining));
            void* buffer = XML_GetBuffer(parser_.get(), n);
            if (!buffer)
                throw std::bad_alloc();
            if (!gsf_input_read(input, static_cast<size_t>(n), static_cast<guint8*>(buffer)))
                Fail(LoadFailure::Damaged);
            remaining -= n;
            check(XML_ParseBuffer(parser_.get(), n, XML_FALSE));
        }
        check(XML_Parse(parser_.get(), nullptr, 0, XML_TRUE));
    }

    void feed(const char* data, std::size_t size, bool last)
    {
        // expat takes int lengths; chunks are small, but keep it honest.
        while (size > 0 || last) {
            const int n = static_cast<int>(std::min<std::size_t>(size, 1 << 30));
            const bool final = last && static_cast<std::size_t>(n) == size;
            check(XML_Parse(parser_.get(), data, n, final));
            data += n;
            size -= static_cast<std::size_t>(n);
            if (final)
                break;
        }
    }

private:
    void check(XML_Status status)
    {
        if (failure_)
            std::rethrow_exception(failure_);
        if (status != XML_STATUS_OK)
            Fail(LoadFailure::Damaged);
    }

    static ExpatParse& self(void* data) { return *static_cast<ExpatParse*>(data); }

    // A handler's exception must not unwind through expat's C frames: keep it, stop the
    // parser, and throw it again once XML_Parse has returned.
    template <typename F>
    void guarded(F&& f)
    {
        if (failure_)
            return;
        try {
            f();
        } catch (...) {
            failure_ = std::current_exception();
            XML_StopParser(parser_.get(), XML_FALSE);
        }
    }

    static void onStart(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        ExpatParse& p = self(data);
        p.guarded([&] { p.handler_.startElement(LocalName(name, p.separator_), attributes); });
    }
    static void onEnd(void* data, const XML_Char* name)
    {
        ExpatParse& p = self(data);
        p.guarded([&] { p.handler_.endElement(LocalName(name, p.separator_)); });
    }
    static void onCharacters(void* data, const XML_Char* text, int length)
    {
        ExpatParse& p = self(data);
        p.guarded([&] { p.handler_.characters(std::string_view(text, static_cast<std::size_t>(length))); });
    }
    static void onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        ExpatParse& p = self(data);
        p.guarded([] { Fail(LoadFailure::Damaged); });
    }

    std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter> parser_;
    char separator_;
    XmlHandler& handler_;
    std::exception_ptr failure_;
};

} // namespace

const char* Attribute(const char** attributes, std::string_view name)
{
    // Called for every cell: compare without measuring each attribute name first.
    for (const char** a = attributes; a[0]; a += 2)
        if (std::strncmp(a[0], name.data(), name.size()) == 0 && a[0][name.size()] == '\0')
            return a[1];
    return nullptr;
}

const char* NamespacedAttribute(const char** attributes, std::string_view namespaceSuffix, std::string_view name)
{
    for (const char** a = attributes; a[0]; a += 2) {
        const std::string_view full(a[0]);
        const std::size_t separator = full.rfind(kNamespaceSeparator);
        if (separator == std::string_view::npos || full.substr(separator + 1) != name)
            continue;
        if (full.substr(0, separator).ends_with(namespaceSuffix))
            return a[1];
    }
    return nullptr;
}

void ParseXmlPart(GsfInput* part, std::int64_t maxBytes, XmlNames names, XmlHandler& handler)
{
    ExpatParse parse(names, handler);
    parse.readFrom(part, maxBytes);
}

void ParseXml(QByteArrayView document, XmlNames names, XmlHandler& handler)
{
    ExpatParse parse(names, handler);
    parse.feed(document.data(), static_cast<std::size_t>(document.size()), true);
}

} // namespace qelvano::sheet
