#include "addons/FontCatalog.h"

#include "addons/GpuPackageParse.h"
#include "addons/PackageFolders.h"
#include "addons/Snapshot.h"
#include "model/TextStyle.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ornik {

namespace {

struct FontCatalogState
{
    QList<FontFamilyEntry> families;
    QHash<QString, qsizetype> index; // lower-cased `family` -> position in `families`
};

ornik::Snapshot<FontCatalogState>& catalog()
{
    static ornik::Snapshot<FontCatalogState> snapshot;
    return snapshot;
}

// A JSON number without a fraction that fits an int, else `fallback`.
int integerOr(const QJsonValue& value, int fallback)
{
    if (!value.isDouble())
        return fallback;
    const double d = value.toDouble();
    if (std::floor(d) != d || d < double(std::numeric_limits<int>::min())
        || d > double(std::numeric_limits<int>::max()))
        return fallback;
    return int(d);
}

// The weight of a face: an integer clamped to 100..900; anything else counts as 400.
int faceWeight(const QJsonValue& value)
{
    if (!value.isDouble())
        return 400;
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d)
        return 400;
    return int(std::clamp(d, 100.0, 900.0));
}

// Reads one package and registers its faces with Qt. An entry with an empty `family` means rejected;
// faces registered before a rejection stay registered.
FontFamilyEntry loadPackage(const QString& packageDir)
{
    QFile file(QDir(packageDir).filePath(QStringLiteral("family.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.isEmpty())
        return {};

    FontFamilyEntry entry;
    entry.id = root.value(QLatin1String("id")).toString();
    entry.family = root.value(QLatin1String("family")).toString();
    entry.category = root.value(QLatin1String("category")).toString();
    entry.license = root.value(QLatin1String("license")).toString();
    entry.order = integerOr(root.value(QLatin1String("order")), 0);
    entry.packageDir = packageDir;
    if (entry.family.isEmpty())
        return {};

    const QJsonArray faces = root.value(QLatin1String("faces")).toArray();
    for (const QJsonValue& value : faces) {
        const QJsonObject object = value.toObject();
        const QString path = ornik::GpuPackageParse::resolvePackageAsset(
            packageDir, object.value(QLatin1String("file")).toString());
        if (path.isEmpty())
            continue;
        const int fontId = QFontDatabase::addApplicationFont(path);
        if (fontId < 0) {
            qWarning("FontCatalog: Qt rejected %s", path.toLocal8Bit().constData());
            continue;
        }
        if (entry.qtFamily.isEmpty())
            entry.qtFamily = QFontDatabase::applicationFontFamilies(fontId).value(0);
        FontFace face;
        face.weight = faceWeight(object.value(QLatin1String("weight")));
        face.italic = object.value(QLatin1String("italic")).toBool(false);
        face.styleName = object.value(QLatin1String("styleName")).toString();
        face.file = path;
        entry.faces.append(face);
    }
    if (entry.faces.isEmpty() || entry.qtFamily.isEmpty())
        return {};

    std::stable_sort(entry.faces.begin(), entry.faces.end(), [](const FontFace& a, const FontFace& b) {
        if (a.weight != b.weight)
            return a.weight < b.weight;
        return !a.italic && b.italic;
    });
    return entry;
}

// Scans the search folders and registers their faces. Runs with the snapshot's writer lock held;
// readers keep the previous state meanwhile.
FontCatalogState buildCatalog(const QList<QString>& dirs)
{
    const QList<QString> searchDirs = dirs.isEmpty()
        ? ornik::GpuPackageParse::defaultSearchPaths(
            QStringLiteral("ORNIK_FONTS_DIR"), QStringLiteral("fonts"), QStringLiteral("fonts"))
        : dirs;

    FontCatalogState state;
    QSet<QString> seen;
    for (const QString& searchDir : searchDirs) {
        for (const QString& packageDir : ornik::packageFoldersIn(searchDir)) {
            FontFamilyEntry entry = loadPackage(packageDir);
            if (entry.family.isEmpty())
                continue;
            const QString key = entry.family.toLower();
            if (seen.contains(key))
                continue; // the first package of a family in search order wins
            seen.insert(key);
            state.families.append(std::move(entry));
        }
    }

    std::sort(state.families.begin(), state.families.end(), [](const FontFamilyEntry& a, const FontFamilyEntry& b) {
        if (a.category != b.category)
            return a.category < b.category;
        if (a.order != b.order)
            return a.order < b.order;
        return a.family < b.family;
    });
    for (qsizetype i = 0; i < state.families.size(); ++i)
        state.index.insert(state.families.at(i).family.toLower(), i);
    return state;
}

const FontCatalogState& currentCatalog()
{
    return catalog().get([] { return buildCatalog({}); });
}

// Cost of a face of weight `faceWeight` for the requested weight `wanted`: the distance, plus 1000 on
// the unwanted side (heavier for requests up to 399, lighter for requests from 400 on).
int weightCost(int faceWeight, int wanted)
{
    const int distance = std::abs(faceWeight - wanted);
    const bool unwanted = wanted <= 399 ? faceWeight > wanted : faceWeight < wanted;
    return unwanted ? distance + 1000 : distance;
}

// The cheapest face of slant `italic` (the earlier on a tie), or null when the family has none.
const FontFace* closestFace(const QList<FontFace>& faces, int wanted, bool italic)
{
    const FontFace* best = nullptr;
    int bestCost = 0;
    for (const FontFace& face : faces) {
        if (face.italic != italic)
            continue;
        const int cost = weightCost(face.weight, wanted);
        if (!best || cost < bestCost) {
            best = &face;
            bestCost = cost;
        }
    }
    return best;
}

// Families the built-in text presets name that neither the program nor Debian ships, drawn in a family
// of the same character that comes with the program (BuiltinFonts.h) while the system has no font of
// that name: geometric sans in League Spartan, condensed display type in Bebas Neue, a brush script in
// Kaushan Script. A `weight` above 0 stands for the named family's only weight and replaces the style's.
struct Substitute
{
    const char* family;
    const char* shipped;
    int weight;
};

constexpr Substitute kSubstitutes[] = {
    { "Montserrat", "League Spartan", 0 },
    { "Poppins", "League Spartan", 0 },
    { "Archivo Black", "League Spartan", 900 },
    { "Anton", "Bebas Neue", 700 },
    { "Pacifico", "Kaushan Script", 0 },
};

// The generic kind of a named family without a shipped substitute, for Qt's fallback.
QFont::StyleHint styleHintFor(const QString& family)
{
    if (family.compare(QLatin1String("Playfair Display"), Qt::CaseInsensitive) == 0)
        return QFont::Serif;
    if (family.compare(QLatin1String("Pacifico"), Qt::CaseInsensitive) == 0)
        return QFont::Cursive;
    return QFont::AnyStyle;
}

// The closest face of `entry` for the weight and slant asked for, as a font of `size` pixels.
QFont faceFont(const FontFamilyEntry& entry, int weight, bool italic, int size)
{
    const FontFace* face = closestFace(entry.faces, weight, italic);
    if (!face)
        face = italic ? closestFace(entry.faces, weight, false) : &entry.faces.first();

    QFont font(entry.qtFamily);
    font.setStyleName(face->styleName);
    font.setWeight(QFont::Weight(face->weight));
    font.setItalic(face->italic);
    font.setPixelSize(size);
    return font;
}

} // namespace

void reloadFontCatalog(const QList<QString>& dirs)
{
    catalog().rebuild([&] { return buildCatalog(dirs); });
}

const QList<FontFamilyEntry>& fontCatalog()
{
    return currentCatalog().families;
}

const FontFamilyEntry* fontFamilyForName(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    const FontCatalogState& state = currentCatalog();
    const auto it = state.index.constFind(name.toLower());
    return it == state.index.cend() ? nullptr : &state.families.at(it.value());
}

QFont fontForStyle(const ornik::TextStyle& style, int pixelSize)
{
    const int size = std::max(pixelSize, 4);
    if (const FontFamilyEntry* entry = fontFamilyForName(style.fontFamily))
        return faceFont(*entry, style.fontWeight, style.italic, size);

    QString family = style.fontFamily;
    int weight = style.fontWeight;
    if (!QFontDatabase::hasFamily(family)) {
        for (const Substitute& substitute : kSubstitutes) {
            if (family.compare(QLatin1String(substitute.family), Qt::CaseInsensitive) != 0)
                continue;
            if (const FontFamilyEntry* entry = fontFamilyForName(QLatin1String(substitute.shipped)))
                return faceFont(*entry, substitute.weight > 0 ? substitute.weight : weight, style.italic, size);
            if (QFontDatabase::hasFamily(QLatin1String(substitute.shipped))) {
                family = QLatin1String(substitute.shipped);
                weight = substitute.weight > 0 ? substitute.weight : weight;
            }
            break;
        }
    }

    QFont font(family);
    if (const QFont::StyleHint hint = styleHintFor(style.fontFamily); hint != QFont::AnyStyle)
        font.setStyleHint(hint);
    font.setPixelSize(size);
    font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    if (style.italic)
        font.setItalic(true);
    return font;
}

QList<std::pair<QString, QString>> fontCategories()
{
    return {
        { QStringLiteral("impact"), QStringLiteral("High-Impact & Bold") },
        { QStringLiteral("clean"), QStringLiteral("Clean & Minimal") },
        { QStringLiteral("editorial"), QStringLiteral("Classy & Editorial") },
        { QStringLiteral("playful"), QStringLiteral("Creative & Playful") },
    };
}

} // namespace ornik
