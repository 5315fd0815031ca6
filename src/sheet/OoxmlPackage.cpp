/*
 * Reads the package layer: ReadRelationships finds the ".rels" part beside a source part and feeds
 * it to an event handler that turns each Relationship element into a Relationship, resolving
 * internal targets through ResolveTarget and keeping external ones as written. DecodeExcelEscapes
 * undoes the "_xHHHH_" escapes in cell and string text.
 */
#include "sheet/OoxmlPackage.h"

#include "sheet/XmlPartReader.h"

#include <QStringList>
#include <QUrl>

namespace qelvano::sheet::ooxml {

bool Relationship::hasType(QStringView name) const
{
    // The size check keeps the index of the character before the suffix at zero or above;
    // requiring "/" there stops "sheet" from matching a type ending in "/worksheet".
    return type.size() > name.size() && type.endsWith(name) && type[type.size() - name.size() - 1] == u'/';
}

namespace {

class RelationshipsHandler final : public XmlHandler {
public:
    RelationshipsHandler(const QString& sourcePart, std::vector<Relationship>& out)
        : sourcePart_(sourcePart), out_(out)
    {
    }

    void startElement(std::string_view name, const char** attributes) override
    {
        if (name != "Relationship")
            return;
        const char* id = Attribute(attributes, "Id");
        const char* type = Attribute(attributes, "Type");
        const char* target = Attribute(attributes, "Target");
        const char* mode = Attribute(attributes, "TargetMode");
        // An element lacking Id, Type or Target is skipped rather than failing the load.
        if (!id || !type || !target)
            return;
        Relationship r;
        r.id = QString::fromUtf8(id);
        r.type = QString::fromUtf8(type);
        // Any TargetMode other than exactly "External" counts as internal.
        r.external = mode && std::string_view(mode) == "External";
        r.target = r.external ? QString::fromUtf8(target) : ResolveTarget(sourcePart_, QString::fromUtf8(target));
        out_.push_back(std::move(r));
    }
    void endElement(std::string_view) override {}

private:
    // Only a reference: the handler must not outlive the ReadRelationships call that owns the
    // string.
    const QString& sourcePart_;
    std::vector<Relationship>& out_;
};

} // namespace

std::vector<Relationship> ReadRelationships(const ZipPackage& zip, const QString& sourcePart, const LoadLimits& limits)
{
    const qsizetype slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
    const QString file = sourcePart.mid(slash + 1);
    std::vector<Relationship> relationships;
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty package name has slash -1,
    // so folder and file are empty and this is "_rels/.rels".
    const std::unique_ptr<PartStream> part = zip.part(folder + QStringLiteral("_rels/") + file + QStringLiteral(".rels"));
    // A part without relationships is not an error.
    if (!part)
        return relationships;
    RelationshipsHandler handler(sourcePart, relationships);
    ParseXmlPart(part.get(), limits.maxSmallPartBytes, XmlNames::Namespaced, handler);
    return relationships;
}

QString ResolveTarget(const QString& sourcePart, const QString& target)
{
    QString decoded = target.contains(QLatin1Char('%'))
                          ? QUrl::fromPercentEncoding(target.toUtf8())
                          : target;
    decoded.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList steps;
    // Relative targets start from the source part's folder. From "xl/workbook.xml",
    // "../docProps/app.xml" starts at ["xl"], ".." empties it, giving "docProps/app.xml".
    if (!decoded.startsWith(QLatin1Char('/'))) {
        steps = sourcePart.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!steps.isEmpty())
            steps.removeLast(); // the source part's own name
    }
    for (const QString& step : decoded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("."))
            continue;
        if (step == QLatin1String("..")) {
            // A ".." above the root is dropped, so the result never leaves the package.
            if (!steps.isEmpty())
                steps.removeLast();
            continue;
        }
        steps.append(step);
    }
    return steps.join(QLatin1Char('/'));
}

namespace {

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString DecodeExcelEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // An escape is seven characters, "_x", four hex digits, "_"; "i + 6 < size" keeps every
        // index read in range.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int value = 0;
            bool hex = true;
            for (int k = 2; k < 6 && hex; ++k) {
                const int digit = HexValue(text[i + k]);
                hex = digit >= 0;
                value = value * 16 + digit;
            }
            if (hex) {
                // Each escape gives one UTF-16 unit: "_x000D_" is 13.
                out.append(QChar(static_cast<char16_t>(value)));
                i += 7;
                continue;
            }
        }
        out.append(text[i]);
        ++i;
    }
    return out;
}

} // namespace qelvano::sheet::ooxml
