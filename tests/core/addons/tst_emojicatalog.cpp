/*
 * Checks the emoji catalog that is built from a font in the search folders: which font is chosen,
 * which table rows it can show, which pictures are cached on disk, and whether readers stay
 * unharmed by reloads. initTestCase() makes small fonts with known character maps, place() copies
 * them into temporary search folders, and reloadEmojiCatalog() then swaps the process-wide state.
 * Qt Test runs the functions in the order of their declaration, and noFontGivesNothing() has to
 * stay first to see the catalog before any reload.
 */
#include "addons/EmojiCatalog.h"
#include "addons/EmojiTable.h"

#include "TestFont.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace ornik;

namespace {

// The character map of the main test font.
const QList<char32_t> kSupported { 0x1F600, 0x1F3F4, 0x31, 0x20E3, 0x2764 };

QStringList names(const QList<EmojiEntry>& entries)
{
    QStringList result;
    for (const EmojiEntry& entry : entries)
        result.append(entry.name);
    return result;
}

// Worked out on each call, so it follows the test location as soon as initTestCase() has switched
// to it.
QString emojiDir()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("emoji");
}

} // namespace

class TestEmojiCatalog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noFontGivesNothing();
    void fontChoice_data();
    void fontChoice();
    void supportFilter();
    void symbolsOnlyFont();
    void pictures();
    void reloadSwapsAndRemovesTheFont();
    void readersDuringReloads();

private:
    // Copies the prepared font `font` ("main", "alt", "symbols", "a", "b", ...) to `dir`/`name`.
    QString place(const QString& font, const QString& dir, const QString& name) const;

    QTemporaryDir fonts_;
};

void TestEmojiCatalog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Drops a value inherited from the calling shell, so the result does not depend on the
    // machine.
    qunsetenv("ORNIK_EMOJI_FONT_DIR");
    // The test location outlives a run, and old pictures would break the checks that this folder
    // does not exist.
    QDir(emojiDir()).removeRecursively();
    QVERIFY(fonts_.isValid());
    // "main" and "alt" cover the same characters and differ only in family, so a swap shows in the
    // family name alone. "a", "b" and "c" hold a single emoji and serve to tell which file was
    // chosen.
    const QList<std::tuple<QString, QString, QList<char32_t>>> specs {
        { "main", "Ornik Emoji Main", kSupported },
        { "alt", "Ornik Emoji Alt", kSupported },
        { "symbols", "Ornik Emoji Symbols", { 0x2648, 0x267B } },
        { "a", "Ornik Emoji A", { 0x1F600 } },
        { "b", "Ornik Emoji B", { 0x1F600 } },
        { "c", "Ornik Emoji C", { 0x1F600 } },
    };
    for (const auto& [name, family, codePoints] : specs) {
        QString error;
        QVERIFY2(TestFont::make(fonts_.filePath(name + ".ttf"), family, codePoints, &error), qPrintable(error));
    }
}

QString TestEmojiCatalog::place(const QString& font, const QString& dir, const QString& name) const
{
    const QString target = QDir(dir).filePath(name);
    // The name may contain a sub-folder, as in "x/c.ttf", and QFile does not create folders.
    QDir().mkpath(QFileInfo(target).path());
    // The name "text" writes bytes that are no font under any file name, even one ending in .ttf.
    if (font == "text") {
        QFile file(target);
        file.open(QIODevice::WriteOnly);
        file.write("not a font\n");
    } else {
        // QFile::copy does not overwrite, so a name can be used only once in a folder.
        QFile::copy(fonts_.filePath(font + ".ttf"), target);
    }
    return target;
}

void TestEmojiCatalog::noFontGivesNothing()
{
    // First use: the default folders hold no font here.
    QVERIFY(emojiCatalog().isEmpty());
    QVERIFY(emojiGroups().isEmpty());
    QVERIFY(emojiFontFamily().isEmpty());
    QCOMPARE(emojiImagePath(QString::fromUtf8("\xF0\x9F\x98\x80")), QString());
    // A request that cannot be met must not leave an empty cache folder behind.
    QVERIFY(!QFileInfo::exists(emojiDir()));
}

