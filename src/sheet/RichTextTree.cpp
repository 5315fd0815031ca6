/*
 * Reads the plain text of rich-text elements from a pugixml tree. ReadPlainRichText walks the
 * children, taking each <t> through AppendRunText and SingleText, and accepts an <r> run only when
 * its <rPr> passes IsPlainRunProperties; any other shape returns false.
 */
#include "sheet/RichTextTree.h"

#include "sheet/ExpatParse.h"

namespace qelvano::sheet {

namespace {

// Appends the text of <t> (a single text node) to out; false for other content.
bool AppendRunText(const pugi::xml_node& t, std::string& out)
{
    std::string_view text;
    if (!SingleText(t, text))
        return false;
    out.append(text);
    return true;
}

// Rich-text run formatting: elements without content, none of the names the worksheet
// and shared strings readers look for.
bool IsPlainRunProperties(const pugi::xml_node& properties)
{
    for (pugi::xml_node p = properties.first_child(); p; p = p.next_sibling()) {
        const char* name = p.name();
        if (!IsElement(name))
            continue;
        const std::string_view local = LocalName(name, ':');
        // A formatting element with any child, or with a name these readers act on, refuses the
        // run; <b/> or <color rgb="…"/> passes.
        if (p.first_child() || local == "v" || local == "f" || local == "is" || local == "t" || local == "rPh" ||
            local == "c" || local == "row" || local == "sheetData" || local == "si" || local == "sst")
            return false;
    }
    return true;
}

} // namespace

bool SingleText(const pugi::xml_node& element, std::string_view& text)
{
    const pugi::xml_node child = element.first_child();
    if (!child) {
        // An empty element such as <t/> reads as empty text.
        text = {};
        return true;
    }
    // Text held in more than one node is refused rather than joined.
    if (IsElement(child.name()) || child.next_sibling())
        return false;
    text = child.value();
    return true;
}

bool ReadPlainRichText(const pugi::xml_node& element, std::string& out)
{
    // Cleared first, so the result holds only this element's text.
    out.clear();
    for (pugi::xml_node run = element.first_child(); run; run = run.next_sibling()) {
        const char* name = run.name();
        // Text between runs, such as indentation whitespace, is skipped.
        if (!IsElement(name))
            continue;
        const std::string_view local = LocalName(name, ':');
        if (local == "t") {
            if (!AppendRunText(run, out))
                return false;
        } else if (local == "r") {
            for (pugi::xml_node part = run.first_child(); part; part = part.next_sibling()) {
                const char* partName = part.name();
                if (!IsElement(partName))
                    continue;
                const std::string_view partLocal = LocalName(partName, ':');
                // Inside a run, <t> appends its text and <rPr> must be plain; any other element
                // refuses.
                if (partLocal == "t" ? !AppendRunText(part, out)
                                     : partLocal != "rPr" || !IsPlainRunProperties(part))
                    return false;
            }
        } else {
            // Any other top-level element, phonetic runs included, refuses the whole element.
            return false;
        }
    }
    return true;
}

} // namespace qelvano::sheet
