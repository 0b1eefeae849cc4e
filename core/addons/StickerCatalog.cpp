/*
 * Finds sticker packs in the search folders, reads each pack.json and serves the merged list. The
 * list sits in a Snapshot: the first reader builds it, a reload publishes a new one, and older
 * lists stay alive, so a reference from stickerPacks() remains usable after a reload. The flat
 * sticker and category lists are put together from it on each call, and old resource paths are
 * looked up in the same packs.
 */
#include "addons/StickerCatalog.h"

#include "addons/GpuPackageParse.h"
#include "addons/PackageFolders.h"
#include "addons/Snapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ornik {

namespace {

using PackList = QList<StickerPack>;

constexpr QLatin1String kLegacyQrcPrefix(":/qt/qml/Ornik/resources/stickers/");

ornik::Snapshot<PackList>& catalog()
{
    // Function-local, so it is constructed on first use, safely even from several threads, and
    // lives until the process exits.
    static ornik::Snapshot<PackList> snapshot;
    return snapshot;
}

// A JSON number without a fraction that fits an int, else 0.
int orderOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    // Checked before the cast, which is undefined for a double outside int's range. 3.0 gives 3,
    // while 2.5 and 1e12 give 0.
    if (std::floor(d) != d || d < double(std::numeric_limits<int>::min())
        || d > double(std::numeric_limits<int>::max()))
        return 0;
    return int(d);
}

// One pack, or a pack with an empty id when it is rejected.
StickerPack loadPack(const QString& packDir)
{
    QFile file(QDir(packDir).filePath(QStringLiteral("pack.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Invalid JSON yields an empty object, so the pack is then rejected for its missing id.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();

    StickerPack pack;
    pack.id = root.value(QLatin1String("id")).toString();
    if (pack.id.isEmpty())
        return {};
    pack.name = root.value(QLatin1String("name")).toString();
    pack.license = root.value(QLatin1String("license")).toString();
    pack.order = orderOf(root.value(QLatin1String("order")));
    pack.packageDir = packDir;

    const QJsonArray categories = root.value(QLatin1String("categories")).toArray();
    for (const QJsonValue& value : categories) {
        const QJsonObject object = value.toObject();
        const QString id = object.value(QLatin1String("id")).toString();
        // A category without an id is dropped, but the pack is kept.
        if (!id.isEmpty())
            pack.categories.append({ id, object.value(QLatin1String("label")).toString() });
    }

    const QJsonArray stickers = root.value(QLatin1String("stickers")).toArray();
    for (const QJsonValue& value : stickers) {
        const QJsonObject object = value.toObject();
        const QString id = object.value(QLatin1String("id")).toString();
        const QString fileName = object.value(QLatin1String("file")).toString();
        if (id.isEmpty() || fileName.isEmpty())
            continue;
        const QString path = ornik::GpuPackageParse::resolvePackageAsset(packDir, fileName);
        if (path.isEmpty())
            continue;
        // The pack id in front keeps equal ids of different packs apart: sticker "cat" of pack
        // "base" becomes "base/cat".
        pack.stickers.append({ pack.id + QLatin1Char('/') + id, object.value(QLatin1String("label")).toString(),
            object.value(QLatin1String("category")).toString(), path });
    }
    // A pack with no usable sticker is rejected as a whole, even if its id is valid.
    if (pack.stickers.isEmpty())
        return {};
    return pack;
}

// Runs with the snapshot's writer lock held; readers keep the previous list meanwhile.
PackList buildCatalog(const QList<QString>& dirs)
{
    // An empty list means the default folders, also when it comes from reloadStickerCatalog().
    const QList<QString> searchDirs = dirs.isEmpty()
        ? ornik::GpuPackageParse::defaultSearchPaths(
            QStringLiteral("ORNIK_STICKERS_DIR"), QStringLiteral("stickers"), QStringLiteral("stickers"))
        : dirs;

    PackList packs;
    for (const QString& searchDir : searchDirs) {
        for (const QString& packDir : ornik::packageFoldersIn(searchDir)) {
            StickerPack pack = loadPack(packDir);
            if (pack.id.isEmpty())
                continue;
            const bool known = std::any_of(
                packs.cbegin(), packs.cend(), [&](const StickerPack& other) { return other.id == pack.id; });
            if (!known) // the first pack of an id in search order wins
                packs.append(std::move(pack));
        }
    }
    // Stable, so packs with the same order stay in the sequence they were found in. A pack without
    // an order counts as 0 and comes after negative ones.
    std::stable_sort(
        packs.begin(), packs.end(), [](const StickerPack& a, const StickerPack& b) { return a.order < b.order; });
    return packs;
}

} // namespace

void reloadStickerCatalog(const QList<QString>& dirs)
{
    catalog().rebuild([&] { return buildCatalog(dirs); });
}

const QList<StickerPack>& stickerPacks()
{
    // The default folders are used only while nothing is published; after a reload with other
    // folders this returns that list.
    return catalog().get([] { return buildCatalog({}); });
}

QList<StickerEntry> stickers()
{
    QList<StickerEntry> result;
    // The list is fetched once per loop, so a reload on another thread cannot mix two catalogs in
    // one result.
    for (const StickerPack& pack : stickerPacks())
        result += pack.stickers;
    return result;
}

QList<StickerCategory> stickerCategories()
{
    QList<StickerCategory> result;
    for (const StickerPack& pack : stickerPacks()) {
        for (const StickerCategory& category : pack.categories) {
            // When packs share a category id, the label of the first pack in catalog order is
            // kept.
            const bool known = std::any_of(result.cbegin(), result.cend(),
                [&](const StickerCategory& other) { return other.id == category.id; });
            if (!known)
                result.append(category);
        }
    }
    return result;
}

QString resolveLegacyStickerPath(const QString& path)
{
    if (!path.startsWith(kLegacyQrcPrefix, Qt::CaseSensitive))
        return {};
    const QString rest = path.mid(kLegacyQrcPrefix.size());
    // The rest of the path is tried below each pack folder in catalog order, and the first
    // existing file wins. Without one the result is empty, as for a path without the old prefix.
    for (const StickerPack& pack : stickerPacks()) {
        const QString joined = QDir(pack.packageDir).filePath(rest);
        if (QFileInfo::exists(joined))
            return joined;
    }
    return {};
}

} // namespace ornik
