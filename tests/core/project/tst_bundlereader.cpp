/*
 * Opens damaged and forged bundles and checks that reading and extracting refuse them with the
 * right message and leave no stray files. initTestCase writes one good bundle and keeps it both as
 * a file and split into its sections; a test that needs a bad file changes a copy of those
 * sections or of a bundle's bytes and saves it under a new name. readManifest sees the header and
 * the tables, extract also the media bytes, so a case can pass the first and fail the second. The
 * base bundle and its sections are shared and must stay unchanged after initTestCase.
 */
#include "project/ProjectBundle.h"

#include "BundleTestFiles.h"

#include "ChildProcess.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik::bundle;
using namespace BundleTestFiles;

class TestBundleReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusals_data();
    void refusals();
    void corruptBlobFailsOnlyExtraction();
    void sameSizeFilesAreComparedByDigest();
    void failedCopyLeavesTheOpenProjectsFiles();
    void zstdBombIsRefusedUnread();
    void cancelledExtractionLeavesNoFile();
    void linkAtDestinationIsNotFollowed();

private:
    QString bundleOf(const QByteArray& bytes);
    double blobNumber(int blob, const char* key) const
    {
        return m_base.manifest.value(QStringLiteral("blobs"))
            .toArray()
            .at(blob)
            .toObject()
            .value(QLatin1String(key))
            .toDouble();
    }

    QTemporaryDir m_dir;
    QString m_wav; // blob 0, zstd
    QString m_clip; // blob 1, raw
    QString m_bundle;
    Sections m_base;
    int m_files = 0;
    // Counts up so that no row extracts into a folder where an earlier row left files, which could
    // be taken as already extracted.
    int m_targets = 0;
};

// The base bundle: x.wav (zstd), clip.mp4 (raw) and a reference entry.
void TestBundleReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString wav = sineWav(QStringLiteral("1"));
    QVERIFY(!wav.isEmpty());
    m_wav = m_dir.filePath(QStringLiteral("src/x.wav"));
    m_clip = m_dir.filePath(QStringLiteral("src/clip.mp4"));
    QVERIFY(writeFile(m_wav, readFile(wav)));
    // Stored raw, so a flipped bit in the data area is a flipped bit of the file itself and not a
    // broken zstd frame.
    QVERIFY(writeFile(m_clip, noise(300000, 1)));
    m_bundle = m_dir.filePath(QStringLiteral("base.ornik"));
    QString error;
    QVERIFY2(
        write(m_bundle, request({ embedded(m_wav), embedded(m_clip), reference(QStringLiteral("/nowhere/y.mov")) }), {},
            &error),
        qPrintable(error));
    m_base = Sections::parse(readFile(m_bundle));
    // Splitting and joining must give back the same bytes. Otherwise a changed bundle would differ
    // from the good one in more than its one change, and its refusal would prove nothing.
    QCOMPARE(m_base.bytes(), readFile(m_bundle));
}

QString TestBundleReader::bundleOf(const QByteArray& bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("case-%1.ornik").arg(++m_files));
    return writeFile(path, bytes) ? path : QString();
}

