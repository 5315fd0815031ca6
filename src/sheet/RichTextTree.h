#pragma once
// Reading the usual forms of cell text straight from a parsed tree (see
// XmlHandler::takeElement): elements of text only, and rich text, the <t> of a plain
// string or the <t> of each <r> run, as shared strings and inline strings hold it.
#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace qelvano::sheet {

// pugixml gives a text node an empty name, an element never: one call tells them apart.
inline bool IsElement(const char* name)
{
    return name[0] != '\0';
}

// The text of an element holding at most one text node and no element; false for any
// other content.
bool SingleText(const pugi::xml_node& element, std::string_view& text);

// The text of a rich-text element (<si>, <is>): its <t>, or the <t> of each <r> run,
// joined; false, with `out` in no particular state, when it holds anything else:
// phonetic runs, run formatting with content, text in several pieces.
bool ReadPlainRichText(const pugi::xml_node& element, std::string& out);

} // namespace qelvano::sheet
