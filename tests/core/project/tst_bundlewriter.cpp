/*
 * Writes bundles from real files and checks them from two sides: read back with readManifest and
 * extract, and taken apart with dd, zstd and sha256sum, so that a mistake shared by writer and
 * reader still shows. initTestCase makes one bundle whose request, file and list of sources the
 * later tests only read. Further tests save over an earlier bundle and disturb the save with a
 * cancel, a missing or changed source or a pipe. A write that fails must name the cause, keep the
 * earlier bundle byte for byte and leave no temporary file beside it.
 */
#include "project/ProjectBundle.h"

#include "BundleTestFiles.h"
#include "TestMedia.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ornik::bundle;
using namespace BundleTestFiles;

class TestBundleWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip();
    void outsideTools();
    void referencesOnly();
    void embeddedMediaMissingOrChanged_data();
    void embeddedMediaMissingOrChanged();
    void cancelKeepsEarlierBundle();
    void shortenedSourceFailsGrownSourceIsCut();
    void folderAsTarget();
    void pipeInPlaceOfMediaFailsAtOnce_data();
    void pipeInPlaceOfMediaFailsAtOnce();
    void storedNames_data();
    void storedNames();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Runs `program` and returns its standard output; fails the test when it exits non-zero.
    static QByteArray tool(const QString& program, const QStringList& args);
    // `count` bytes of `file` from `offset`, cut out with dd into a file of its own.
    QString cutOut(const QString& file, qint64 offset, qint64 count, const QString& name) const;

    QTemporaryDir m_dir;
    WriteRequest m_request; // the round-trip request
    QString m_bundle; // written from it
    QStringList m_sources; // the source of each blob, in blob order
};

QByteArray TestBundleWriter::tool(const QString& program, const QStringList& args)
{
    bool ok = false;
    const QByteArray out = TestMedia::run(program, args, &ok);
    if (!ok)
        qWarning() << program << "failed";
    // The marker text makes a comparison with the real output fail in the caller. An empty result
    // would not do, as that can be the right output for an empty file.
    return ok ? out : QByteArray("<failed>");
}

QString TestBundleWriter::cutOut(const QString& file, qint64 offset, qint64 count, const QString& name) const
{
    const QString out = path(name);
    // With skip_bytes and count_bytes dd takes skip and count as bytes, although it copies in
    // blocks of 1 MiB. Without these flags skip=52 would pass over 52 MiB.
    tool(QStringLiteral("dd"),
        { QStringLiteral("if=") + file, QStringLiteral("of=") + out, QStringLiteral("iflag=skip_bytes,count_bytes"),
            QStringLiteral("bs=1M"), QStringLiteral("skip=%1").arg(offset), QStringLiteral("count=%1").arg(count),
            QStringLiteral("status=none") });
    return out;
}

// A 1 MiB x.WAV, a 3 MiB clip.mp4, a link to it, another clip.mp4, a 0-byte raw file and a reference to
// a missing file.
void TestBundleWriter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString sine = sineWav(QStringLiteral("11.9"));
    QVERIFY(!sine.isEmpty());
    const QString wav = path(QStringLiteral("a/x.WAV"));
    const QString clip = path(QStringLiteral("a/clip.mp4"));
    const QString link = path(QStringLiteral("a/link.mp4"));
    const QString otherClip = path(QStringLiteral("b/clip.mp4"));
    const QString empty = path(QStringLiteral("a/empty.dat"));
    QVERIFY(writeFile(wav, readFile(sine)));
    QVERIFY(writeFile(clip, noise(3 * 1048576, 1)));
    // The link and the clip are two paths to one file, so the writer has to store the bytes once
    // and point both entries to them.
    QVERIFY(QFile::link(clip, link));
    QVERIFY(writeFile(otherClip, noise(5000, 2)));
    QVERIFY(writeFile(empty, QByteArray()));
    // The link is left out, as it adds no blob; roundTrip and outsideTools index this list by blob
    // number.
    m_sources = { wav, clip, otherClip, empty };

    m_request = request({ embedded(wav), embedded(clip), embedded(link), embedded(otherClip), embedded(empty),
        reference(path(QStringLiteral("a/missing.mov"))) });
    m_request.author = QStringLiteral("Ana");
    m_request.description = QStringLiteral("Two days by the sea");
    m_request.createdAt = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 15), Qt::UTC);
    // 12:00 at an offset of 7200 seconds is 10:00 UTC. outsideTools expects that form in the
    // manifest, while roundTrip compares two QDateTime values, which are equal when they name the
    // same instant.
    m_request.modifiedAt = QDateTime(QDate(2024, 5, 2), QTime(12, 0, 0), Qt::OffsetFromUTC, 7200);
    m_request.addons = { AddonRef { QStringLiteral("fx.glow"), QStringLiteral("1.2.0"), QStringLiteral("Glow"),
        { QStringLiteral("effects"), QStringLiteral("transitions") } } };
    m_bundle = path(QStringLiteral("trip.ornik"));
    QString error;
    QVERIFY2(write(m_bundle, m_request, {}, &error), qPrintable(error));
}

