/*
 * Drives `install`, `readManifest` and `currentPlatform` end to end with package files that
 * `TestPackageWriter` builds in memory and the tests then write to disk. Slots ending in `_data`
 * supply rows of package bytes or metadata values with the expected error text, where an empty
 * text means success, and the slot of the same name runs once per row. Results are judged from
 * outside: by comparing the installed folder as a whole tree, by the exact error string, and by
 * what was left in `PackageInfo`. Each run gets its own temporary folder, so nothing carries over
 * between rows. Tests of a failed update first install an older package, then check that the newer
 * one did not disturb it.
 */
#include "addons/PackageInstaller.h"

#include "TestMedia.h"
#include "addons/TestPackageWriter.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <thread>

using namespace ornik::addon;

namespace {

using Tree = TestPackageWriter::FileTree;

Tree readTree(const QString& root)
{
    return TestPackageWriter::readTree(root);
}

// Takes the array by value, so calling `data()` on it detaches the copy and the caller's package
// stays as it was. The four bytes from `offset` must lie inside the array. In the package header,
// offset 8 holds the format version and offset 12 the metadata length.
QByteArray withLe32(QByteArray bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

// Two files of 16 and 100 bytes, so the payload is 116 bytes and the second file starts at offset
// 16. Several tests depend on this order: a/b.png is entry 0 and fonts/x.ttf is entry 1.
TestPackageWriter smallPackage()
{
    TestPackageWriter writer;
    writer.add(QStringLiteral("a/b.png"), QByteArray("not really a png"));
    writer.add(QStringLiteral("fonts/x.ttf"), QByteArray(100, 'x'));
    return writer;
}

// A smallPackage whose metadata has `key` set to `value` (or removed when `value` is undefined).
QByteArray withMetadata(const QString& key, const QJsonValue& value)
{
    // The key is changed before `build()`, so the package is sealed over the altered metadata and
    // a refusal comes from the metadata value, not from a stale digest.
    TestPackageWriter writer = smallPackage();
    if (value.isUndefined())
        writer.metadata.remove(key);
    else
        writer.metadata.insert(key, value);
    return writer.build();
}

// A package over a payload of 25 bytes whose file table is given entry by entry.
QByteArray tablePackage(const QList<std::pair<double, double>>& offsetsAndSizes, qint64 payloadBytes = 25)
{
    const QByteArray payload = TestPackageWriter::randomBytes(payloadBytes, 7);
    TestPackageWriter writer;
    QJsonArray files;
    const char* names[] = { "a.bin", "b.bin", "c.bin" };
    for (int i = 0; i < offsetsAndSizes.size(); ++i) {
        const auto [offset, size] = offsetsAndSizes.at(i);
        // Clamping to 0..1e6 comes before the cast, since converting a double such as 1e300 to an
        // integer type is undefined. It affects the hashed slice alone: the table still carries
        // the raw number. `mid` returns an empty array when the start lies past the end.
        const QByteArray slice = payload.mid(qsizetype(qBound(0.0, offset, 1e6)), qsizetype(qBound(0.0, size, 1e6)));
        files.append(QJsonObject { { QStringLiteral("path"), QLatin1String(names[i]) },
            { QStringLiteral("offset"), offset }, { QStringLiteral("size"), size },
            { QStringLiteral("sha256"), QString::fromLatin1(TestPackageWriter::sha256(slice).toHex()) } });
    }
    // Setting "files" by hand replaces the table the writer would otherwise make from its entries,
    // of which there are none here. The body is also assembled by hand, so the declared payload
    // size is the real one whatever the table claims.
    writer.metadata.insert(QStringLiteral("files"), files);
    return TestPackageWriter::seal(
        TestPackageWriter::body(writer.metadataJson(), TestPackageWriter::compress(payload), quint64(payload.size())));
}

// With an expected text of "zstd error: …" the fixed part is 12 characters long, so the actual
// text must start with those and have at least 13. An error that stops after the colon and blank
// does not match.
bool matchesError(const QString& actual, const QString& expected)
{
    // A trailing "…" stands for a text of the JSON parser or of zstd.
    if (expected.endsWith(QChar(0x2026)))
        return actual.startsWith(expected.chopped(1)) && actual.size() > expected.size() - 1;
    return actual == expected;
}

} // namespace

class TestPackageInstaller : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, and for data-driven ones before each row.
    void init();

    void roundTrip();
    void refusals_data();
    void refusals();
    void pathRule_data();
    void pathRule();
    void fileTable_data();
    void fileTable();
    void platform_data();
    void platform();
    void failuresKeepEarlierInstall_data();
    void failuresKeepEarlierInstall();
    void changeWhileUnpackingIsCaught();
    void reinstallReplacesEverything();
    void readManifestIsUnverified();
    void outsideTools();
    void concurrentInstalls();

private:
    // The default name is the same on each call, so a later package overwrites an earlier one.
    // Pass another name when both files have to exist at once.
    QString writePackage(const QByteArray& bytes, const QString& name = QStringLiteral("p.ornikpkg"));
    // Nothing here creates the parent folder "addons", so a first install has to create it too.
    QString dest() const { return m_dir->filePath(QStringLiteral("addons/test.pack")); }
    void verifyNoLeftovers();

