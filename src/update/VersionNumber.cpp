#include "update/VersionNumber.h"

namespace qelvano {

std::optional<VersionNumber> VersionNumber::Parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    VersionNumber version;
    for (QStringView part : text.split(u'.')) {
        if (part.isEmpty())
            return std::nullopt;
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        while (part.size() > 1 && part.front() == u'0')
            part = part.mid(1);
        version.parts_ << part.toString();
    }
    return version;
}

int VersionNumber::compare(const VersionNumber& other) const
{
    const qsizetype count = std::max(parts_.size(), other.parts_.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString a = i < parts_.size() ? parts_[i] : QStringLiteral("0");
        const QString b = i < other.parts_.size() ? other.parts_[i] : QStringLiteral("0");
        // Without leading zeros the longer digit string is the larger number, so parts of
        // any length compare without overflow.
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        if (const int c = a.compare(b); c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

bool IsNewerVersion(QStringView published, QStringView current)
{
    const auto p = VersionNumber::Parse(published);
    const auto c = VersionNumber::Parse(current);
    return p && c && p->compare(*c) > 0;
}

} // namespace qelvano
