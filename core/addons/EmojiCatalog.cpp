#include "addons/EmojiCatalog.h"
#include "fs/AppFolders.h"

#include "addons/EmojiTable.h"
#include "addons/GpuPackageParse.h"
#include "addons/Snapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace ornik {

namespace {

struct EmojiCatalogState
{
    QList<EmojiEntry> entries; // table order
    QList<QString> groups;     // first-seen order
    QString family;            // empty when no emoji font is registered
    bool dropsSelectors = false; // the font maps neither variation selector
};

ornik::Snapshot<EmojiCatalogState>& catalog()
{
    static ornik::Snapshot<EmojiCatalogState> snapshot;
    return snapshot;
}

// Id of the emoji font this catalog registered, -1 when none. Only buildCatalog touches it, under the
// snapshot's writer mutex.
int g_fontId = -1;

constexpr int kPictureSize = 160;
constexpr double kFitSize = 152.0;

// The visible font files of `dir` (*.ttf, *.otf, *.ttc in any letter case) in name order.
QStringList fontFiles(const QDir& dir)
{
    return dir.entryList({ QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc") },
        QDir::Files, QDir::Name);
}

// The first font file of the first search folder that holds one, directly or in its first sub-folder
// (by name) that holds one; empty when none does.
QString findFontFile(const QList<QString>& searchDirs)
{
    for (const QString& searchDir : searchDirs) {
        const QDir dir(searchDir);
        if (!dir.exists())
            continue;
        const QStringList direct = fontFiles(dir);
        if (!direct.isEmpty())
            return dir.filePath(direct.first());
        const QStringList subDirs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : subDirs) {
            const QDir subDir(dir.filePath(name));
            const QStringList files = fontFiles(subDir);
            if (!files.isEmpty())
                return subDir.filePath(files.first());
        }
    }
    return {};
}

bool isVariationSelector(QChar c)
{
    return c == QChar(0xFE0E) || c == QChar(0xFE0F);
}

QString glyphTextOf(const QString& emoji, bool dropSelectors)
{
    if (!dropSelectors)
        return emoji;
    QString text = emoji;
    text.removeIf(isVariationSelector);
    return text.isEmpty() ? emoji : text;
}

bool isIgnoredCodePoint(char32_t cp)
{
    return cp == 0xFE0E || cp == 0xFE0F || cp == 0x200D || (cp >= 0xE0020 && cp <= 0xE007F);
}

// Runs with the snapshot's writer mutex held; readers keep the previous value meanwhile.
EmojiCatalogState buildCatalog(const QList<QString>& dirs)
{
    EmojiCatalogState state;
    if (g_fontId >= 0) {
        QFontDatabase::removeApplicationFont(g_fontId);
        g_fontId = -1;
    }

    const QList<QString> searchDirs = dirs.isEmpty()
        ? ornik::GpuPackageParse::defaultSearchPaths(
            QStringLiteral("ORNIK_EMOJI_FONT_DIR"), QStringLiteral("emoji-fonts"), QStringLiteral("emoji-font"))
        : dirs;
    const QString fontFile = findFontFile(searchDirs);
    if (fontFile.isEmpty())
        return state;
    const int fontId = QFontDatabase::addApplicationFont(fontFile);
    if (fontId < 0)
        return state;
    const QString family = QFontDatabase::applicationFontFamilies(fontId).value(0);
    if (family.isEmpty()) {
        QFontDatabase::removeApplicationFont(fontId);
        return state;
    }
    g_fontId = fontId;
    state.family = family;

    QFont font(family);
    font.setPixelSize(64);
    const QRawFont rawFont = QRawFont::fromFont(font);
    state.dropsSelectors = !rawFont.supportsCharacter(0xFE0E) && !rawFont.supportsCharacter(0xFE0F);
    for (const ornik::emoji::EmojiRow& row : ornik::emoji::kTable) {
        const QString text = QString::fromUtf8(row.utf8);
        const QList<uint> codePoints = text.toUcs4();
        const bool supported = std::all_of(codePoints.cbegin(), codePoints.cend(),
            [&](uint cp) { return isIgnoredCodePoint(cp) || rawFont.supportsCharacter(cp); });
        if (!supported)
            continue;
        const QString group = QString::fromUtf8(ornik::emoji::kGroups[row.group]);
        if (!state.groups.contains(group))
            state.groups.append(group);
        state.entries.append({ text, glyphTextOf(text, state.dropsSelectors), QString::fromUtf8(row.name), group,
            QString::fromUtf8(row.subgroup) });
    }
    return state;
}

const EmojiCatalogState& currentCatalog()
{
    return catalog().get([] { return buildCatalog({}); });
}

// "1f600.png", "2764-fe0f.png": every code point in lower-case hex, joined by '-'.
QString pictureFileName(const QString& emoji)
{
    QStringList parts;
    for (uint cp : emoji.toUcs4())
        parts.append(QString::number(cp, 16));
    return parts.join(QLatin1Char('-')) + QStringLiteral(".png");
}

} // namespace

void reloadEmojiCatalog(const QList<QString>& dirs)
{
    catalog().rebuild([&] { return buildCatalog(dirs); });
}

const QList<EmojiEntry>& emojiCatalog()
{
    return currentCatalog().entries;
}

QList<QString> emojiGroups()
{
    return currentCatalog().groups;
}

QString emojiFontFamily()
{
    return currentCatalog().family;
}

QString emojiGlyphText(const QString& emoji)
{
    const EmojiCatalogState& state = currentCatalog();
    return glyphTextOf(emoji, !state.family.isEmpty() && state.dropsSelectors);
}

QString emojiImagePath(const QString& emoji)
{
    if (emoji.isEmpty())
        return {};
    const QString family = currentCatalog().family;
    const QString cacheDir = ornik::fs::appFolderPath(ornik::fs::AppFolder::Emoji);
    if (cacheDir.isEmpty())
        return {};
    const QString path = QDir(cacheDir).filePath(pictureFileName(emoji));
    // Drawn once, never redrawn; a cached picture outlives the font that drew it.
    if (QFileInfo::exists(path))
        return path;
    if (family.isEmpty())
        return {};
    QDir().mkpath(cacheDir);

    const QString glyphs = emojiGlyphText(emoji);
    QFont font(family);
    font.setPixelSize(int(kFitSize));
    QRectF bounds = QFontMetricsF(font).boundingRect(glyphs);
    const double larger = std::max(bounds.width(), bounds.height());
    if (!(larger > 0.0))
        return {};
    if (!qFuzzyCompare(larger, kFitSize)) {
        // std::round: halves away from zero; clamped before the conversion, so a tiny size cannot overflow.
        font.setPixelSize(int(std::clamp(std::round(kFitSize * kFitSize / larger), 8.0, 512.0)));
        bounds = QFontMetricsF(font).boundingRect(glyphs);
    }

    QImage image(kPictureSize, kPictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setFont(font);
        const double centre = kPictureSize / 2.0;
        painter.drawText(QPointF(centre - bounds.x() - bounds.width() / 2.0, centre - bounds.y() - bounds.height() / 2.0),
            glyphs);
    }
    return image.save(path, "PNG") ? path : QString();
}

} // namespace ornik