// One row per check of the reader, in its order; both readManifest and extract give the message.
// An empty message means the bundle opens.
void TestBundleReader::refusals_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("extractMessage");

    // An empty extractMessage means that extraction succeeds, so the default has to be some other
    // text: "<same>" copies message. A fourth argument is needed only where the two calls end
    // differently.
    const auto row = [](const char* name, const QByteArray& file, const QString& message,
                         const QString& extractMessage = QStringLiteral("<same>")) {
        QTest::newRow(name) << file << message
                            << (extractMessage == QLatin1String("<same>") ? message : extractMessage);
    };
    const QByteArray base = m_base.bytes();
    const auto changed = [this](const std::function<void(Sections&)>& change) {
        Sections sections = m_base;
        change(sections);
        return sections.bytes();
    };
    const double wavStored = blobNumber(0, "storedSize");
    const double twoTo53 = 9007199254740992.0;

    row("opens", base, QString());
    // The null array is a signal to refusals(), which then names a file that does not exist.
    row("missing file", QByteArray(), QStringLiteral("cannot open missing.ornik"));
    row("51 bytes", base.left(51), QStringLiteral("This file is not an Ornik project."));
    row("bad magic", changed([](Sections& s) { s.magic = "ORNIKPRX"; }),
        QStringLiteral("This file is not an Ornik project."));
    row("revision 2", changed([](Sections& s) { s.revision = 2; }), QStringLiteral("unsupported container revision"));
    // Cut right after the header, the file has no manifest bytes at all, yet the message is about
    // the size: a length of 0 is refused before the reader asks whether the bytes are there.
    row("packed length 0 in 52 bytes", changed([](Sections& s) { s.packedLength = 0; }).left(52),
        QStringLiteral("project manifest has an implausible size"));
    // One byte over 256 MiB. The file is far shorter than that, so the message also shows that the
    // limit is applied before the check for truncation.
    row("packed length 268435457", changed([](Sections& s) { s.packedLength = 268435457; }),
        QStringLiteral("project manifest has an implausible size"));
    row("cut packed manifest", base.left(60), QStringLiteral("project file is truncated"));
    row("no zstd frame", changed([](Sections& s) { s.packed = "these bytes are no zstd frame"; }),
        QStringLiteral("compressed block is corrupt"));
    row("changed under the old digest", changed([this](Sections& s) {
        // Pins the digest to the unchanged manifest before the change below, so that the stored
        // digest and the content disagree.
        s.digest = QCryptographicHash::hash(
            QJsonDocument(m_base.manifest).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256);
        s.manifest.insert(QStringLiteral("addons"), QJsonArray { QJsonObject() });
    }),
        QStringLiteral("project manifest is corrupt"));
    // This is valid JSON but not an object, hence the parser's own text "no error occurred" at the
    // end of the message.
    row("JSON array", changed([](Sections& s) { s.json = "[1,2,3]"; }),
        QStringLiteral("project manifest is not valid JSON: no error occurred"));
    row("version empty", changed([](Sections& s) { s.setFormatVersion(QString()); }),
        QStringLiteral("project manifest has no format version"));
    row("version abc", changed([](Sections& s) { s.setFormatVersion(QStringLiteral("abc")); }),
        QStringLiteral("project manifest has no format version"));
    row("version 2.0.0", changed([](Sections& s) { s.setFormatVersion(QStringLiteral("2.0.0")); }),
        QStringLiteral("this project was saved by a newer version of Ornik (format 2.0.0) \u2014 update to open it"));
    // A higher minor version still opens, and two numbers are enough. Of the versions tried here
    // only the higher major number 2 is refused as too new.
    row("version 1.7", changed([](Sections& s) { s.setFormatVersion(QStringLiteral("1.7")); }), QString());

    // Blob table: whole numbers in 0 … 2^53 first, then contiguity, then the zstd size limit.
    row("first blob at 1",
        changed([](Sections& s) { s.setIn(QStringLiteral("blobs"), 0, QStringLiteral("offset"), 1); }),
        QStringLiteral("project blob table is not contiguous"));
    row("second blob a byte late",
        changed([&](Sections& s) { s.setIn(QStringLiteral("blobs"), 1, QStringLiteral("offset"), wavStored + 1); }),
        QStringLiteral("project blob table is not contiguous"));
    row("zstd size 268435457",
        changed([](Sections& s) { s.setIn(QStringLiteral("blobs"), 0, QStringLiteral("size"), 268435457.0); }),
        QStringLiteral("project blob table is implausible"));
    // Codec names are matched with case, and this unknown one is read as raw. The tables still
    // agree with each other, so the manifest opens; extraction then takes the zstd frame for the
    // file's bytes and finds that they are not the file.
    row("codec ZSTD is raw", changed([](Sections& s) {
        s.setIn(QStringLiteral("blobs"), 0, QStringLiteral("codec"), QStringLiteral("ZSTD"));
    }),
        QString(), QStringLiteral("x.wav is corrupt in this project"));
    row("offset -1", changed([](Sections& s) { s.setIn(QStringLiteral("blobs"), 0, QStringLiteral("offset"), -1); }),
        QStringLiteral("project blob table is implausible"));
    row("storedSize 1.5",
        changed([](Sections& s) { s.setIn(QStringLiteral("blobs"), 1, QStringLiteral("storedSize"), 1.5); }),
        QStringLiteral("project blob table is implausible"));
    // Converting 1e300 to a 64-bit integer is undefined in C++, so the range has to be checked on
    // the double.
    row("size 1e300", changed([](Sections& s) { s.setIn(QStringLiteral("blobs"), 1, QStringLiteral("size"), 1e300); }),
        QStringLiteral("project blob table is implausible"));
    row("offset as text", changed([](Sections& s) {
        s.setIn(QStringLiteral("blobs"), 0, QStringLiteral("offset"), QStringLiteral("0"));
    }),
        QStringLiteral("project blob table is implausible"));
    // Each number is in range and the blobs are contiguous: blob 0 runs from 0 to 2^53 and blob 1
    // starts there. Only adding the 300000 stored bytes of blob 1 passes 2^53, the end of the
    // range in which a double holds each whole number exactly.
    row("running sum past 2^53", changed([&](Sections& s) {
        s.setIn(QStringLiteral("blobs"), 0, QStringLiteral("codec"), QStringLiteral("raw"));
        s.setIn(QStringLiteral("blobs"), 0, QStringLiteral("storedSize"), twoTo53);
        s.setIn(QStringLiteral("blobs"), 1, QStringLiteral("offset"), twoTo53);
    }),
        QStringLiteral("project blob table is implausible"));

    // Media entries.
    row("blob 5 of 2", changed([](Sections& s) { s.setIn(QStringLiteral("media"), 0, QStringLiteral("blob"), 5); }),
        QStringLiteral("project media entry names no blob"));
    row("blob 0.5", changed([](Sections& s) { s.setIn(QStringLiteral("media"), 0, QStringLiteral("blob"), 0.5); }),
        QStringLiteral("project media entry names no blob"));
    // These names climb out of the folder, hold a colon or a control character, are empty, pass
    // 255 units or end in a dot. The name with a NUL needs the explicit length 3, as the literal
    // would otherwise end at "a".
    for (const QString& name :
        { QStringLiteral("../x"), QStringLiteral("a:b"), QString(), QString(256, QLatin1Char('n')),
            QString::fromLatin1("a\0b", 3), QStringLiteral("a\nb"), QStringLiteral("clip.") }) {
        const QByteArray tag = "embedded name " + name.left(8).toUtf8() + " (" + QByteArray::number(name.size()) + ")";
        row(tag.constData(),
            changed([&](Sections& s) { s.setIn(QStringLiteral("media"), 1, QStringLiteral("fileName"), name); }),
            QStringLiteral("This project wasn\u2019t opened: it holds a file named \u201c%1\u201d, which could be "
                           "written outside its folder.")
                .arg(name));
    }
    // The name that is refused for an embedded entry is accepted here, since a reference has no
    // bytes to write under it.
    row("reference named ../x", changed([](Sections& s) {
        s.setIn(QStringLiteral("media"), 2, QStringLiteral("fileName"), QStringLiteral("../x"));
    }),
        QString());
    row("two entries share blob 0", changed([](Sections& s) {
        s.setIn(QStringLiteral("media"), 2, QStringLiteral("storage"), QStringLiteral("embedded"));
        s.setIn(QStringLiteral("media"), 2, QStringLiteral("blob"), 0);
        s.setIn(QStringLiteral("media"), 2, QStringLiteral("fileName"), QStringLiteral("x.wav"));
    }),
        QString());
    // Two files must never meet at one path, nor one file be extracted under two names.
    row("two blobs under one name", changed([](Sections& s) {
        s.setIn(QStringLiteral("media"), 1, QStringLiteral("fileName"), QStringLiteral("x.wav"));
    }),
        QStringLiteral("x.wav is corrupt in this project"));
    row("one blob under two names", changed([](Sections& s) {
        s.setIn(QStringLiteral("media"), 2, QStringLiteral("storage"), QStringLiteral("embedded"));
        s.setIn(QStringLiteral("media"), 2, QStringLiteral("blob"), 0);
        s.setIn(QStringLiteral("media"), 2, QStringLiteral("fileName"), QStringLiteral("y.wav"));
    }),
        QStringLiteral("y.wav is corrupt in this project"));
    // Claims no real file of this size can make: refused from the numbers, before anything is unpacked.
    row("raw blob of 1 TB in a small file",
        changed([](Sections& s) { s.setIn(QStringLiteral("blobs"), 1, QStringLiteral("size"), 1e12); }),
        QStringLiteral("project media are far larger than the file that holds them"));
    // The 17825792 spaces pack into a tiny frame. The message is the same as for a bad packed
    // length, though here it is the unpacked size that is out of proportion.
    row("manifest of 17 MiB in a small frame", changed([](Sections& s) {
        s.json = "{\"pad\":\"" + QByteArray(17 * 1024 * 1024, ' ') + "\"}";
    }),
        QStringLiteral("project manifest has an implausible size"));
    row("empty document", changed([](Sections& s) { s.manifest.insert(QStringLiteral("document"), QJsonObject()); }),
        QStringLiteral("project file contains no timeline"));
    row("byte appended", base + 'x', QStringLiteral("project file is truncated or has trailing data"));
    row("byte removed", base.chopped(1), QStringLiteral("project file is truncated or has trailing data"));
}