    // Replacing the pointer in `init()` destroys the previous object, which deletes its folder
    // with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPackageInstaller::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestPackageInstaller::writePackage(const QByteArray& bytes, const QString& name)
{
    const QString path = m_dir->filePath(name);
    // `QVERIFY` expands to a plain `return`, which does not compile in a function returning a
    // `QString`. A failed write therefore just warns, and the test fails later when the package is
    // opened or compared.
    if (!TestPackageWriter::writeFile(path, bytes))
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

void TestPackageInstaller::verifyNoLeftovers()
{
    // Both names are siblings of `dest()`, not children, so comparing the installed tree would not
    // show them. A failing check returns from this helper alone; the calling test is marked failed
    // but runs on.
    QVERIFY(!QFileInfo::exists(dest() + QStringLiteral(".partial")));
    QVERIFY(!QFileInfo::exists(dest() + QStringLiteral(".previous")));
}

void TestPackageInstaller::roundTrip()
{
    TestPackageWriter writer;
    writer.metadata.insert(QStringLiteral("description"), QStringLiteral("Three files"));
    writer.metadata.insert(QStringLiteral("details"), QStringLiteral("Details"));
    writer.metadata.insert(QStringLiteral("author"), QStringLiteral("Ornik makers"));
    writer.metadata.insert(QStringLiteral("license"), QStringLiteral("CC0"));
    writer.metadata.insert(QStringLiteral("minAppVersion"), QStringLiteral("9.9"));
    writer.metadata.insert(QStringLiteral("platform"), QStringLiteral("linux-x64"));
    writer.metadata.insert(QStringLiteral("installedSize"), 3145744.0);
    writer.metadata.insert(QStringLiteral("extra"), QJsonObject { { QStringLiteral("kept"), true } });
    // The explicit length of 17 keeps the array from being cut by string rules and takes in the
    // literal's terminating zero, so the file holds binary data with a zero byte at its end.
    writer.add(QStringLiteral("a/b.png"), QByteArray("\x89PNG\r\n\x1a\n picture", 17));
    writer.add(QStringLiteral("a/empty.txt"), QByteArray());
    writer.add(QStringLiteral("fonts/big.bin"), TestPackageWriter::randomBytes(3 * 1024 * 1024, 1));
    writer.add(QStringLiteral("z-empty"), QByteArray());
    // The decoder has to carry on with the next frame when the first one ends, and big.bin
    // continues across that border.
    writer.frameBytes = 2 * 1024 * 1024; // two frames
    const QString path = writePackage(writer.build());
    const qint64 total = writer.payload().size();

    QList<std::pair<qint64, qint64>> calls;
    PackageInfo info;
    QString error;
    const bool ok = install(
        path, dest(),
        [&](qint64 done, qint64 all) {
            calls.append({ done, all });
            return true;
        },
        &info, &error);
    QVERIFY2(ok, qPrintable(error));
    // Compares paths and contents of the whole folder, so a missing file, an extra one or a lost
    // empty file all fail here.
    QCOMPARE(readTree(dest()), writer.installedTree());
    verifyNoLeftovers();

    // Progress has a contract: the total is the unpacked payload size in each call, the done count
    // never falls though it may repeat, and the last call reports completion.
    QVERIFY(calls.size() >= 3); // more than 3 MiB of incompressible input in 1 MiB chunks
    for (int i = 0; i < calls.size(); ++i) {
        QCOMPARE(calls[i].second, total);
        if (i > 0)
            QVERIFY(calls[i].first >= calls[i - 1].first);
    }
    QCOMPARE(calls.last().first, total);

    QCOMPARE(info.id, QStringLiteral("test.pack"));
    QCOMPARE(info.version, QStringLiteral("1.0.0"));
    QCOMPARE(info.name, QStringLiteral("Test pack"));
    QCOMPARE(info.description, QStringLiteral("Three files"));
    QCOMPARE(info.details, QStringLiteral("Details"));
    QCOMPARE(info.author, QStringLiteral("Ornik makers"));
    QCOMPARE(info.license, QStringLiteral("CC0"));
    QCOMPARE(info.minAppVersion, QStringLiteral("9.9"));
    QCOMPARE(info.platform, QStringLiteral("linux-x64"));
    QCOMPARE(info.installedSize, quint64(3145744));
    QCOMPARE(info.provides.size(), 1);
    QCOMPARE(info.provides[0].kind, QStringLiteral("fonts"));
    QCOMPARE(info.provides[0].root, QStringLiteral("fonts"));
    QCOMPARE(info.provides[0].items, 1);
    QCOMPARE(info.files.size(), 4);
    // Offsets must run on without gaps: 0, 17, 17 and 3145745. The empty a/empty.txt shares offset
    // 17 with big.bin after it, and z-empty starts exactly at the end of the payload.
    quint64 offset = 0;
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(info.files[i].path, writer.entries[i].path);
        QCOMPARE(info.files[i].offset, offset);
        QCOMPARE(info.files[i].size, quint64(writer.entries[i].data.size()));
        QCOMPARE(info.files[i].sha256, TestPackageWriter::sha256(writer.entries[i].data));
        // The parsed hash is 32 raw bytes, while the metadata stores it as 64 hex digits.
        QCOMPARE(info.files[i].sha256.size(), 32);
        offset += info.files[i].size;
    }
    // The complete JSON object is handed on, including keys without a field of their own such as
    // "extra".
    QCOMPARE(info.metadata, QJsonDocument::fromJson(writer.metadataJson()).object());
}

void TestPackageInstaller::refusals_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QString>("expected");

