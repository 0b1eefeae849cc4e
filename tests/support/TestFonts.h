#pragma once

#include <QFontDatabase>
#include <QString>
#include <QStringList>

// The Inter faces of the system font folder (Debian's fonts-inter), registered with the application
// font database so that text tests lay out with a known family. Needs a QGuiApplication.
namespace TestFonts {

inline const QString kInterFolder = QStringLiteral("/usr/share/fonts/opentype/inter/");

// Registers Inter Regular, Bold and Italic; true when every face could be registered.
inline bool registerInter()
{
    bool all = true;
    for (const char* file : { "Inter-Regular.otf", "Inter-Bold.otf", "Inter-Italic.otf" })
        all = QFontDatabase::addApplicationFont(kInterFolder + QLatin1String(file)) >= 0 && all;
    return all && QFontDatabase::families().contains(QStringLiteral("Inter"));
}

} // namespace TestFonts