void TestBundleReader::refusals()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(QString, extractMessage);

    const QString path = file.isNull() ? m_dir.filePath(QStringLiteral("missing.ornik")) : bundleOf(file);
    QString error;
    const std::optional<BundleInfo> info = readManifest(path, &error);
    QCOMPARE(info.has_value(), message.isEmpty());
    QCOMPARE(error, message);

    QString extractError;
    const QString target = m_dir.filePath(QStringLiteral("out-%1").arg(++m_targets));
    QCOMPARE(extract(path, target, {}, nullptr, &extractError), extractMessage.isEmpty());
    QCOMPARE(extractError, extractMessage);
    // Opening alone is not enough: a row expected to succeed must also give back clip.mp4, which
    // none of those rows changes. The path holds the digest of m_clip, so a wrong folder shows up
    // too.
    if (extractMessage.isEmpty())
        QCOMPARE(readFile(extractedPath(target, m_clip, QStringLiteral("clip.mp4"))), readFile(m_clip));
}

// readManifest does not read the data area; extract checks each file against its digest and moves
// nothing into the folder unless every file passed.
void TestBundleReader::corruptBlobFailsOnlyExtraction()
{
    QByteArray bytes = m_base.bytes();
    // The file ends with the data area and then the digest table. Taking both off its size gives
    // the start of the data; the offset of blob 1 plus 1000 then lands inside clip.mp4, so x.wav
    // is still intact.
    const qsizetype at
        = bytes.size() - m_base.digests.size() - m_base.data.size() + qsizetype(blobNumber(1, "offset")) + 1000;
    bytes[at] = char(bytes[at] ^ 0x01);
    const QString path = bundleOf(bytes);

    QString error;
    QVERIFY2(readManifest(path, &error).has_value(), qPrintable(error));
    const QString target = m_dir.filePath(QStringLiteral("corrupt"));
    QHash<QString, QString> extracted;
    QVERIFY(!extract(path, target, {}, &extracted, &error));
    QCOMPARE(error, QStringLiteral("clip.mp4 is corrupt in this project"));
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // A failed extraction must not hand out paths, as no file stands behind them.
    QVERIFY(extracted.isEmpty());
    // Nor is any staging left beside the folder.
    QCOMPARE(QDir(m_dir.path()).entryList({ QStringLiteral("corrupt.*") }, QDir::AllEntries | QDir::Hidden),
        QStringList());
}