void TestBundleWriter::roundTrip()
{
    QString error;
    const std::optional<BundleInfo> info = readManifest(m_bundle, &error);
    QVERIFY2(info, qPrintable(error));
    QCOMPARE(info->formatVersion, QStringLiteral("1.0.0"));
    QCOMPARE(info->appVersion, QStringLiteral("0.1.1"));
    QCOMPARE(info->projectId, m_request.projectId);
    QCOMPARE(info->title, m_request.title);
    QCOMPARE(info->author, m_request.author);
    QCOMPARE(info->description, m_request.description);
    QCOMPARE(info->createdAt, m_request.createdAt);
    QCOMPARE(info->modifiedAt, m_request.modifiedAt);
    QCOMPARE(info->document, m_request.document);
    QCOMPARE(info->addons.size(), 1);
    QCOMPARE(info->addons[0].id, m_request.addons[0].id);
    QCOMPARE(info->addons[0].version, m_request.addons[0].version);
    QCOMPARE(info->addons[0].name, m_request.addons[0].name);
    QCOMPARE(info->addons[0].kinds, m_request.addons[0].kinds);

    // The link names the first clip's blob; the missing file is a reference; four blobs.
    struct Expected
    {
        const char* fileName;
        bool embedded;
        int blob;
    };
    // Entry 2, the link, repeats entry 1. The other clip.mp4 holds different bytes under a name
    // already taken and becomes clip-2.mp4. A reference has no stored name and the blob number -1.
    const Expected expected[] = { { "x.WAV", true, 0 }, { "clip.mp4", true, 1 }, { "clip.mp4", true, 1 },
        { "clip-2.mp4", true, 2 }, { "empty.dat", true, 3 }, { "", false, -1 } };
    QCOMPARE(info->media.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(info->media[i].originalPath, m_request.media[i].originalPath);
        QCOMPARE(info->media[i].role, m_request.media[i].role);
        QCOMPARE(info->media[i].fileName, QString::fromLatin1(expected[i].fileName));
        QCOMPARE(info->media[i].embedded, expected[i].embedded);
        QCOMPARE(info->media[i].blob, expected[i].blob);
    }
    // The caller's entries are not assigned to.
    QVERIFY(m_request.media[1].fileName.isEmpty());
    QCOMPARE(m_request.media[1].blob, -1);
    const qint64 wavBytes = QFileInfo(m_sources[0]).size();
    const qint64 clipBytes = 3 * 1048576;
    // Counted per entry, not per blob: the 3145728 bytes of the clip count twice, for the clip and
    // for the link, though they are stored once. The empty file adds 0.
    QCOMPARE(info->embeddedBytes, wavBytes + 2 * clipBytes + 5000);

    // Extraction: byte-identical files, every embedded path mapped, the shared blob written once.
    const QString target = path(QStringLiteral("extracted"));
    QList<qint64> done;
    qint64 total = 0;
    const auto record = [&](qint64 d, qint64 t) {
        done.append(d);
        total = t;
        return true;
    };
    QHash<QString, QString> map;
    QVERIFY2(extract(m_bundle, target, record, &map, &error), qPrintable(error));
    // Each file in a folder named after its digest.
    const QStringList names = { QStringLiteral("x.WAV"), QStringLiteral("clip.mp4"), QStringLiteral("clip-2.mp4"),
        QStringLiteral("empty.dat") };
    QStringList files;
    for (int i = 0; i < names.size(); ++i) {
        files.append(extractedPath(target, m_sources[i], names[i]));
        QCOMPARE(readFile(files[i]), readFile(m_sources[i]));
    }
    QCOMPARE(map.size(), 5);
    // Entry number to file number: entries 1 and 2 both lead to file 1. The sixth entry is a
    // reference and has no place in the map, hence the map's size of 5.
    const int fileOfEntry[] = { 0, 1, 1, 2, 3 };
    for (int i = 0; i < 5; ++i)
        QCOMPARE(map.value(m_request.media[i].originalPath), files[fileOfEntry[i]]);
    QCOMPARE(total, info->embeddedBytes);
    // total counts the shared clip twice, but the clip is written once, so progress ends 3145728
    // bytes short of it.
    QCOMPARE(done.constLast(), total - clipBytes);
    QVERIFY(std::is_sorted(done.cbegin(), done.cend()));

    // A second run into the same folder rewrites nothing and reports up to the same point.
    const QDateTime old(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    for (const QString& name : std::as_const(files)) {
        // A date far in the past makes a rewrite visible even within the same second, since a new
        // file would carry the current time. Qt can set the time only while the file is open.
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const qint64 firstDone = done.constLast();
    done.clear();
    QVERIFY2(extract(m_bundle, target, record, nullptr, &error), qPrintable(error));
    for (const QString& name : std::as_const(files))
        QCOMPARE(QFileInfo(name).lastModified(), old);
    QCOMPARE(done.constLast(), firstDone);
}

// The container as the tools see it: size, manifest frame and digest, zstd blobs, digest table.
void TestBundleWriter::outsideTools()
{
    const QByteArray file = readFile(m_bundle);
    // The header fields are little-endian: the length of the packed manifest at byte 12, its
    // unpacked length at 16, the SHA-256 of the unpacked JSON at 20 to 51. The packed manifest
    // starts at 52.
    const quint32 packedBytes = qFromLittleEndian<quint32>(file.constData() + 12);
    const quint32 jsonBytes = qFromLittleEndian<quint32>(file.constData() + 16);
    const std::optional<BundleInfo> info = readManifest(m_bundle, nullptr);
    QVERIFY(info);

    const QString packed = cutOut(m_bundle, 52, packedBytes, QStringLiteral("manifest.zst"));
    const QByteArray json = tool(QStringLiteral("zstd"), { QStringLiteral("-d"), QStringLiteral("-c"), packed });
    QCOMPARE(json.size(), qsizetype(jsonBytes));
    QVERIFY(!json.contains('\n') && !json.contains("  "));
    const QJsonObject manifest = QJsonDocument::fromJson(json).object();
    // Qt writes object keys in sorted order, so writing the parsed object again gives the same
    // bytes only if the bundle holds that compact form too.
    QCOMPARE(QJsonDocument(manifest).toJson(QJsonDocument::Compact), json);
    QVERIFY(writeFile(path(QStringLiteral("manifest.json")), json));
    // sha256sum prints 64 hex digits and then the file name. The digest covers the unpacked JSON,
    // not the zstd frame.
    QCOMPARE(tool(QStringLiteral("sha256sum"), { path(QStringLiteral("manifest.json")) }).left(64),
        file.mid(20, 32).toHex());
    QCOMPARE(manifest[QStringLiteral("format")][QStringLiteral("app")].toString(), QStringLiteral("Ornik"));
    QCOMPARE(manifest[QStringLiteral("project")][QStringLiteral("createdAt")].toString(),
        QStringLiteral("2024-05-01T09:30:15Z"));
    QCOMPARE(manifest[QStringLiteral("project")][QStringLiteral("modifiedAt")].toString(),
        QStringLiteral("2024-05-02T10:00:00Z"));

    const QJsonArray blobs = manifest[QStringLiteral("blobs")].toArray();
    QCOMPARE(blobs.size(), 4);
    const QStringList codecs
        = { QStringLiteral("zstd"), QStringLiteral("raw"), QStringLiteral("raw"), QStringLiteral("raw") };
    // Running sum of the stored sizes. The offset of each blob must equal it, which means no gap
    // and no overlap, and after the loop it is the length of the data area.
    qint64 stored = 0;
    const qint64 dataStart = 52 + packedBytes;
    const qint64 digestStart = file.size() - 32 * blobs.size();
    for (int i = 0; i < blobs.size(); ++i) {
        const QJsonObject blob = blobs[i].toObject();
        QCOMPARE(blob[QStringLiteral("codec")].toString(), codecs[i]);
        QCOMPARE(qint64(blob[QStringLiteral("offset")].toDouble()), stored);
        QCOMPARE(qint64(blob[QStringLiteral("size")].toDouble()), QFileInfo(m_sources[i]).size());
        const qint64 storedSize = qint64(blob[QStringLiteral("storedSize")].toDouble());
        if (codecs[i] == QLatin1String("zstd")) {
            const QString frame = cutOut(m_bundle, dataStart + stored, storedSize, QStringLiteral("blob%1.zst").arg(i));
            QCOMPARE(tool(QStringLiteral("zstd"), { QStringLiteral("-d"), QStringLiteral("-c"), frame }),
                readFile(m_sources[i]));
            QVERIFY(storedSize < QFileInfo(m_sources[i]).size());
        } else {
            QCOMPARE(storedSize, QFileInfo(m_sources[i]).size());
            QCOMPARE(file.mid(dataStart + stored, storedSize), readFile(m_sources[i]));
        }
        // The digest is that of the source file, not of the stored bytes, which makes a difference
        // for the zstd blob.
        QCOMPARE(
            file.mid(digestStart + 32 * i, 32).toHex(), tool(QStringLiteral("sha256sum"), { m_sources[i] }).left(64));
        stored += storedSize;
    }
    // Blob 3 is the empty file, so its slot holds the well-known SHA-256 of no input. An empty
    // blob still takes a full slot of 32 bytes.
    QCOMPARE(file.mid(digestStart + 32 * 3, 32).toHex(),
        QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    QCOMPARE(file.size(), 52 + packedBytes + stored + 32 * blobs.size());
}

// No blobs: no data area, no digest table, no progress call.
void TestBundleWriter::referencesOnly()
{
    const QString target = path(QStringLiteral("references.ornik"));
    // The variable hides the helper of the same name already in its own initialiser, so the helper
    // needs its namespace.
    WriteRequest request
        = BundleTestFiles::request({ reference(m_sources[1]), reference(path(QStringLiteral("a/missing.mov"))) });
    // The callback below would return true, so a stray call would be counted here rather than
    // cancel the write.
    int calls = 0;
    QString error;
    QVERIFY2(write(
                 target, request, [&](qint64, qint64) { return ++calls > 0; }, &error),
        qPrintable(error));
    QCOMPARE(calls, 0);
    const QByteArray file = readFile(target);
    QCOMPARE(file.size(), 52 + qint64(qFromLittleEndian<quint32>(file.constData() + 12)));
    const QJsonObject manifest = Sections::parse(file).manifest;
    QCOMPARE(manifest[QStringLiteral("blobs")].toArray(), QJsonArray());
    const QJsonArray media = manifest[QStringLiteral("media")].toArray();
    QCOMPARE(media.size(), 2);
    for (const QJsonValue& entry : media) {
        QCOMPARE(entry[QStringLiteral("storage")].toString(), QStringLiteral("reference"));
        QVERIFY(!entry.toObject().contains(QStringLiteral("fileName"))
            && !entry.toObject().contains(QStringLiteral("blob")));
    }
    QVERIFY(extract(target, path(QStringLiteral("references")), {}, nullptr, &error));
}

// An embedded file is stored as the bytes its entry names, or the write fails naming it and leaves the
// earlier bundle as it was: never a reference in its place. Raw (mov) and zstd (wav) blobs, and a file
// that two entries name.
void TestBundleWriter::embeddedMediaMissingOrChanged_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("recorded"); // the bytes whose digest the entry names
    QTest::addColumn<QByteArray>("onDisk"); // what the file holds at the save; null: no file
    QTest::addColumn<bool>("twice");
    QTest::addColumn<QString>("failure"); // "" for a write that succeeds

    const QByteArray bytes = noise(1048576 + 7, 11);
    QByteArray flipped = bytes;
    // The changed bit lies in the last 7 bytes, past the first 1 MiB, so a check that stops after
    // a block of that size would miss it.
    flipped[1048576 + 3] = char(flipped[1048576 + 3] ^ 0x01);
    const QString changed = QStringLiteral("has changed since the project was opened");
    for (const char* name : { "take.mov", "voice.wav" }) {
        const QString n = QString::fromLatin1(name);
        QTest::addRow("%s as recorded", name) << n << bytes << bytes << false << QString();
        QTest::addRow("%s missing", name) << n << bytes << QByteArray() << false << QStringLiteral("is missing");
        QTest::addRow("%s one bit changed", name) << n << bytes << flipped << false << changed;
        // The leading bytes still match the recorded ones, so the extra byte has to be noticed and
        // not cut off, as happens to a file that grows during a save.
        QTest::addRow("%s grown", name) << n << bytes << bytes + "x" << false << changed;
        QTest::addRow("%s changed, named twice", name) << n << bytes << flipped << true << changed;
    }
}

void TestBundleWriter::embeddedMediaMissingOrChanged()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, recorded);
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, twice);
    QFETCH(QString, failure);

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("media/") + name);
    const QString target = dir.filePath(QStringLiteral("project.ornik"));
    QVERIFY(writeFile(target, "the earlier bundle"));
    if (!onDisk.isNull())
        QVERIFY(writeFile(source, onDisk));
    MediaEntry entry = embedded(source);
    entry.sha256 = sha256Of(recorded);
    QList<MediaEntry> media { entry };
    // Both entries name one file. The digest stands in the second, so the writer must still check
    // it when the first entry has already brought the file in.
    if (twice)
        media.prepend(embedded(source)); // the first entry asks for no particular bytes
    QString error;
    const bool written = write(target, request(media), {}, &error);
    if (failure.isEmpty()) {
        QVERIFY2(written, qPrintable(error));
        QVERIFY2(extract(target, dir.filePath(QStringLiteral("out")), {}, nullptr, &error), qPrintable(error));
        QCOMPARE(readFile(extractedPath(dir.filePath(QStringLiteral("out")), source, name)), recorded);
        return;
    }
    QVERIFY(!written);
    QCOMPARE(error, QStringLiteral("cannot save project.ornik: the media file %1 %2").arg(source, failure));
    QCOMPARE(readFile(target), QByteArray("the earlier bundle"));
    // The listing holds only files, so the media folder does not show, but a temporary file left
    // by the write would.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "project.ornik" });
}