    const QByteArray good = smallPackage().build();
    // The fixed header takes 16 bytes, as the metadata length occupies bytes 12 to 15, so 15 bytes
    // are one too few.
    const QString tooShort = QStringLiteral("file is too short to be a .ornikpkg");
    const QString newer
        = QStringLiteral("package format version %1 is newer than this build understands \u2014 update Ornik");
    const QString implausible = QStringLiteral("implausible metadata length");
    QByteArray badMagic = good;
    // Byte 7 is the last one before the version field, so a comparison that stopped short of the
    // full magic would miss this change.
    badMagic[7] = 'X';

    QTest::newRow("empty") << QByteArray() << tooShort;
    QTest::newRow("15 bytes") << good.left(15) << tooShort;
    QTest::newRow("bad magic") << badMagic << QStringLiteral("not a .ornikpkg (bad magic)");
    // The header patches below are made after sealing, so their digests no longer match. The rows
    // still expect the header's own message, which fixes the order: header checks come before the
    // digest. Version 0 gets the same text as version 2, because any value but 1 tested here is
    // refused alike.
    QTest::newRow("version 0") << withLe32(good, 8, 0) << newer.arg(0);
    QTest::newRow("version 2") << withLe32(good, 8, 2) << newer.arg(2);
    QTest::newRow("L 0") << withLe32(good, 12, 0) << implausible;
    QTest::newRow("L 64 MiB + 1") << withLe32(good, 12, 67108865) << implausible;
    // 67108864 is the largest length that counts as plausible, so this row passes the range check
    // and fails on the next one, as the file does not hold that many bytes. One more, in the row
    // above, is refused outright.
    QTest::newRow("L 64 MiB, short file") << withLe32(good, 12, 67108864) << QStringLiteral("truncated metadata");
    // This is well-formed JSON, but metadata has to be an object, so an array gets the same
    // message as broken text.
    QTest::newRow("JSON array") << TestPackageWriter::seal(
        TestPackageWriter::body("[1, 2]", TestPackageWriter::compress("x"), 1))
                                << QStringLiteral("metadata is not valid JSON: \u2026");
    QTest::newRow("broken JSON") << TestPackageWriter::seal(
        TestPackageWriter::body("{\"id\":", TestPackageWriter::compress("x"), 1))
                                 << QStringLiteral("metadata is not valid JSON: \u2026");
    QTest::newRow("schema 2") << withMetadata(QStringLiteral("schema"), 2)
                              << QStringLiteral("unsupported metadata schema");
    QTest::newRow("no schema") << withMetadata(QStringLiteral("schema"), QJsonValue::Undefined)
                               << QStringLiteral("unsupported metadata schema");
    // An empty string counts as missing, and so does a value of the wrong type, as the number 5
    // for id in the next row shows.
    QTest::newRow("empty version") << withMetadata(QStringLiteral("version"), QString())
                                   << QStringLiteral("metadata is missing id or version");
    QTest::newRow("id not a string") << withMetadata(QStringLiteral("id"), 5)
                                     << QStringLiteral("metadata is missing id or version");
    QTest::newRow("no provides") << withMetadata(QStringLiteral("provides"), QJsonArray())
                                 << QStringLiteral("metadata declares no provides entries");
    QTest::newRow("provides without kind") << withMetadata(
        QStringLiteral("provides"), QJsonArray { QJsonObject { { QStringLiteral("root"), QStringLiteral("fonts") } } })
                                           << QStringLiteral("invalid provides entry");
    QTest::newRow("no files") << withMetadata(QStringLiteral("files"), QJsonArray())
                              << QStringLiteral("metadata lists no files");

    TestPackageWriter shortHash = smallPackage();
    QJsonArray files = shortHash.fileTable();
    QJsonObject second = files[1].toObject();
    // Dropping two of the 64 hex digits leaves 31 bytes, so a hash of the wrong length is reported
    // as missing. `toObject()` returned a copy, hence the changed entry is written back into the
    // array and the array into the metadata.
    second.insert(QStringLiteral("sha256"), second.value(QStringLiteral("sha256")).toString().left(62));
    files[1] = second;
    shortHash.metadata.insert(QStringLiteral("files"), files);
    QTest::newRow("31-byte sha256") << shortHash.build() << QStringLiteral("missing file hash for fonts/x.ttf");
}