// Two copies of one project whose files have the same names and sizes but other bytes: each gets its
// own file and the first copy's file keeps its bytes; a file changed in place (size kept) is extracted
// again.
void TestBundleReader::sameSizeFilesAreComparedByDigest()
{
    // The folders differ but the file name does not, so both bundles store voice.wav, and the two
    // would meet in the shared target if name and size alone decided.
    const QString first = m_dir.filePath(QStringLiteral("copies/first/voice.wav"));
    const QString second = m_dir.filePath(QStringLiteral("copies/second/voice.wav"));
    QVERIFY(writeFile(first, noise(200000, 7)));
    QVERIFY(writeFile(second, noise(200000, 8)));
    const QString firstBundle = m_dir.filePath(QStringLiteral("copies/first.ornik"));
    const QString secondBundle = m_dir.filePath(QStringLiteral("copies/second.ornik"));
    QString error;
    QVERIFY2(write(firstBundle, request({ embedded(first) }), {}, &error), qPrintable(error));
    QVERIFY2(write(secondBundle, request({ embedded(second) }), {}, &error), qPrintable(error));

    const QString target = m_dir.filePath(QStringLiteral("copies/media"));
    QHash<QString, QString> firstMap;
    QHash<QString, QByteArray> firstDigests;
    QVERIFY2(extract(firstBundle, target, {}, &firstMap, &error, &firstDigests), qPrintable(error));
    const QString firstFile = firstMap.value(first);
    QCOMPARE(firstFile, extractedPath(target, first, QStringLiteral("voice.wav")));
    // Keyed by the extracted path. The extra parentheses keep the macro from taking the comma
    // inside the braces as the start of another argument.
    QCOMPARE(firstDigests, (QHash<QString, QByteArray> { { firstFile, sha256Of(readFile(first)) } }));
    QHash<QString, QString> secondMap;
    QVERIFY2(extract(secondBundle, target, {}, &secondMap, &error), qPrintable(error));
    const QString secondFile = secondMap.value(second);
    QVERIFY(secondFile != firstFile);
    QCOMPARE(readFile(secondFile), readFile(second));
    QCOMPARE(readFile(firstFile), readFile(first));

    // Changed on disk with its size kept: the record of verified digests does not vouch for it.
    QByteArray changed = readFile(second);
    changed[100] = char(changed[100] ^ 0x5a);
    QVERIFY(writeFile(secondFile, changed));
    QVERIFY2(extract(secondBundle, target, {}, nullptr, &error), qPrintable(error));
    QCOMPARE(readFile(secondFile), readFile(second));

    // Unchanged: kept, with progress up to the whole size and no staging left behind.
    qint64 done = 0;
    // Progress is reported for a kept file too; otherwise done would stay 0 and a progress display
    // would stop short.
    QVERIFY2(extract(secondBundle, target, [&](qint64 d, qint64) { done = d; return true; }, nullptr, &error),
        qPrintable(error));
    QCOMPARE(done, qint64(200000));
    QCOMPARE(QDir(m_dir.filePath(QStringLiteral("copies"))).entryList({ QStringLiteral("media.staging*") },
                 QDir::AllEntries | QDir::Hidden),
        QStringList());
}