void TestEmojiCatalog::fontChoice_data()
{
    QTest::addColumn<QStringList>("layout"); // "<search folder index>:<relative path>=<font>"
    QTest::addColumn<QString>("family");

    // The hidden ".0.ttf" would sort first but is passed over, and files directly in the folder
    // come before sub-folders. That leaves "a.otf" ahead of "b.ttf".
    QTest::newRow("first file by name") << QStringList { "0:b.ttf=b", "0:a.otf=a", "0:.0.ttf=c", "0:x/c.ttf=c" }
                                        << "Ornik Emoji A";
    // "w" sorts first but has no font, so the search goes on to "x" and stops before "y".
    QTest::newRow("first sub-folder by name") << QStringList { "0:notes.txt=text", "0:y/c.ttf=c", "0:x/b.ttf=b",
        "0:w/readme.txt=text" } << "Ornik Emoji B";
    // A font in a sub-folder of the first search folder beats one lying directly in the second.
    QTest::newRow("earlier search folder wins") << QStringList { "0:sub/c.ttf=c", "1:a.ttf=a" } << "Ornik Emoji C";
    QTest::newRow("missing first folder") << QStringList { "1:b.ttc=b" } << "Ornik Emoji B";
    QTest::newRow("upper-case extension") << QStringList { "0:X.TTF=a" } << "Ornik Emoji A";
    // The file is picked by its name, and when it cannot be loaded the search does not move on to
    // the good font in the second folder.
    QTest::newRow("refused file") << QStringList { "0:x.ttf=text", "1:a.ttf=a" } << "";
    // The bytes behind "a.woff" are a valid font; its extension alone rules it out.
    QTest::newRow("no font") << QStringList { "0:a.woff=a", "0:sub/readme.txt=text" } << "";
}

void TestEmojiCatalog::fontChoice()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, family);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QList<QString> dirs { root.filePath("first"), root.filePath("second") };
    for (const QString& item : layout) {
        // For example, "0:x/c.ttf=c" splits into folder 0, path "x/c.ttf" and font "c".
        const int folder = item.section(':', 0, 0).toInt();
        const QString rest = item.section(':', 1);
        place(rest.section('=', 1), dirs.at(folder), rest.section('=', 0, 0));
    }
    if (!layout.join(' ').contains("0:"))
        QDir(dirs.first()).removeRecursively();

    reloadEmojiCatalog(dirs);
    QCOMPARE(emojiFontFamily(), family);
    if (family.isEmpty()) {
        QVERIFY(emojiCatalog().isEmpty());
        QVERIFY(emojiGroups().isEmpty());
    } else {
        QCOMPARE(names(emojiCatalog()), QStringList({ "grinning face" }));
    }
}

