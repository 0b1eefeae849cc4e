#include "fs/SafePath.h"

#include <QList>
#include <QStringView>

namespace ornik::fs {

namespace {

bool isSafeComponent(QStringView part)
{
    if (part.isEmpty() || part == u"." || part == u"..")
        return false;
    for (const QChar c : part) {
        if (c == u'/' || c == u'\\' || c == u':')
            return false;
    }
    return true;
}

} // namespace

bool isSafeFileName(const QString& name)
{
    return name.size() <= kMaxFileNameLength && isSafeComponent(name);
}

bool isSafeRelativePath(const QString& path, int maxLength)
{
    if (path.isEmpty() || path.size() > maxLength)
        return false;
    for (const QStringView part : QStringView(path).split(u'/')) {
        if (!isSafeComponent(part))
            return false;
    }
    return true;
}

} // namespace ornik::fs