// A copy whose second file is damaged fails before it moves anything: the folder keeps the files of the
// project opened from it before.
void TestBundleReader::failedCopyLeavesTheOpenProjectsFiles()
{
    const QString target = m_dir.filePath(QStringLiteral("shared/media"));
    QString error;
    QVERIFY2(extract(m_bundle, target, {}, nullptr, &error), qPrintable(error));

    // Another copy: x.wav and clip.mp4 of other bytes (clip.mp4 of the same size), clip.mp4 damaged in
    // the data area.
    const QString otherWav = m_dir.filePath(QStringLiteral("other/x.wav"));
    const QString otherClip = m_dir.filePath(QStringLiteral("other/clip.mp4"));
    QVERIFY(writeFile(otherWav, noise(5000, 3)));
    QVERIFY(writeFile(otherClip, noise(300000, 4)));
    const QString other = m_dir.filePath(QStringLiteral("other.ornik"));
    QVERIFY2(write(other, request({ embedded(otherWav), embedded(otherClip) }), {}, &error), qPrintable(error));
    QByteArray bytes = readFile(other);
    // Two blobs mean a digest table of 2 * 32 = 64 bytes at the end. The byte 74 from the end is
    // thus the tenth from the end of the data area, inside clip.mp4, the last blob and a raw one.
    // x.wav is intact, and that makes the case: a good file must not be moved while another one
    // fails.
    bytes[bytes.size() - 2 * 32 - 10] = char(bytes[bytes.size() - 2 * 32 - 10] ^ 0x01);
    QVERIFY(writeFile(other, bytes));

    QVERIFY(!extract(other, target, {}, nullptr, &error));
    QCOMPARE(error, QStringLiteral("clip.mp4 is corrupt in this project"));
    QCOMPARE(readFile(extractedPath(target, m_wav, QStringLiteral("x.wav"))), readFile(m_wav));
    QCOMPARE(readFile(extractedPath(target, m_clip, QStringLiteral("clip.mp4"))), readFile(m_clip));
}