// Header and metadata refusals are the same through readManifest and install, and install creates nothing.
void TestPackageInstaller::refusals()
{
    QFETCH(QByteArray, package);
    QFETCH(QString, expected);
    const QString path = writePackage(package);

    QString error;
    QVERIFY(!readManifest(path, &error).has_value());
    QVERIFY2(matchesError(error, expected), qPrintable(error));

    PackageInfo info;
    // A marker value: a refused install must leave the caller's `PackageInfo` as it was, not half
    // filled.
    info.id = QStringLiteral("untouched");
    // Without this, the text from `readManifest` would still be there and could hide an `install`
    // that reports nothing.
    error.clear();
    bool called = false;
    // The callback's assignment is intended: it records the call and returns true, so unpacking
    // would go on if it were ever reached.
    QVERIFY(!install(
        path, dest(), [&](qint64, qint64) { return called = true; }, &info, &error));
    QVERIFY2(matchesError(error, expected), qPrintable(error));
    QCOMPARE(info.id, QStringLiteral("untouched"));
    QVERIFY(!called);
    QVERIFY(!QFileInfo::exists(dest()));
    verifyNoLeftovers();
}

void TestPackageInstaller::pathRule_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("a/b.png") << QStringLiteral("a/b.png") << true;
    QTest::newRow("fonts/x.ttf") << QStringLiteral("fonts/x.ttf") << true;
    // 512 characters is the inclusive limit, with 513 refused below. These rows go through
    // `readManifest` alone, since common file systems could not create a single name this long.
    QTest::newRow("512 characters") << QString(512, QLatin1Char('p')) << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("/a") << QStringLiteral("/a") << false;
    QTest::newRow("./a") << QStringLiteral("./a") << false;
    QTest::newRow("a/./b") << QStringLiteral("a/./b") << false;
    QTest::newRow("a/../b") << QStringLiteral("a/../b") << false;
    QTest::newRow("..") << QStringLiteral("..") << false;
    QTest::newRow("a//b") << QStringLiteral("a//b") << false;
    QTest::newRow("a/") << QStringLiteral("a/") << false;
    // Colon and backslash are refused on each platform, also where they are ordinary file name
    // characters, because on Windows they mark a drive and separate folders.
    QTest::newRow("c:x") << QStringLiteral("c:x") << false;
    QTest::newRow("a\\b") << QStringLiteral("a\\b") << false;
    QTest::newRow("513 characters") << QString(513, QLatin1Char('p')) << false;
}

// One rule for file paths and provides roots.
void TestPackageInstaller::pathRule()
{
    QFETCH(QString, path);
    QFETCH(bool, accepted);

    TestPackageWriter asFile;
    asFile.add(path, QByteArray("data"));
    QString error;
    const std::optional<PackageInfo> file = readManifest(writePackage(asFile.build()), &error);
    QCOMPARE(file.has_value(), accepted);
    if (!accepted)
        QCOMPARE(error, QStringLiteral("unsafe file path in metadata: %1").arg(path));

    // The first entry is valid and the path under test sits in the second, so a check that looked
    // at the first root alone would pass wrongly. The accepted rows also show that a root need not
    // match a listed file.
    TestPackageWriter asRoot = smallPackage();
    asRoot.metadata.insert(QStringLiteral("provides"),
        QJsonArray { QJsonObject { { QStringLiteral("kind"), QStringLiteral("fonts") },
                         { QStringLiteral("root"), QStringLiteral("fonts") } },
            QJsonObject { { QStringLiteral("kind"), QStringLiteral("stickers") }, { QStringLiteral("root"), path } } });
    error.clear();
    const std::optional<PackageInfo> root = readManifest(writePackage(asRoot.build()), &error);
    QCOMPARE(root.has_value(), accepted);
    if (accepted)
        QCOMPARE(root->provides.value(1).root, path);
    else
        QCOMPARE(error, QStringLiteral("invalid provides entry"));
}