void TestBundleWriter::cancelKeepsEarlierBundle()
{
    const QString target = path(QStringLiteral("cancel.ornik"));
    QVERIFY(QFile::copy(m_bundle, target));
    int calls = 0;
    QString error;
    // The first report already returns false, which cancels; the copy made above must come through
    // whole.
    QVERIFY(!write(
        target, m_request, [&](qint64, qint64) { return ++calls < 1; }, &error));
    QCOMPARE(error, QStringLiteral("Cancelled"));
    QCOMPARE(calls, 1);
    QCOMPARE(readFile(target), readFile(m_bundle));
    QCOMPARE(QDir(m_dir.path()).entryList({ QStringLiteral("cancel.ornik*") }), QStringList { "cancel.ornik" });
}

// The raw file's size is taken before anything is written; the callback after the zstd blob changes it.
void TestBundleWriter::shortenedSourceFailsGrownSourceIsCut()
{
    // The order matters: track.json is compressed and comes first, so the callback after it runs
    // when the size of take.mov is known but its bytes are not yet copied.
    const QString json = path(QStringLiteral("c/track.json"));
    const QString raw = path(QStringLiteral("c/take.mov"));
    const QByteArray rawBytes = noise(2 * 1048576 + 10, 3);
    QVERIFY(writeFile(json, "{\"faces\": []}"));
    const WriteRequest request = BundleTestFiles::request({ embedded(json), embedded(raw) });
    const QString target = path(QStringLiteral("changed.ornik"));

    QVERIFY(writeFile(raw, rawBytes));
    QString error;
    QVERIFY2(write(target, request, {}, &error), qPrintable(error));
    const QByteArray earlier = readFile(target);
    // The callback returns true and so lets the write go on, with 1048576 left of the 2097162
    // bytes it counted on.
    QVERIFY(!write(
        target, request, [&](qint64, qint64) { return writeFile(raw, rawBytes.left(1048576)); }, &error));
    QCOMPARE(error, QFileInfo(raw).absoluteFilePath() + QStringLiteral(" changed while saving"));
    QCOMPARE(readFile(target), earlier);

    QVERIFY(writeFile(raw, rawBytes));
    // Four bytes more than counted: the copy stops at the size taken at the start and the save
    // succeeds. The folder name below is the digest of rawBytes, which shows that the digest
    // leaves out the extra bytes too.
    QVERIFY2(write(
                 target, request, [&](qint64, qint64) { return writeFile(raw, rawBytes + "more"); }, &error),
        qPrintable(error));
    QVERIFY2(extract(target, path(QStringLiteral("changed")), {}, nullptr, &error), qPrintable(error));
    QCOMPARE(readFile(path(QStringLiteral("changed/")) + QString::fromLatin1(sha256Of(rawBytes).toHex())
                 + QStringLiteral("/take.mov")),
        rawBytes);
}

