// Removing a large installed add-on through the add-on manager, as the "Remove" button of the Extras
// dialog does (`Addons.uninstall`): the call runs on the GUI thread, so the window stands still for as
// long as it takes. Timed against the 100 ms the window should never block, and against `rm -rf` of an
// identical tree (the file system's own cost of deleting it), in interleaved rounds. Prints the load
// average with each round.
//
// Usage: bench_addon_remove [rounds] [files] [kib per file]   (default 3 rounds of 4,000 files of 64 KiB)

#include "addons/AddonFolders.h"
#include "addons/AddonRegistry.h"
#include "addons/PackageInfo.h"
#include "addonstore/AddonManager.h"

#include "BenchMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// `files` files of `bytes` each under `root`, 100 to a folder, written through to the disk as those of an
// add-on installed earlier; false when one cannot be written.
bool writeTree(const QString& root, int files, qint64 bytes)
{
    const QByteArray block(int(bytes), 'x');
    for (int i = 0; i < files; ++i) {
        const QString folder = root + QStringLiteral("/stickers/pack-%1").arg(i / 100);
        if (i % 100 == 0 && !QDir().mkpath(folder))
            return false;
        QFile file(folder + QStringLiteral("/sticker-%1.png").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(block) != bytes)
            return false;
    }
    ::sync();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 3;
    const int files = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 4000;
    const qint64 bytes = (argc >= 4 ? std::max(1, std::atoi(argv[3])) : 64) * qint64(1024);
    const QString id = QStringLiteral("bench-large-pack");
    QDir(ornik::addon::addonsDir()).removeRecursively();
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::printf("failed: no scratch folder\n");
        return 1;
    }
    std::printf("an add-on of %d files, %.0f MiB\n", files, double(files) * double(bytes) / (1024.0 * 1024.0));

    AddonManager manager{QString(), QString()};
    std::vector<double> removeMs, rmMs;
    for (int round = 0; round < rounds; ++round) {
        // The add-on installed: its tree in its folder and its entry in the registry.
        const QString folder = ornik::addon::addonInstallDir(id);
        ornik::addon::PackageInfo info;
        info.id = id;
        info.version = QStringLiteral("1.0.0");
        info.name = QStringLiteral("Large pack");
        info.provides.append({QStringLiteral("stickers"), QStringLiteral("stickers"), files});
        QString error;
        if (!writeTree(folder, files, bytes) || !ornik::addon::recordInstalledAddon(info, &error)) {
            std::printf("failed: the add-on could not be installed %s\n", qPrintable(error));
            return 1;
        }
        ornik::addon::reloadAddonRegistry();
        QElapsedTimer timer;
        timer.start();
        manager.uninstall(id);
        removeMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (QFileInfo::exists(folder) || ornik::addon::installedAddon(id)) {
            std::printf("failed: the add-on is still there\n");
            return 1;
        }

        // The same tree deleted by rm -rf.
        const QString copy = scratch.filePath(QStringLiteral("tree-%1").arg(round));
        if (!writeTree(copy, files, bytes)) {
            std::printf("failed: the reference tree could not be written\n");
            return 1;
        }
        timer.restart();
        if (QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), copy}) != 0) {
            std::printf("failed: rm -rf\n");
            return 1;
        }
        rmMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        std::printf("round %d: the window held %.1f ms by the removal (%.1fx the 100 ms goal), rm -rf %.1f ms "
                    "(%.2fx), load %.1f\n",
                    round + 1, removeMs.back(), removeMs.back() / 100, rmMs.back(), removeMs.back() / rmMs.back(),
                    BenchMedia::loadAverage());
        std::fflush(stdout);
    }
    std::printf("median: the removal %.1f ms, rm -rf %.1f ms, %.2fx\n", BenchMedia::median(removeMs),
                BenchMedia::median(rmMs), BenchMedia::median(removeMs) / BenchMedia::median(rmMs));
    return 0;
}