// The first progress call comes after x.wav is written but before it is committed.
void TestBundleReader::cancelledExtractionLeavesNoFile()
{
    const QString target = m_dir.filePath(QStringLiteral("cancelled"));
    int calls = 0;
    QString error;
    // ++calls < 1 is false at the first call, and false cancels. That calls stays at 1 shows that
    // no further report follows.
    QVERIFY(!extract(
        m_bundle, target, [&](qint64, qint64) { return ++calls < 1; }, nullptr, &error));
    QCOMPARE(error, QStringLiteral("Cancelled"));
    QCOMPARE(calls, 1);
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A symbolic link planted under an entry's name is neither written through nor taken as extracted.
void TestBundleReader::linkAtDestinationIsNotFollowed()
{
    const QString target = m_dir.filePath(QStringLiteral("linked"));
    const QString outside = m_dir.filePath(QStringLiteral("outside.mp4"));
    QVERIFY(writeFile(outside, "keep"));
    // The link has to stand at the exact path that extract uses, digest folder included, and that
    // folder must exist before a link can be made in it.
    const QString planted = extractedPath(target, m_clip, QStringLiteral("clip.mp4"));
    QVERIFY(QDir().mkpath(QFileInfo(planted).path()));
    QVERIFY(QFile::link(outside, planted));

    QString error;
    QVERIFY(!extract(m_bundle, target, {}, nullptr, &error));
    QCOMPARE(error, QStringLiteral("cannot write clip.mp4"));
    QCOMPARE(readFile(outside), QByteArray("keep"));
}

// 40 entries of 256 MiB of zeros, each one 8 KB zstd frame (made by the zstd tool): 10 GiB from a file
// of a few hundred KB. Refused from the blob table, before a byte is unpacked or a folder is made.
void TestBundleReader::zstdBombIsRefusedUnread()
{
    const ChildResult zstd = ChildProcess::run(
        QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("head -c 268435456 /dev/zero | zstd -q -10 -c") }, 60000);
    QVERIFY(zstd.succeeded());
    const QByteArray frame = zstd.standardOutput;
    QVERIFY(frame.size() > 0 && frame.size() < 65536);

    Sections bomb = m_base;
    QJsonArray blobs;
    QJsonArray media;
    bomb.data.clear();
    bomb.digests.clear();
    for (int i = 0; i < 40; ++i) {
        // Each blob passes on its own: the offsets run on without gaps and 268435456 is not over
        // the limit for zstd. Only the sum, 40 * 256 MiB = 10 GiB, set against the size of the
        // file gives it away.
        blobs.append(QJsonObject { { QStringLiteral("offset"), double(i) * double(frame.size()) },
            { QStringLiteral("storedSize"), double(frame.size()) }, { QStringLiteral("size"), 268435456.0 },
            { QStringLiteral("codec"), QStringLiteral("zstd") } });
        media.append(QJsonObject { { QStringLiteral("originalPath"), QStringLiteral("/z/%1.wav").arg(i) },
            { QStringLiteral("role"), QStringLiteral("source") }, { QStringLiteral("storage"), QStringLiteral("embedded") },
            { QStringLiteral("fileName"), QStringLiteral("%1.wav").arg(i) }, { QStringLiteral("blob"), i } });
        bomb.data += frame;
        // Each blob needs its 32 bytes in the table for the file size to add up. What they hold
        // does not matter, since the refusal comes before digests are compared.
        bomb.digests += QByteArray(32, '\0');
    }
    bomb.manifest.insert(QStringLiteral("blobs"), blobs);
    bomb.manifest.insert(QStringLiteral("media"), media);
    const QString path = bundleOf(bomb.bytes());

    QElapsedTimer clock;
    clock.start();
    const QString message = QStringLiteral("project media are far larger than the file that holds them");
    QString error;
    QVERIFY(!readManifest(path, &error));
    QCOMPARE(error, message);
    const QString target = m_dir.filePath(QStringLiteral("bomb/media"));
    QVERIFY(!extract(path, target, {}, nullptr, &error));
    QCOMPARE(error, message);
    QVERIFY(!QFileInfo::exists(target));
    // The clock spans both calls. Unpacking 10 GiB would hardly fit into two seconds, so a late
    // refusal shows here.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(TestBundleReader)
#include "tst_bundlereader.moc"