void TestPackageInstaller::fileTable_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QString>("expected");

    const QString gap = QStringLiteral("non-contiguous file table at c.bin");
    QTest::newRow("0 10 20, U 25") << tablePackage({ { 0, 10 }, { 10, 10 }, { 20, 5 } }) << QString();
    // The entries add up to 25 while the payload has 26 bytes. One unlisted byte at the end is
    // enough for refusal.
    QTest::newRow("U 26") << tablePackage({ { 0, 10 }, { 10, 10 }, { 20, 5 } }, 26)
                          << QStringLiteral("file table does not account for the whole payload");
    // Here the last entry still ends at 25, but byte 20 belongs to no file. The rows after it
    // break the same entry with numbers that are no valid offset or size, so each names c.bin.
    QTest::newRow("0 10 21") << tablePackage({ { 0, 10 }, { 10, 10 }, { 21, 4 } }) << gap;
    QTest::newRow("offset -1") << tablePackage({ { 0, 10 }, { 10, 10 }, { -1, 5 } }) << gap;
    QTest::newRow("offset 2.5") << tablePackage({ { 0, 10 }, { 10, 10 }, { 2.5, 5 } }) << gap;
    QTest::newRow("offset 1e300") << tablePackage({ { 0, 10 }, { 10, 10 }, { 1e300, 5 } }) << gap;
    QTest::newRow("size -1") << tablePackage({ { 0, 10 }, { 10, 10 }, { 20, -1 } }) << gap;
    QTest::newRow("size 2.5") << tablePackage({ { 0, 10 }, { 10, 10 }, { 20, 2.5 } }) << gap;
    QTest::newRow("size 1e300") << tablePackage({ { 0, 10 }, { 10, 10 }, { 20, 1e300 } }) << gap;
    // By plain arithmetic this table is contiguous, as 10 + 9007199254740992 = 9007199254741002.
    // It is refused at b.bin because the running offset leaves the range up to 2^53 in which a
    // double represents each integer exactly.
    QTest::newRow("running offset past 2^53")
        << tablePackage({ { 0, 10 }, { 10, 9007199254740992.0 }, { 9007199254741002.0, 5 } })
        << QStringLiteral("non-contiguous file table at b.bin");
}

void TestPackageInstaller::fileTable()
{
    QFETCH(QByteArray, package);
    QFETCH(QString, expected);

    PackageInfo info;
    QString error;
    // An empty function is a valid progress argument and means nobody is listening.
    const bool ok = install(writePackage(package), dest(), {}, &info, &error);
    QCOMPARE(error, expected);
    QCOMPARE(ok, expected.isEmpty());
    if (ok) {
        // The same length and seed as in `tablePackage` give the same bytes again, so the expected
        // contents need not travel in the row.
        const QByteArray payload = TestPackageWriter::randomBytes(25, 7);
        const Tree tree { { QStringLiteral("a.bin"), payload.left(10) },
            { QStringLiteral("b.bin"), payload.mid(10, 10) }, { QStringLiteral("c.bin"), payload.mid(20) } };
        QCOMPARE(readTree(dest()), tree);
        QCOMPARE(info.files.value(2).offset, quint64(20));
    }
    verifyNoLeftovers();
}

void TestPackageInstaller::platform_data()
{
    QTest::addColumn<QJsonValue>("platform");
    QTest::addColumn<QString>("expected");

    // A missing or empty platform means the package fits anywhere. Otherwise blanks around the
    // name and its letter case are ignored.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QString();
    QTest::newRow("empty") << QJsonValue(QString()) << QString();
    QTest::newRow("Linux-X64 with blanks") << QJsonValue(QStringLiteral(" Linux-X64 ")) << QString();
    QTest::newRow("linux-arm64") << QJsonValue(QStringLiteral("linux-arm64"))
                                 << QStringLiteral("test.pack is built for linux-arm64, but this is linux-x64");
}

void TestPackageInstaller::platform()
{
#if !defined(Q_PROCESSOR_X86_64)
    QSKIP("the expected texts are those of an x86-64 build");
#endif
    QFETCH(QJsonValue, platform);
    QFETCH(QString, expected);
    QCOMPARE(currentPlatform(), QStringLiteral("linux-x64"));

    // The same file goes to both functions: reading the manifest succeeds for a foreign platform,
    // so its details can still be shown, and the refusal comes from `install`.
    const QString path = writePackage(withMetadata(QStringLiteral("platform"), platform));
    QString error;
    const std::optional<PackageInfo> manifest = readManifest(path, &error);
    QVERIFY(manifest.has_value()); // the platform is not readManifest's business
    PackageInfo info;
    QCOMPARE(install(path, dest(), {}, &info, &error), expected.isEmpty());
    QCOMPARE(error, expected);
    if (expected.isEmpty())
        QCOMPARE(info.platform, platform.toString().trimmed().toLower());
}

