#pragma once
// One expat parse of one part, driving an XmlHandler: the parser the package's XML goes
// through, whole (ParseXmlPart) or around the slices pugixml reads (ParseRowSlices).
#include "sheet/XmlPartReader.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>

struct XML_ParserStruct;

namespace qelvano::sheet {

// Separates namespace URI and local name in XmlNames::Namespaced names.
constexpr char kNamespaceSeparator = '\x01';

class ExpatParse {
public:
    ExpatParse(XmlNames names, XmlHandler& handler);

    // Inflates the part straight into expat's buffer, at most maxBytes of it.
    void readFrom(PartStream* input, std::int64_t maxBytes);
    // Parses the next bytes of the document; last marks its end. Throws as ParseXmlPart.
    void feed(const char* data, std::size_t size, bool last);

private:
    struct ParserDeleter {
        void operator()(XML_ParserStruct* parser) const;
    };

    void check(int status);
    template <typename F>
    void guarded(F&& f);

    static void onStart(void* data, const char* name, const char** attributes);
    static void onEnd(void* data, const char* name);
    static void onCharacters(void* data, const char* text, int length);
    static void onDoctype(void* data, const char*, const char*, const char*, int);

    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser_;
    char separator_;
    XmlHandler& handler_;
    std::exception_ptr failure_;
};

// What follows the last separator in name.
std::string_view LocalName(const char* name, char separator);

} // namespace qelvano::sheet
