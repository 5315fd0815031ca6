/*
 * Runs one expat parser and passes its element and text callbacks to an XmlHandler, with element
 * names cut to their local part. Bytes come either from a PartStream through readFrom, inflated
 * straight into expat's buffer once the size has been checked, or from the caller through feed. An
 * exception from the handler is stored in failure_ and the parser is stopped, and check throws it
 * again once expat has returned; any other parse error becomes Damaged. Documents that carry a
 * doctype are refused.
 */
#include "sheet/ExpatParse.h"

#include "sheet/PartStream.h"
#include "sheet/LoadFailure.h"

#include <expat.h>

#include <algorithm>
#include <new>

namespace qelvano::sheet {

// Example: with separator ':' the name "x:row" gives "row"; a name without the separator comes
// back whole.
std::string_view LocalName(const char* name, char separator)
{
    // One pass, as this runs for every element.
    const char* local = name;
    const char* p = name;
    for (; *p; ++p)
        if (*p == separator)
            local = p + 1;
    return {local, static_cast<std::size_t>(p - local)};
}

void ExpatParse::ParserDeleter::operator()(XML_ParserStruct* parser) const
{
    XML_ParserFree(parser);
}

ExpatParse::ExpatParse(XmlNames names, XmlHandler& handler)
    : parser_(names == XmlNames::Namespaced ? XML_ParserCreateNS(nullptr, kNamespaceSeparator)
                                            : XML_ParserCreate(nullptr)),
      separator_(names == XmlNames::Namespaced ? kNamespaceSeparator : ':'),
      handler_(handler)
{
    if (!parser_)
        throw std::bad_alloc();
    // The callbacks cast the user data back to this object, so it must keep its address while a
    // parse runs.
    XML_SetUserData(parser_.get(), this);
    XML_SetElementHandler(parser_.get(), &ExpatParse::onStart, &ExpatParse::onEnd);
    XML_SetCharacterDataHandler(parser_.get(), &ExpatParse::onCharacters);
    // A doctype fails the parse, so no DTD, and with it no entity declaration, is ever read.
    XML_SetStartDoctypeDeclHandler(parser_.get(), &ExpatParse::onDoctype);
    XML_SetParamEntityParsing(parser_.get(), XML_PARAM_ENTITY_PARSING_NEVER);
}

void ExpatParse::readFrom(PartStream* input, std::int64_t maxBytes)
{
    // No copy between the inflater and expat: the part is inflated into expat's buffer.
    std::int64_t remaining = CheckedSize(*input, maxBytes);
    constexpr std::int64_t kChunk = 64 * 1024;
    while (remaining > 0) {
        const int n = static_cast<int>(std::min(kChunk, remaining));
        void* buffer = XML_GetBuffer(parser_.get(), n);
        if (!buffer)
            throw std::bad_alloc();
        input->read(static_cast<char*>(buffer), static_cast<std::size_t>(n));
        remaining -= n;
        // Checking after every chunk stops the reading as soon as a handler has failed.
        check(XML_ParseBuffer(parser_.get(), n, XML_FALSE));
    }
    // The empty final call lets expat report a document that ends with elements still open.
    check(XML_Parse(parser_.get(), nullptr, 0, XML_TRUE));
}

void ExpatParse::feed(const char* data, std::size_t size, bool last)
{
    // expat takes int lengths.
    while (size > 0 || last) {
        // Lengths are capped at 2^30 to fit expat's int. final is set only on the piece that ends
        // the data, and size 0 with last set still makes one empty final call.
        const int n = static_cast<int>(std::min<std::size_t>(size, 1 << 30));
        const bool final = last && static_cast<std::size_t>(n) == size;
        check(XML_Parse(parser_.get(), data, n, final));
        data += n;
        size -= static_cast<std::size_t>(n);
        if (final)
            break;
    }
}

void ExpatParse::check(int status)
{
    // A stopped parser returns an error status, so the stored handler exception takes precedence
    // over that status.
    if (failure_)
        std::rethrow_exception(failure_);
    if (status != XML_STATUS_OK)
        Fail(LoadFailure::Damaged);
}

// A handler's exception must not unwind through expat's C frames: keep it, stop the
// parser, and throw it again once XML_Parse has returned.
template <typename F>
void ExpatParse::guarded(F&& f)
{
    // After a failure, any callbacks that still arrive do nothing.
    if (failure_)
        return;
    try {
        f();
    } catch (...) {
        failure_ = std::current_exception();
        // XML_FALSE makes the stop final, so the parse cannot be resumed.
        XML_StopParser(parser_.get(), XML_FALSE);
    }
}

void ExpatParse::onStart(void* data, const char* name, const char** attributes)
{
    ExpatParse& p = *static_cast<ExpatParse*>(data);
    p.guarded([&] { p.handler_.startElement(LocalName(name, p.separator_), attributes); });
}

void ExpatParse::onEnd(void* data, const char* name)
{
    ExpatParse& p = *static_cast<ExpatParse*>(data);
    p.guarded([&] { p.handler_.endElement(LocalName(name, p.separator_)); });
}

void ExpatParse::onCharacters(void* data, const char* text, int length)
{
    ExpatParse& p = *static_cast<ExpatParse*>(data);
    p.guarded([&] { p.handler_.characters(std::string_view(text, static_cast<std::size_t>(length))); });
}

void ExpatParse::onDoctype(void* data, const char*, const char*, const char*, int)
{
    ExpatParse& p = *static_cast<ExpatParse*>(data);
    p.guarded([] { Fail(LoadFailure::Damaged); });
}

} // namespace qelvano::sheet