void TestPackageInstaller::failuresKeepEarlierInstall_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("progressCalls"); // -1: any number

    // Built in a lambda so that the writer can be const afterwards. The 1.5 MiB of random data
    // barely compresses, so unpacking takes more than one 1 MiB input chunk and a failure can
    // strike halfway.
    const TestPackageWriter writer = [] {
        TestPackageWriter w = smallPackage();
        w.metadata.insert(QStringLiteral("version"), QStringLiteral("2.0.0"));
        w.add(QStringLiteral("fonts/big.bin"), TestPackageWriter::randomBytes(1536 * 1024, 3));
        return w;
    }();
    const QByteArray good = writer.build();
    const QByteArray metadata = writer.metadataJson();
    const QByteArray payload = writer.payload();
    const QByteArray compressed = TestPackageWriter::compress(payload);
    // Seals a deliberately inconsistent body with a matching digest and signature. Such a package
    // passes verification, and the fault has to be found while unpacking.
    const auto sealed = [&](const QByteArray& packed, const QByteArray& json) {
        return TestPackageWriter::seal(TestPackageWriter::body(json, packed, quint64(payload.size())));
    };
    const QString badSignature = QStringLiteral("package signature is not valid for this build of Ornik");

    QByteArray renamed = good;
    const qsizetype at = renamed.indexOf("Test pack");
    QVERIFY(at > 0);
    // Turns "Test pack" into "Test pick". The length stays the same and the JSON stays valid, so
    // nothing before the digest check can notice.
    renamed[at + 6] = 'i';
    TestPackageWriter otherKey = writer;
    otherKey.signingKeyPem = TestPackageWriter::generateKeyPem();
    QByteArray zeroSignature = good;
    // The signature is the last 64 bytes, with the 32-byte digest in front of it. The digest still
    // matches, so the check gets as far as the signature.
    zeroSignature.replace(zeroSignature.size() - 64, 64, QByteArray(64, '\0'));
    QJsonObject wrongHash = QJsonDocument::fromJson(metadata).object();
    QJsonArray files = wrongHash.value(QStringLiteral("files")).toArray();
    QJsonObject first = files[0].toObject();
    first.insert(QStringLiteral("sha256"), QString::fromLatin1(TestPackageWriter::sha256("other").toHex()));
    files[0] = first;
    wrongHash.insert(QStringLiteral("files"), files);
    QByteArray corrupt = compressed;
    // A standard zstd frame starts with byte 0x28, which becomes 0x72 here, so the decoder does
    // not recognise the stream.
    corrupt[0] = char(corrupt[0] ^ 0x5a); // frame magic

    // A progress count of 0 means refusal before any unpacking; -1 marks faults found during it,
    // where the number of calls depends on chunking. The extra byte here also shifts the trailer,
    // yet the size message is the one expected, so the length is checked before the digest.
    QTest::newRow("byte appended") << good + QByteArray("!")
                                   << QStringLiteral("package is truncated or has trailing garbage") << false << 0;
    QTest::newRow("name changed after signing")
        << renamed << QStringLiteral("package contents do not match its digest") << false << 0;
    QTest::newRow("another key") << otherKey.build() << badSignature << false << 0;
    QTest::newRow("zeroed signature") << zeroSignature << badSignature << false << 0;
    QTest::newRow("wrong file hash") << sealed(compressed, QJsonDocument(wrongHash).toJson(QJsonDocument::Compact))
                                     << QStringLiteral("checksum mismatch for a/b.png") << false << -1;
    // The table covers 1572980 bytes and this stream yields 1572984. The next row yields 1572979,
    // so both directions are covered.
    QTest::newRow("payload longer") << sealed(TestPackageWriter::compress(payload + "more"), metadata)
                                    << QStringLiteral("payload is larger than the file table") << false << -1;
    QTest::newRow("payload shorter") << sealed(TestPackageWriter::compress(payload.chopped(1)), metadata)
                                     << QStringLiteral("payload decompressed to the wrong size") << false << -1;
    QTest::newRow("corrupt zstd") << sealed(corrupt, metadata) << QStringLiteral("zstd error: \u2026") << false << -1;
    // The package itself is good. Exactly one call means that the first `false` from the callback
    // stops the work.
    QTest::newRow("cancelled") << good << QStringLiteral("cancelled") << true << 1;
}

// A failed install leaves an earlier one byte-identical and removes its staging folder.
void TestPackageInstaller::failuresKeepEarlierInstall()
{
    QFETCH(QByteArray, package);
    QFETCH(QString, expected);
    QFETCH(bool, cancel);
    QFETCH(int, progressCalls);

    TestPackageWriter earlier;
    earlier.add(QStringLiteral("old/only.txt"), QByteArray("old version"));
    QString error;
    // The older version goes in first and its tree is recorded, so that there is something to lose
    // when the second install fails.
    QVERIFY2(install(writePackage(earlier.build(), QStringLiteral("v1.ornikpkg")), dest(), {}, nullptr, &error),
        qPrintable(error));
    const Tree before = readTree(dest());
    QCOMPARE(before, earlier.installedTree());

    int calls = 0;
    PackageInfo info;
    const bool ok = install(
        writePackage(package), dest(),
        [&](qint64, qint64) {
            ++calls;
            return !cancel;
        },
        &info, &error);
    QVERIFY(!ok);
    QVERIFY2(matchesError(error, expected), qPrintable(error));
    if (progressCalls >= 0)
        QCOMPARE(calls, progressCalls);
    // `info` starts empty here and must stay so, since details of a package that was not installed
    // would mislead the caller.
    QVERIFY(info.id.isEmpty());
    QCOMPARE(readTree(dest()), before);
    verifyNoLeftovers();
}

