#include "fs/SafePath.h"

#include <QList>
#include <QStringView>

namespace ornik::fs {

namespace {

// C0 controls and DEL: a NUL ends the name at the system call, the others break listings and logs.
bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool isSafeComponent(QStringView part)
{
    if (part.isEmpty() || part.endsWith(u'.') || part.endsWith(u' '))
        return false;
    for (const QChar c : part) {
        if (c == u'/' || c == u'\\' || c == u':' || isControl(c))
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