void TestBundleWriter::folderAsTarget()
{
    const QString target = path(QStringLiteral("folder.ornik"));
    QVERIFY(QDir().mkpath(target));
    QString error;
    QVERIFY(!write(target, m_request, {}, &error));
    // The part after the colon is Qt's own error text for a target that is a folder.
    QCOMPARE(error, QStringLiteral("cannot write folder.ornik: filename refers to a directory"));
    QVERIFY(QFileInfo(target).isDir());
}

// A pipe where an embedded file was, before the write or swapped in once the blob table is made (the
// raw file is opened again to be copied): the write fails at once naming it, and the earlier bundle stays.
void TestBundleWriter::pipeInPlaceOfMediaFailsAtOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("duringWrite");
    QTest::newRow("raw, before") << QStringLiteral("take.mov") << false;
    QTest::newRow("zstd, before") << QStringLiteral("voice.wav") << false;
    QTest::newRow("raw, swapped in while writing") << QStringLiteral("take.mov") << true;
}

void TestBundleWriter::pipeInPlaceOfMediaFailsAtOnce()
{
    QFETCH(QString, name);
    QFETCH(bool, duringWrite);
    QTemporaryDir dir;
    const QString json = dir.filePath(QStringLiteral("media/track.json"));
    const QString source = dir.filePath(QStringLiteral("media/") + name);
    const QString target = dir.filePath(QStringLiteral("project.ornik"));
    QVERIFY(writeFile(target, "the earlier bundle"));
    QVERIFY(writeFile(json, "{\"faces\": []}"));
    // The file has to go first, as mkfifo fails on a path that exists. QFile::remove must succeed
    // too, which is why something is written at source before the first call.
    const auto makePipe = [&] { return QFile::remove(source) && mkfifo(QFile::encodeName(source).constData(), 0600) == 0; };
    if (duringWrite)
        QVERIFY(writeFile(source, noise(5000, 4)));
    else
        QVERIFY(writeFile(source, "x") && makePipe());

    // The write runs in a thread of its own, since opening a pipe for reading can block until a
    // writer comes and would hang the test. written and error are plain variables: they are set
    // before done and checked after the join.
    std::atomic<bool> done { false };
    bool written = true;
    QString error;
    std::thread save([&] {
        // Swaps the file when progress is reported for track.json, the blob before it. Should
        // makePipe fail, its false cancels the write, and the error text checked below does not
        // match.
        const Progress swap = [&](qint64, qint64) { return !duringWrite || makePipe(); };
        written = write(target, request({ embedded(json), embedded(source) }), swap, &error);
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 2000)
        QThread::msleep(10);
    // Taken before the pipe is released below; after that the write may finish, and done would
    // hide that it had waited.
    const bool inTime = done;
    if (!inTime) {
        // Lets the blocked read end (a writer appears and leaves) so that the test can report.
        const int writer = ::open(QFile::encodeName(source).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    // The join comes before the first check: a failing QVERIFY returns, and destroying a thread
    // that is still joinable ends the program.
    save.join();
    QVERIFY2(inTime, "the write waited on the pipe");
    QVERIFY(!written);
    QCOMPARE(error, QStringLiteral("cannot save project.ornik: the media file %1 cannot be read").arg(source));
    QCOMPARE(readFile(target), QByteArray("the earlier bundle"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "project.ornik" });
}

// Source names, each file in a folder of its own, and the names they are stored and extracted under.
void TestBundleWriter::storedNames_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QStringList>("stored");

    const QString p255 = QString(251, QLatin1Char('p'));
    QTest::newRow("clip.mp4 x3") << QStringList { "clip.mp4", "clip.mp4", "clip.mp4" }
                                 << QStringList { "clip.mp4", "clip-2.mp4", "clip-3.mp4" };
    // A name without a suffix gets the counter at its end. With several suffixes it goes before
    // the last one only, so a.tar.gz becomes a.tar-2.gz.
    QTest::newRow("notes x2") << QStringList { "notes", "notes" } << QStringList { "notes", "notes-2" };
    QTest::newRow("a.tar.gz x2") << QStringList { "a.tar.gz", "a.tar.gz" } << QStringList { "a.tar.gz", "a.tar-2.gz" };
    // Names that differ only in case count as different and get no counter. Extraction gives each
    // content its own digest folder, so the two do not meet there even where the file system
    // ignores case.
    QTest::newRow("case differs") << QStringList { "Clip.mp4", "clip.mp4" } << QStringList { "Clip.mp4", "clip.mp4" };
    // The counter works on the name after replacement: a:b.wav has already become a_b.wav, so the
    // file really called a_b.wav comes second.
    QTest::newRow(": and \\") << QStringList { "a:b.wav", "c\\d.wav", "a_b.wav" }
                              << QStringList { "a_b.wav", "c_d.wav", "a_b-2.wav" };
    QTest::newRow("controls and a final dot or space")
        << QStringList { "line\nbreak.wav", "take.", "take 1 ", "bell\x07.wav" }
        << QStringList { "line_break.wav", "take_", "take 1_", "bell_.wav" };
    // 255 units, the longest name a file can have here: the counter takes room from the base name.
    QTest::newRow("255 units x2") << QStringList { p255 + ".wav", p255 + ".wav" }
                                  << QStringList { p255 + ".wav", p255.left(249) + "-2.wav" };
}

void TestBundleWriter::storedNames()
{
    QFETCH(QStringList, sources);
    QFETCH(QStringList, stored);

    QTemporaryDir dir;
    QList<MediaEntry> media;
    for (int i = 0; i < sources.size(); ++i) {
        const QString source = dir.filePath(QStringLiteral("src%1/").arg(i) + sources[i]);
        // Size and seed both follow the index, so an entry mapped to the bytes of another file
        // fails the comparison at the end.
        QVERIFY(writeFile(source, noise(100 + i, quint64(i))));
        media.append(embedded(source));
    }
    const QString target = dir.filePath(QStringLiteral("names.ornik"));
    QString error;
    QVERIFY2(write(target, request(media), {}, &error), qPrintable(error));
    const std::optional<BundleInfo> info = readManifest(target, &error);
    QVERIFY2(info, qPrintable(error));
    QHash<QString, QString> map;
    QVERIFY2(extract(target, dir.filePath(QStringLiteral("out")), {}, &map, &error), qPrintable(error));
    for (int i = 0; i < sources.size(); ++i) {
        QCOMPARE(info->media[i].fileName, stored[i]);
        QCOMPARE(QFileInfo(map.value(media[i].originalPath)).fileName(), stored[i]);
        QCOMPARE(readFile(map.value(media[i].originalPath)), noise(100 + i, quint64(i)));
    }
}

QTEST_GUILESS_MAIN(TestBundleWriter)
#include "tst_bundlewriter.moc"