// Bytes that change between verification and unpacking never move into place. The change sits in a
// skippable zstd frame, so only the second digest can notice it.
void TestPackageInstaller::changeWhileUnpackingIsCaught()
{
    TestPackageWriter writer = smallPackage();
    writer.add(QStringLiteral("fonts/big.bin"), TestPackageWriter::randomBytes(2 * 1024 * 1024, 5));
    QByteArray skippable(8, '\0');
    // A skippable frame is a little-endian magic, a little-endian content length and then the
    // content, 4 + 4 + 16 = 24 bytes here. Decoders pass over the content, so changing it alters
    // neither the unpacked bytes nor the file hashes.
    qToLittleEndian<quint32>(0x184D2A50, skippable.data());
    qToLittleEndian<quint32>(16, skippable.data() + 4);
    skippable.append(QByteArray(16, 's'));
    const QByteArray payload = writer.payload();
    const QByteArray package = TestPackageWriter::seal(TestPackageWriter::body(
        writer.metadataJson(), TestPackageWriter::compress(payload) + skippable, quint64(payload.size())));
    // Skips back over the 96-byte trailer (32 digest, 64 signature) and 8 bytes more, which lands
    // in the middle of the 16 content bytes. The frame's magic and length stay intact.
    const qsizetype skippableAt = package.size() - 96 - 8;

    const QString path = writePackage(package);
    QString error;
    // The control run shows that the package installs when left alone, so the later failure is due
    // to the changed byte and not to the odd frame.
    QVERIFY2(install(path, m_dir->filePath(QStringLiteral("control")), {}, nullptr, &error), qPrintable(error));

    TestPackageWriter earlier;
    earlier.add(QStringLiteral("old.txt"), QByteArray("old"));
    QVERIFY(install(writePackage(earlier.build(), QStringLiteral("v1.ornikpkg")), dest(), {}, nullptr, &error));
    const Tree before = readTree(dest());
    bool changed = false;
    const bool ok = install(
        path, dest(),
        [&](qint64, qint64) {
            if (!changed) {
                QFile file(path);
                // `ReadWrite` keeps the contents, whereas `WriteOnly` alone would truncate the
                // file. `file` goes out of scope before the callback returns, which flushes the
                // byte to disk while the end of the package is still to be read. If a step fails,
                // the next call tries again.
                changed = file.open(QIODevice::ReadWrite) && file.seek(skippableAt) && file.write("S", 1) == 1;
            }
            return true;
        },
        nullptr, &error);
    QVERIFY(changed);
    QVERIFY(!ok);
    QCOMPARE(error, QStringLiteral("package contents do not match its digest"));
    QCOMPARE(readTree(dest()), before);
    verifyNoLeftovers();
}

void TestPackageInstaller::reinstallReplacesEverything()
{
    TestPackageWriter v1;
    // Covers the three cases of an update: shared.ttf changes contents and length, old-only.ttf
    // must vanish, and new.ttf must appear.
    v1.add(QStringLiteral("fonts/shared.ttf"), QByteArray("v1 shared"));
    v1.add(QStringLiteral("fonts/old-only.ttf"), QByteArray("v1 only"));
    TestPackageWriter v2;
    v2.metadata.insert(QStringLiteral("version"), QStringLiteral("2.0.0"));
    v2.add(QStringLiteral("fonts/shared.ttf"), QByteArray("v2 shared, longer"));
    v2.add(QStringLiteral("fonts/new.ttf"), QByteArray("v2 only"));

    QString error;
    QVERIFY2(install(writePackage(v1.build(), QStringLiteral("v1.ornikpkg")), dest(), {}, nullptr, &error),
        qPrintable(error));
    QCOMPARE(readTree(dest()), v1.installedTree());

    // An interrupted earlier attempt left junk in the staging folder.
    const QString staging = dest() + QStringLiteral(".partial");
    QVERIFY(QDir().mkpath(staging + QStringLiteral("/fonts")));
    // If staging were reused without clearing it, junk.ttf would move into place with the new
    // files and the tree comparison below would fail.
    QVERIFY(TestPackageWriter::writeFile(staging + QStringLiteral("/fonts/junk.ttf"), "junk"));

    PackageInfo info;
    QVERIFY2(
        install(writePackage(v2.build(), QStringLiteral("v2.ornikpkg")), dest(), {}, &info, &error), qPrintable(error));
    QCOMPARE(info.version, QStringLiteral("2.0.0"));
    QCOMPARE(readTree(dest()), v2.installedTree());
    verifyNoLeftovers();
}