void TestEmojiCatalog::supportFilter()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    place("main", dir.path(), "main.ttf");
    reloadEmojiCatalog({ dir.path() });
    QCOMPARE(emojiFontFamily(), QStringLiteral("Ornik Emoji Main"));
    // The three country flags are a black flag followed by invisible tag characters. Those are not
    // asked of the font, so having 0x1F3F4 is enough for all of them.
    QCOMPARE(names(emojiCatalog()),
        QStringList({ "grinning face", "red heart", "keycap: 1", "black flag", "flag: England", "flag: Scotland",
            "flag: Wales" }));
    QCOMPARE(emojiGroups(), QList<QString>({ "Smileys & Emotion", "Symbols", "Flags" }));

    const EmojiEntry& keycap = emojiCatalog().at(2);
    // The digit 1, a variation selector and the enclosing keycap. The font lacks the selector, and
    // the row is still accepted.
    QCOMPARE(keycap.emoji, QString::fromUtf8("1\xEF\xB8\x8F\xE2\x83\xA3"));
    QCOMPARE(keycap.group, QStringLiteral("Symbols"));
    QCOMPARE(keycap.keywords, QStringLiteral("keycap"));

    // The same rule, stated over the whole table.
    QStringList expected;
    // Works out the expected list independently of the catalog, so a change to the table is
    // covered without editing this loop. Order is compared as well: the catalog must keep that of
    // the table.
    for (const ornik::emoji::EmojiRow& row : ornik::emoji::kTable) {
        bool ok = true;
        for (uint cp : QString::fromUtf8(row.utf8).toUcs4()) {
            // Variation selectors, the zero-width joiner and tag characters only shape a sequence
            // and have no glyph of their own. Each other code point must be in the font, so one
            // missing part rules out the row.
            const bool ignored = cp == 0xFE0E || cp == 0xFE0F || cp == 0x200D || (cp >= 0xE0020 && cp <= 0xE007F);
            ok = ok && (ignored || kSupported.contains(char32_t(cp)));
        }
        if (ok)
            expected.append(QString::fromUtf8(row.name));
    }
    QCOMPARE(names(emojiCatalog()), expected);
}

void TestEmojiCatalog::symbolsOnlyFont()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    place("symbols", dir.path(), "s.ttf");
    reloadEmojiCatalog({ dir.path() });
    // Groups in which the font supports nothing are left out, not listed as empty.
    QCOMPARE(emojiGroups(), QList<QString>({ "Symbols" }));
    QCOMPARE(names(emojiCatalog()), QStringList({ "Aries", "recycling symbol" }));
}

