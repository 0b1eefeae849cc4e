#include "addons/AddonRegistry.h"

#include "addons/AddonFolders.h"
#include "addons/Snapshot.h"
#include "fs/FileIdentity.h"
#include "fs/FileLock.h"
#include "fs/StaleSaveFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace ornik::addon {

namespace {

using AddonList = QList<InstalledAddon>;

constexpr int kSchema = 1;
// Largest byte count a JSON number holds exactly.
constexpr double kMaxByteCount = double(quint64(1) << 53);

Snapshot<AddonList>& registry()
{
    static Snapshot<AddonList> snapshot;
    return snapshot;
}

QString registryFilePath()
{
    return QDir(addonsDir()).filePath(QStringLiteral("installed.json"));
}

// The file the published list was read from or written to. Guarded by the registry's writer lock.
// Every write replaces the file with a new one (a save file), so another identity there means another
// process wrote it since.
fs::FileIdentity& knownFile()
{
    static fs::FileIdentity identity;
    return identity;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// A whole byte count in 0..2^53; anything else (negative, fractional, huge, not a number) reads as 0.
quint64 readByteCount(const QJsonValue& value)
{
    const double d = value.toDouble(0.0);
    if (!(d >= 0.0 && d <= kMaxByteCount) || std::floor(d) != d)
        return 0;
    return static_cast<quint64>(d);
}

QDateTime nowToTheSecond()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return now.addMSecs(-now.time().msec());
}

// Reads the registry file; missing, unreadable or malformed files and other schemas give an empty list.
// Runs with the registry's writer lock held.
AddonList rebuildLocked()
{
    AddonList addons;
    QFile file(registryFilePath());
    knownFile() = {};
    if (!file.open(QIODevice::ReadOnly))
        return addons;
    knownFile() = fs::FileIdentity::ofOpen(file.handle());
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.value(QLatin1String("schema")).toInt(0) != kSchema)
        return addons;

    const QJsonArray entries = root.value(QLatin1String("addons")).toArray();
    for (const QJsonValue& value : entries) {
        const QJsonObject object = value.toObject();
        InstalledAddon addon;
        addon.id = object.value(QLatin1String("id")).toString();
        if (!isValidAddonId(addon.id))
            continue;
        const QString installDir = addonInstallDir(addon.id);
        if (!QFileInfo(installDir).isDir())
            continue;
        addon.version = object.value(QLatin1String("version")).toString();
        addon.name = object.value(QLatin1String("name")).toString();
        addon.installedAt
            = QDateTime::fromString(object.value(QLatin1String("installedAt")).toString(), Qt::ISODate).toUTC();
        addon.sizeBytes = readByteCount(object.value(QLatin1String("sizeBytes")));
        const QJsonArray provides = object.value(QLatin1String("provides")).toArray();
        for (const QJsonValue& provideValue : provides) {
            const QJsonObject provide = provideValue.toObject();
            const QString kind = provide.value(QLatin1String("kind")).toString();
            if (kind.isEmpty())
                continue;
            const QString rootPath = provide.value(QLatin1String("root")).toString();
            addon.provides.append({ kind, QDir(installDir).filePath(rootPath) });
        }
        addons.append(addon);
    }
    return addons;
}

// Writes `addons` to the registry file through a save file, so a failed write leaves the old file.
// Runs with the registry's writer lock held.
bool writeRegistryLocked(const AddonList& addons, QString* error)
{
    const QString folder = addonsDir();
    if (!QDir().mkpath(folder))
        return fail(error, QStringLiteral("cannot create %1").arg(folder));
    fs::removeStaleSaveFiles(folder);

    QJsonArray entries;
    for (const InstalledAddon& addon : addons) {
        const QDir installDir(addonInstallDir(addon.id));
        QJsonArray provides;
        for (const InstalledProvide& provide : addon.provides) {
            provides.append(QJsonObject { { QStringLiteral("kind"), provide.kind },
                { QStringLiteral("root"), installDir.relativeFilePath(provide.root) } });
        }
        entries.append(QJsonObject {
            { QStringLiteral("id"), addon.id },
            { QStringLiteral("version"), addon.version },
            { QStringLiteral("name"), addon.name },
            { QStringLiteral("installedAt"), addon.installedAt.toString(Qt::ISODate) },
            { QStringLiteral("sizeBytes"), double(addon.sizeBytes) },
            { QStringLiteral("provides"), provides },
        });
    }
    const QJsonObject root { { QStringLiteral("schema"), kSchema }, { QStringLiteral("addons"), entries } };

    QSaveFile file(registryFilePath());
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(error, QStringLiteral("cannot write installed.json: %1").arg(file.errorString()));
    }
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(error, QStringLiteral("cannot write installed.json: %1").arg(reason));
    }
    if (!file.commit())
        return fail(error, QStringLiteral("cannot write installed.json: %1").arg(file.errorString()));
    knownFile() = fs::FileIdentity::of(registryFilePath());
    return true;
}

