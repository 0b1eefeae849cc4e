#include "project/BundleFileName.h"

#include "fs/SafePath.h"

namespace ornik::bundle {

namespace {

// A name no longer than `length` code units, without a dangling half of a surrogate pair.
QString cut(const QString& text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

// A name whose last character is not one a safe file name may end in.
QString withSafeEnd(QString name)
{
    if (name.endsWith(u'.') || name.endsWith(u' '))
        name.back() = u'_';
    return name;
}

// The stored name for `sourceName` with collision counter `counter` (1 = none): separators, ':' and
// control characters become '_', as does a final '.' or ' ', and the base name is shortened so that
// base, "-N" and the last suffix fit one safe file name.
QString storedName(QString sourceName, int counter)
{
    for (QChar& c : sourceName) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'_';
    }
    if (sourceName.isEmpty() || sourceName == QLatin1String(".") || sourceName == QLatin1String(".."))
        sourceName = QStringLiteral("media");
    sourceName = withSafeEnd(sourceName);
    const QString tag = counter > 1 ? QStringLiteral("-%1").arg(counter) : QString();
    const qsizetype dot = sourceName.lastIndexOf(u'.');
    QString base = dot >= 0 ? sourceName.left(dot) : sourceName;
    QString suffix = dot >= 0 ? sourceName.mid(dot) : QString();
    // A suffix too long to leave room for the tag is kept as part of the base name.
    if (suffix.size() + tag.size() > fs::kMaxFileNameLength - 1) {
        base = sourceName;
        suffix.clear();
    }
    return withSafeEnd(cut(base, fs::kMaxFileNameLength - tag.size() - suffix.size()) + tag + suffix);
}

} // namespace

QString bundleFileName(const QString& sourceName, const QSet<QString>& taken)
{
    for (int counter = 1;; ++counter) {
        const QString name = storedName(sourceName, counter);
        if (!taken.contains(name)) {
            Q_ASSERT(fs::isSafeFileName(name));
            return name;
        }
    }
}

} // namespace ornik::bundle