void TestPackageInstaller::readManifestIsUnverified()
{
    TestPackageWriter writer = smallPackage();
    const QByteArray good = writer.build();
    QByteArray payloadChanged = good;
    // Index size - 97 is the last byte before the 96-byte trailer, so it belongs to the compressed
    // payload. XOR with 1 changes it whatever its value.
    payloadChanged[payloadChanged.size() - 97] = char(payloadChanged[payloadChanged.size() - 97] ^ 1);
    QByteArray zeroSignature = good;
    zeroSignature.replace(zeroSignature.size() - 64, 64, QByteArray(64, '\0'));

    // `readManifest` accepts both packages, so its result says what a package claims and proves
    // nothing about its origin or contents. `install` is what checks digest and signature.
    for (const QByteArray& package : { payloadChanged, zeroSignature }) {
        QString error;
        const std::optional<PackageInfo> info = readManifest(writePackage(package), &error);
        QVERIFY2(info.has_value(), qPrintable(error));
        QCOMPARE(info->id, QStringLiteral("test.pack"));
        QCOMPARE(info->files.size(), 2);
        QCOMPARE(info->metadata, QJsonDocument::fromJson(writer.metadataJson()).object());
    }

    const QString missing = m_dir->filePath(QStringLiteral("missing.ornikpkg"));
    QString error;
    QVERIFY(!readManifest(missing, &error).has_value());
    // Just the prefix is compared, because the rest is the system's reason and varies with
    // platform and language.
    QVERIFY2(error.startsWith(QStringLiteral("cannot open %1: ").arg(missing)), qPrintable(error));
    QVERIFY(!install(missing, dest(), {}, nullptr, &error));
    QVERIFY2(error.startsWith(QStringLiteral("cannot open %1: ").arg(missing)), qPrintable(error));
}

// The signature is plain RFC 8032 Ed25519 as the openssl tool makes it; the payload any zstd stream.
void TestPackageInstaller::outsideTools()
{
    TestPackageWriter writer = smallPackage();
    writer.add(QStringLiteral("fonts/big.bin"), TestPackageWriter::randomBytes(300000, 9));
    const QByteArray payload = writer.payload();

    const QString payloadPath = m_dir->filePath(QStringLiteral("payload.bin"));
    QVERIFY(TestPackageWriter::writeFile(payloadPath, payload));
    bool ok = false;
    // The command line tool picks its own frame settings, such as a content checksum, so this
    // stream need not look like the one the writer makes.
    const QByteArray cliCompressed
        = TestMedia::run(QStringLiteral("zstd"), { QStringLiteral("-q"), QStringLiteral("-c"), payloadPath }, &ok);
    QVERIFY(ok);
    const QByteArray body = TestPackageWriter::body(writer.metadataJson(), cliCompressed, quint64(payload.size()));

    const QByteArray digest = TestPackageWriter::sha256(body);
    const QString digestPath = m_dir->filePath(QStringLiteral("digest.bin"));
    const QString signaturePath = m_dir->filePath(QStringLiteral("signature.bin"));
    QVERIFY(TestPackageWriter::writeFile(digestPath, digest));
    // The signed message is the 32-byte SHA-256 digest, not the package body. `-rawin` hands it
    // over as plain message bytes, which Ed25519 then hashes internally, and the test key is the
    // one `install` accepts.
    TestMedia::run(QStringLiteral("openssl"),
        { QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"), QStringLiteral("-inkey"),
            TestPackageWriter::testKeyPath(), QStringLiteral("-in"), digestPath, QStringLiteral("-out"),
            signaturePath },
        &ok);
    QVERIFY(ok);
    QFile signatureFile(signaturePath);
    QVERIFY(signatureFile.open(QIODevice::ReadOnly));
    const QByteArray signature = signatureFile.readAll();
    QCOMPARE(signature.size(), 64);

    QString error;
    // Joined by hand in place of `seal`, which spells out the file layout: body, 32-byte digest,
    // 64-byte signature.
    QVERIFY2(install(writePackage(body + digest + signature), dest(), {}, nullptr, &error), qPrintable(error));
    QCOMPARE(readTree(dest()), writer.installedTree());
}

// Installs share no state: several may run at once into different folders.
void TestPackageInstaller::concurrentInstalls()
{
    TestPackageWriter writer = smallPackage();
    writer.add(QStringLiteral("fonts/big.bin"), TestPackageWriter::randomBytes(1536 * 1024, 11));
    // All threads read this one file, and none of them finds an "addons" folder, so they also
    // compete to create the shared parent.
    const QString path = writePackage(writer.build());
    constexpr int kThreads = 4;
    bool ok[kThreads] = {};
    QString errors[kThreads];
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // `i` is captured by value because the loop changes it while threads start. Each thread
        // writes its own slot of `ok` and `errors`, so no lock is needed.
        threads.emplace_back([&, i] {
            ok[i] = install(
                path, m_dir->filePath(QStringLiteral("addons/%1").arg(i)), [](qint64, qint64) { return true; }, nullptr,
                &errors[i]);
        });
    }
    // Joining comes before any check: a failing `QVERIFY2` returns at once, and destroying a
    // `std::thread` that is still joinable ends the program. It also makes the results visible to
    // this thread.
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i) {
        QVERIFY2(ok[i], qPrintable(errors[i]));
        QCOMPARE(readTree(m_dir->filePath(QStringLiteral("addons/%1").arg(i))), writer.installedTree());
    }
}

// Runs with a `QCoreApplication`, so no display is needed. The moc file is included below because
// the `Q_OBJECT` class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPackageInstaller)
#include "tst_packageinstaller.moc"