void TestEmojiCatalog::pictures()
{
    // Starts without cached pictures, so the check after the empty request proves that it created
    // nothing.
    QDir(emojiDir()).removeRecursively();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    place("main", dir.path(), "main.ttf");
    reloadEmojiCatalog({ dir.path() });

    QCOMPARE(emojiImagePath(QString()), QString());
    QVERIFY(!QFileInfo::exists(emojiDir()));

    const QString grinning = emojiImagePath(QString::fromUtf8("\xF0\x9F\x98\x80"));
    // The file name is made of the code points in lower-case hex, joined by hyphens: the heart
    // below, 2764 and FE0F, becomes "2764-fe0f.png".
    QCOMPARE(grinning, QDir(emojiDir()).filePath("1f600.png"));
    const QImage image(grinning, "PNG");
    QCOMPARE(image.size(), QSize(160, 160));
    // Transparent corners show that the glyph is drawn on a clear background.
    for (const QPoint corner : { QPoint(0, 0), QPoint(159, 0), QPoint(0, 159), QPoint(159, 159) })
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    // With a side of 160 the centre lies between pixels 79 and 80, so both are checked.
    QCOMPARE(qAlpha(image.pixel(80, 80)), 255);
    QCOMPARE(qAlpha(image.pixel(79, 79)), 255);

    const QString heart = emojiImagePath(QString::fromUtf8("\xE2\x9D\xA4\xEF\xB8\x8F"));
    QCOMPARE(heart, QDir(emojiDir()).filePath("2764-fe0f.png"));
    QVERIFY(QFileInfo::exists(heart));

    // A second request finds the file and does not draw again.
    const QDateTime past = QDateTime::currentDateTime().addDays(-3);
    {
        // Moves the file time three days back; drawing again would set it to the present. The
        // block closes the file before the next request.
        QFile file(grinning);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    QCOMPARE(emojiImagePath(QString::fromUtf8("\xF0\x9F\x98\x80")), grinning);
    // Compared in whole seconds, because file systems differ in how finely they store times.
    QCOMPARE(QFileInfo(grinning).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
}

void TestEmojiCatalog::reloadSwapsAndRemovesTheFont()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString main = place("main", dir.path(), "main.ttf");
    reloadEmojiCatalog({ dir.path() });
    QCOMPARE(emojiFontFamily(), QStringLiteral("Ornik Emoji Main"));
    const QString cached = emojiImagePath(QString::fromUtf8("\xF0\x9F\x98\x80"));
    QVERIFY(!cached.isEmpty());

    QVERIFY(QFile::remove(main));
    place("alt", dir.path(), "alt.ttf");
    reloadEmojiCatalog({ dir.path() });
    QCOMPARE(emojiFontFamily(), QStringLiteral("Ornik Emoji Alt"));
    // The same seven entries as with the main font, since both have the same character map.
    QCOMPARE(emojiCatalog().size(), 7);

    QVERIFY(QFile::remove(dir.filePath("alt.ttf")));
    reloadEmojiCatalog({ dir.path() });
    QVERIFY(emojiFontFamily().isEmpty());
    QVERIFY(emojiCatalog().isEmpty());
    QVERIFY(emojiGroups().isEmpty());
    // Cached pictures outlive the font; new ones cannot be drawn.
    QCOMPARE(emojiImagePath(QString::fromUtf8("\xF0\x9F\x98\x80")), cached);
    // No earlier test asks for this picture, so no cached file can answer for the missing font.
    QCOMPARE(emojiImagePath(QString::fromUtf8("1\xEF\xB8\x8F\xE2\x83\xA3")), QString());
}

// Readers walk the catalog while another thread reloads it between two fonts.
void TestEmojiCatalog::readersDuringReloads()
{
    QTemporaryDir full;
    QTemporaryDir symbols;
    QVERIFY(full.isValid() && symbols.isValid());
    place("main", full.path(), "main.ttf");
    place("symbols", symbols.path(), "s.ttf");
    // Loads a font before the threads start, so that readers never meet an empty catalog and the
    // sizes below are the only valid ones.
    reloadEmojiCatalog({ full.path() });

    std::atomic<bool> stop { false };
    // Threads only count failures, and the main thread compares the total once they have all
    // ended.
    std::atomic<int> bad { 0 };
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            // Keeps lists from earlier loads to check that a reference from emojiCatalog() stays
            // readable and unchanged after later reloads. The limit of 64 bounds the work of each
            // round.
            std::vector<const QList<EmojiEntry>*> kept;
            while (!stop.load()) {
                const QList<EmojiEntry>& entries = emojiCatalog();
                if (kept.size() < 64)
                    kept.push_back(&entries);
                for (const QList<EmojiEntry>* list : kept) {
                    // The main font gives 7 entries and the symbols font 2; any other size would
                    // be a half-built list.
                    if (list->size() != 7 && list->size() != 2)
                        ++bad;
                    for (const EmojiEntry& entry : *list) {
                        if (entry.group.isEmpty() || entry.name.isEmpty())
                            ++bad;
                    }
                }
                // A reload may fall between these calls, so each result is judged alone: 3 groups
                // for the main font, 1 for the symbols font.
                const QList<QString> groups = emojiGroups();
                if (groups.size() != 3 && groups.size() != 1)
                    ++bad;
                if (emojiFontFamily().isEmpty())
                    ++bad;
            }
        });
    }
    std::thread writer([&] {
        // Even rounds load the symbols font and odd ones the main font. The last round is 9, which
        // is why the main family is expected at the end.
        for (int i = 0; i < 10; ++i)
            reloadEmojiCatalog({ i % 2 ? full.path() : symbols.path() });
        stop.store(true);
    });
    // The readers run until the writer sets the flag after its last reload. All threads must be
    // joined before the locals they refer to go away.
    writer.join();
    for (std::thread& reader : readers)
        reader.join();
    QCOMPARE(bad.load(), 0);
    QCOMPARE(emojiFontFamily(), QStringLiteral("Ornik Emoji Main"));
}

// Fonts and images need a GUI application, so the guiless variant would not do here.
QTEST_MAIN(TestEmojiCatalog)
#include "tst_emojicatalog.moc"