// Every load: the first one (whichever call makes it) first repairs what an interrupted install left,
// before any install of this process can have started. Runs with the registry's writer lock held.
AddonList loadLocked()
{
    static bool recovered = false; // guarded by the registry's writer lock
    if (!recovered) {
        recovered = true;
        recoverInterruptedInstalls();
    }
    return rebuildLocked();
}

// Runs `change` on the list, then writes it, with the file's lock held, so that the windows of other
// processes, which change the same file, lose none of each other's changes: a list another process wrote
// since this one last read or wrote the file is read again first. The lock is best effort: without a
// folder for it the write fails on its own.
template <typename Change> bool changeRegistry(Change&& change, QString* error)
{
    return registry().update(loadLocked, [&](AddonList& addons) {
        fs::FileLock lock;
        if (QDir().mkpath(addonsDir()))
            lock.lock(QDir(addonsDir()).filePath(QStringLiteral(".installed.json.lock")), fs::FileLock::Mode::Exclusive,
                      true);
        if (fs::FileIdentity::of(registryFilePath()) != knownFile())
            addons = rebuildLocked();
        change(addons);
        return writeRegistryLocked(addons, error);
    });
}

const AddonList& currentAddons()
{
    return registry().get(loadLocked);
}

} // namespace

const QList<InstalledAddon>& installedAddons()
{
    return currentAddons();
}

const InstalledAddon* installedAddon(const QString& id)
{
    for (const InstalledAddon& addon : currentAddons()) {
        if (addon.id == id)
            return &addon;
    }
    return nullptr;
}

QStringList addonRootsForKind(const QString& kind)
{
    QStringList roots;
    for (const InstalledAddon& addon : currentAddons()) {
        for (const InstalledProvide& provide : addon.provides) {
            if (provide.kind == kind && QDir(provide.root).exists())
                roots.append(provide.root);
        }
    }
    return roots;
}

const InstalledAddon* addonForPath(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const InstalledAddon& addon : currentAddons()) {
        const QString installDir = QDir::cleanPath(addonInstallDir(addon.id));
        if (target == installDir
            || (target.startsWith(installDir) && target.at(installDir.size()) == QLatin1Char('/'))) {
            return &addon;
        }
    }
    return nullptr;
}

void reloadAddonRegistry()
{
    registry().rebuild(loadLocked);
}

bool reloadAddonRegistryIfChanged()
{
    return registry().updateIf(loadLocked, [](AddonList& addons) {
        if (fs::FileIdentity::of(registryFilePath()) == knownFile())
            return false;
        addons = rebuildLocked();
        return true;
    });
}

bool recordInstalledAddon(const PackageInfo& info, QString* error)
{
    if (!isValidAddonId(info.id))
        return fail(error, QStringLiteral("invalid add-on id '%1'").arg(info.id));

    InstalledAddon entry;
    entry.id = info.id;
    entry.version = info.version;
    entry.name = info.name;
    entry.installedAt = nowToTheSecond();
    entry.sizeBytes = info.installedSize;
    const QDir installDir(addonInstallDir(info.id));
    for (const PackageProvide& provide : info.provides)
        entry.provides.append({ provide.kind, installDir.filePath(provide.root) });

    return changeRegistry(
        [&](AddonList& addons) {
            const auto same = std::find_if(
                addons.begin(), addons.end(), [&](const InstalledAddon& addon) { return addon.id == entry.id; });
            if (same != addons.end())
                *same = entry;
            else
                addons.append(entry);
        },
        error);
}

bool forgetInstalledAddon(const QString& id, QString* error)
{
    return changeRegistry(
        [&](AddonList& addons) { addons.removeIf([&](const InstalledAddon& addon) { return addon.id == id; }); },
        error);
}

} // namespace ornik::addon
