/*
 * Registers the font files below a folder with Qt and remembers the count per folder, so a
 * repeated call returns it without scanning again.
 */
#include "addons/BuiltinFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFontDatabase>
#include <QHash>

namespace ornik {

int registerBuiltinFonts(const QString& folder)
{
    static QHash<QString, int> registered; // folder -> faces it gave
    // Cleaned so that "fonts/" and "fonts" share one key.
    const QString root = QDir::cleanPath(folder.isEmpty()
            ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("builtin-fonts"))
            : folder);
    const auto known = registered.constFind(root);
    if (known != registered.cend())
        return known.value();
    int faces = 0;
    QDirIterator it(root, { QStringLiteral("*.otf"), QStringLiteral("*.ttf") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Qt returns -1 for a file it cannot load; that file is logged and the rest still load.
        if (QFontDatabase::addApplicationFont(path) >= 0)
            ++faces;
        else
            qWarning("BuiltinFonts: Qt rejected %s", path.toLocal8Bit().constData());
    }
    // A count of 0 is kept too, so fonts added to that folder later are not picked up.
    registered.insert(root, faces);
    return faces;
}

} // namespace ornik
