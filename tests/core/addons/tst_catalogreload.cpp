/*
 * Rebuilds the font and sticker catalogs from two folder sets in one thread while four others keep
 * reading them, and counts the values that fit neither set. writeSet() lays the sets out so that
 * the number of faces and packs tells which build a reader sees: set a has 2 faces and 1 pack, set
 * b has 3 and 2. Readers report through the atomics bad and reads, the writer ends them with stop
 * after its last rebuild, and the totals are checked once they have joined.
 */
#include "addons/FontCatalog.h"
#include "addons/StickerCatalog.h"
#include "model/TextStyle.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace ornik;

namespace {

void writeJson(const QString& path, const QJsonObject& object)
{
    // QFile creates the file but not its parent folders, so without this the open would fail.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(object).toJson());
}

// A font set whose family "Alpha" has `faceCount` faces (weights 100, 200, ...), and a sticker set of
// `packCount` packs of two stickers each.
void writeSet(const QString& root, int faceCount, int packCount)
{
    QJsonArray faces;
    for (int i = 0; i < faceCount; ++i) {
        const QString file = QStringLiteral("f%1.ttf").arg(i);
        QDir().mkpath(root + "/fonts/alpha");
        // The faces are copies of one font, so whichever weight is picked the font reports "DejaVu
        // Sans", the name the readers compare with.
        QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", root + "/fonts/alpha/" + file);
        faces.append(QJsonObject { { "file", file }, { "weight", 100 * (i + 1) } });
    }
    writeJson(root + "/fonts/alpha/family.json", { { "family", "Alpha" }, { "faces", faces } });
    for (int p = 0; p < packCount; ++p) {
        const QString packDir = root + QStringLiteral("/stickers/p%1").arg(p);
        QDir().mkpath(packDir);
        QFile(packDir + "/a.png").open(QIODevice::WriteOnly);
        QFile(packDir + "/b.png").open(QIODevice::WriteOnly);
        // The sticker ids here are bare; the readers expect the catalog to hand them out beginning
        // with the pack's id, such as "p0".
        writeJson(packDir + "/pack.json",
            { { "id", QStringLiteral("p%1").arg(p) },
                { "stickers",
                    QJsonArray { QJsonObject { { "id", "a" }, { "file", "a.png" } },
                        QJsonObject { { "id", "b" }, { "file", "b.png" } } } } });
    }
}

} // namespace

class TestCatalogReload : public QObject
{
    Q_OBJECT

private slots:
    void readersStayValidWhileRebuilding();
};

// Readers on several threads resolve fonts, keep entries and walk the sticker packs while another
// thread rebuilds both catalogs back and forth; every value they see is one whole build.
void TestCatalogReload::readersStayValidWhileRebuilding()
{
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir a;
    QTemporaryDir b;
    QVERIFY(a.isValid() && b.isValid());
    writeSet(a.path(), 2, 1);
    writeSet(b.path(), 3, 2);
    reloadFontCatalog({ a.path() + "/fonts" });
    reloadStickerCatalog({ a.path() + "/stickers" });

    std::atomic<bool> stop { false };
    std::atomic<int> bad { 0 };
    std::atomic<long> reads { 0 };
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            ornik::TextStyle style;
            style.fontFamily = QStringLiteral("alpha");
            std::vector<const FontFamilyEntry*> kept;
            while (!stop.load()) {
                // The four threads ask for 100, 200, 300 and 100. Set a has no 300, yet the family
                // must still resolve.
                style.fontWeight = 100 + 100 * (t % 3);
                const QFont font = fontForStyle(style, 20);
                if (font.family() != QLatin1String("DejaVu Sans") || font.pixelSize() != 20)
                    ++bad;
                if (const FontFamilyEntry* entry = fontFamilyForName(QStringLiteral("ALPHA"))) {
                    // Kept entries are read again on later passes, after rebuilds have replaced
                    // the catalog they came from. The cap bounds the work per pass.
                    if (kept.size() < 64)
                        kept.push_back(entry);
                } else {
                    ++bad;
                }
                for (const FontFamilyEntry* entry : kept) {
                    const qsizetype n = entry->faces.size();
                    // The last weight must match the count, 300 for 3 faces, so a half-built entry
                    // is counted as bad.
                    if ((n != 2 && n != 3) || entry->faces.last().weight != 100 * n)
                        ++bad;
                }
                const QList<StickerPack>& packs = stickerPacks();
                if (packs.isEmpty() || packs.size() > 2)
                    ++bad;
                for (const StickerPack& pack : packs) {
                    if (pack.stickers.size() != 2 || !pack.stickers.first().id.startsWith(pack.id))
                        ++bad;
                }
                ++reads;
            }
        });
    }

    std::thread writer([&] {
        for (int i = 0; i < 12; ++i) {
            // Odd turns load set a, so the last one, 11, leaves the 2 faces and 1 pack checked at
            // the end.
            const QString root = i % 2 ? a.path() : b.path();
            reloadFontCatalog({ root + "/fonts" });
            reloadStickerCatalog({ root + "/stickers" });
        }
        stop.store(true);
    });
    writer.join();
    for (std::thread& reader : readers)
        reader.join();

    QCOMPARE(bad.load(), 0);
    // Without a single finished pass, a zero in bad would prove nothing.
    QVERIFY(reads.load() > 0);
    QCOMPARE(fontFamilyForName("Alpha")->faces.size(), 2);
    QCOMPARE(stickerPacks().size(), 1);
}

QTEST_MAIN(TestCatalogReload)
#include "tst_catalogreload.moc"
