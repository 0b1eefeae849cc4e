/*
 * Checks the commands that add clips without a library asset: titles, subtitles, shapes, stickers
 * and emoji. A test builds a controller over a few tracks, runs a command and reads the new clip
 * back through the selection, which the command is expected to leave on it. Stickers and emoji
 * come from catalogs that are loaded from folders named in environment variables, so a variable
 * has to be set before its catalog is reloaded. The sticker pack is written once for all tests,
 * while the emoji fonts are chosen by each test that depends on them.
 */
#include "controller/AppController.h"

#include "addons/EmojiCatalog.h"
#include "addons/StickerCatalog.h"
#include "fs/AppFolders.h"
#include "model/Project.h"
#include "model/ShapeCatalog.h"
#include "model/ShapeStyle.h"
#include "model/TextPreset.h"

#include "AddClipsTestSetup.h"
#include "ClipOpsTestSetup.h"
#include "TestFont.h"
#include "addons/CatalogTestFiles.h"
#include "app/AppControllerTestAccess.h"
#include "app/ClipLayoutText.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using namespace ornik;
using namespace addclips;
using namespace clipops;
using Access = AppControllerTestAccess;
using controllertest::clipOf;
using controllertest::primary;

namespace {

// This code point lies above U+FFFF, so it takes two UTF-16 units in a QString. The naming tests
// further down rely on that difference between units and code points.
const QString kGrinning = QString::fromUcs4(U"\U0001F600");

// The selected clip, which every adding command leaves as the new one.
const Clip* selectedClip(AppController& c)
{
    // Returns null when nothing is selected or an index is out of range, so callers verify the
    // pointer first. It points into the project and should not be kept across another edit.
    const Project& project = Access::project(c);
    if (c.selectedTrack() < 0 || c.selectedTrack() >= project.tracks.size())
        return nullptr;
    const Track& track = project.tracks.at(c.selectedTrack());
    return c.selectedClip() >= 0 && c.selectedClip() < track.clips.size() ? &track.clips.at(c.selectedClip()) : nullptr;
}

} // namespace

class TestAppControllerAddGeneratedClips : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    QTemporaryDir stickerDir; // pack "basic": "star" labelled "Star", "dot" without a label
    QTemporaryDir emptyFontDir;
    QTemporaryDir fontDir;    // a test font drawing the grinning face
    ControllerFixture fixture;

    // Tracks from the top, with snapping off, on a 1920 x 1080 canvas.
    std::unique_ptr<AppController> make(const QList<Track>& tracks)
    {
        // No library is passed, as these commands do not take a library row.
        auto controller = fixture.make();
        controller->setSnapEnabled(false);
        build(*controller, tracks);
        Access::project(*controller).width = 1920;
        Access::project(*controller).height = 1080;
        return controller;
    }

    // The clip covers [0, 10 s) on a track that does not take generated clips. A command run over
    // it has to create its own track, and the filler does not delay the new clip.
    static Track filledVideoTrack() { return trackOf(TrackType::Video, {clipOf("F", 0, 10 * kSecond)}); }

    // The variable must be set before the reload, which would otherwise run with the previous
    // folder. It stays set for the rest of the program, so a test that depends on the fonts has to
    // call this itself and not count on the order of tests.
    void useEmojiFonts(const QTemporaryDir& dir)
    {
        qputenv("ORNIK_EMOJI_FONT_DIR", dir.path().toLocal8Bit());
        reloadEmojiCatalog({});
    }

private slots:
    // Qt Test runs this once before the first test function, so the pack and the font exist for
    // all of them.
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_addclips_generated"));
        const QString pack = QDir(stickerDir.path()).filePath("pack");
        QVERIFY(test::writeFile(QDir(pack).filePath("star.png"), "png"));
        QVERIFY(test::writeFile(QDir(pack).filePath("dot.png"), "png"));
        // The second sticker has an empty label on purpose: it makes the clip fall back to the
        // sticker's id as its name.
        QVERIFY(test::writeJson(
            pack, "pack.json",
            {{"id", "basic"},
             {"stickers", QJsonArray{QJsonObject{{"id", "star"}, {"label", "Star"}, {"file", "star.png"}},
                                     QJsonObject{{"id", "dot"}, {"label", ""}, {"file", "dot.png"}}}}}));
        qputenv("ORNIK_STICKERS_DIR", stickerDir.path().toLocal8Bit());
        reloadStickerCatalog({});
        QString error;
        // The font is made with the grinning face as its only requested character, so the emoji
        // tests have to use that one.
        QVERIFY2(TestFont::make(QDir(fontDir.path()).filePath("emoji.ttf"), "Ornik Test Emoji", {U'\U0001F600'}, &error),
                 qPrintable(error));
    }

    void emojiWithoutFontSetsTheMessageOnly()
    {
        // Removed so that the outcome does not depend on what is already in the app's emoji
        // folder. A folder that does not exist counts as a successful removal.
        QVERIFY(QDir(fs::appFolderPath(fs::AppFolder::Emoji)).removeRecursively());
        useEmojiFonts(emptyFontDir);
        auto controller = make({filledVideoTrack()});
        AppController& c = *controller;
        const EditProbe probe(c);
        c.addEmojiClip(kGrinning, "grinning", -1);
        probe.expectNothing();
        // The message is the only trace of the refused command; the probe has already confirmed
        // that the project did not change.
        QCOMPARE(c.lastMessage(), QString("Install the emoji sticker pack to add emoji"));
    }

    void generatedClips_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("name");      // "" for a second argument: the emoji's own name
        QTest::addColumn<int>("type");
        QTest::addColumn<TimeUs>("durationUs");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("placed");
        QTest::addColumn<QString>("undoText");

        // The title box takes the full width and 30 % of the height: 0.3 * 1080 = 324. It is
        // centred vertically, at (1080 - 324) / 2 = 378.
        const QString text = "0:0 | 0:378 | 0:1920 | 0:324";
        // A quarter of the canvas height, 1080 / 4 = 270, for both sides.
        const QString square = "0:0 | 0:0 | 0:270 | 0:270";
        // The spaces around the title are dropped from the clip's text as well as from its name.
        QTest::newRow("text") << "text" << "  Hello " << "" << int(ClipType::Text) << 5 * kSecond << "Hello" << text
                              << "text:*|video:F" << "Text clip added";
        // Subtitles last 30 s where the other clips last 5 s. The box starts at 0.78 * 1080 =
        // 842.4 and is 0.18 * 1080 = 194.4 high, which leaves 43.2 below it.
        QTest::newRow("subtitle") << "subtitle" << "" << "" << int(ClipType::Subtitle) << 30 * kSecond << "Subtitles"
                                  << "0:0 | 0:842.4 | 0:1920 | 0:194.4" << "subtitle:*|video:F"
                                  << "Subtitle clip added";
        // Shapes are 324 high, and the width follows from the aspect: 324 * 2.2 = 712.8.
        QTest::newRow("catalog shape, aspect 2.2") << "shapeAt" << "banner" << "" << int(ClipType::Shape) << 5 * kSecond
                                                   << "Banner" << "0:0 | 0:0 | 0:712.8 | 0:324" << "shape:*|video:F"
                                                   << "Shape added";
        QTest::newRow("shape by kind") << "shape" << "circle" << "" << int(ClipType::Shape) << 5 * kSecond << "Circle"
                                       << "0:0 | 0:0 | 0:324 | 0:324" << "shape:*|video:F" << "Shape added";
        // An unknown id still adds a clip. Its width is 324 * 1.6 = 518.4, and its name is the
        // lower-case "rectangle", unlike the capitalised names of the catalog shapes.
        QTest::newRow("unknown shape: a rectangle, aspect 1.6")
            << "shapeAt" << "blob" << "" << int(ClipType::Shape) << 5 * kSecond << "rectangle"
            << "0:0 | 0:0 | 0:518.4 | 0:324" << "shape:*|video:F" << "Shape added";
        // Stickers and emoji are image clips, and they go on a shape track.
        QTest::newRow("sticker") << "sticker" << "basic/star" << "" << int(ClipType::Image) << 5 * kSecond << "Star"
                                 << square << "shape:*|video:F" << "Sticker added";
        QTest::newRow("sticker without label: named by its id")
            << "sticker" << "basic/dot" << "" << int(ClipType::Image) << 5 * kSecond << "basic/dot" << square
            << "shape:*|video:F" << "Sticker added";
        QTest::newRow("emoji") << "emoji" << kGrinning << "grinning" << int(ClipType::Image) << 5 * kSecond
                               << "grinning" << square << "shape:*|video:F" << "Emoji added";
        QTest::newRow("emoji without name") << "emoji" << kGrinning << "" << int(ClipType::Image) << 5 * kSecond
                                            << kGrinning << square << "shape:*|video:F" << "Emoji added";
    }

    void generatedClips()
    {
        QFETCH(QString, command);
        QFETCH(QString, argument);
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(TimeUs, durationUs);
        QFETCH(QString, expectedName);
        QFETCH(QString, layout);
        QFETCH(QString, placed);
        QFETCH(QString, undoText);
        useEmojiFonts(fontDir);
        auto controller = make({filledVideoTrack()});
        AppController& c = *controller;
        // The commands below pass -1 as the time, which means the playhead here, so the clip is
        // expected at 4 s. Adding a library row at a negative time gives 0 instead.
        c.setPlayheadSeconds(4);
        const EditProbe probe(c);
        // The spy has to exist before the command runs, since it records only signals sent after
        // it was connected.
        QSignalSpy inlineEdits(&c, &AppController::inlineTextEditRequested);

        if (command == "text")
            c.addTextClip(argument, -1);
        else if (command == "subtitle")
            c.addSubtitleClip(-1);
        else if (command == "shapeAt")
            c.addShapeClipAt(argument, -1, -1);
        else if (command == "shape")
            c.addShapeClip(argument, -1);
        else if (command == "sticker")
            c.addStickerClip(argument, -1);
        else
            c.addEmojiClip(argument, name, -1);

        const Clip* clip = selectedClip(c);
        QVERIFY(clip);
        QCOMPARE(placement(c, clip->id), placed);
        // The selection must hold the new clip and nothing else.
        QCOMPARE(Access::selectionPairs(c), (QList<ClipRef>{{c.selectedTrack(), c.selectedClip()}}));
        QCOMPARE(clip->id.size(), 36);
        QVERIFY(!QUuid::fromString(clip->id).isNull());
        QCOMPARE(int(clip->type), type);
        QCOMPARE(clip->timelineStartUs, 4 * kSecond);
        QCOMPARE(clip->timelineDurationUs, durationUs);
        QCOMPARE(clip->srcInUs, TimeUs(0));
        QCOMPARE(clip->srcOutUs, durationUs);
        QCOMPARE(clip->name, expectedName);
        QCOMPARE(layoutText(*clip), layout);
        QCOMPARE(clip->textContent, command == "text" ? expectedName : QString());
        // Text that is not blank opens no inline editor, and neither do the other kinds of clip.
        QCOMPARE(inlineEdits.count(), 0);
        QCOMPARE(clip->textStyle,
                 command == "subtitle" ? *textStyleForPresetId(QStringLiteral("subtitle")) : TextStyle());
        // An unknown id gets the plain default style of the rectangle, not the catalog rectangle's colours.
        const ShapeCatalogEntry* entry = command.startsWith("shape") ? shapeCatalogEntry(argument) : nullptr;
        QCOMPARE(clip->shapeStyle, entry ? entry->style : ShapeStyle());
        // Clips that are not shapes keep the default shape style, whose kind is the rectangle.
        QCOMPARE(clip->shapeStyle.kind, command.startsWith("shape") ? shapeKindFromString(argument) : ShapeKind::Rectangle);
        QString picture;
        if (command == "sticker")
            picture = QDir(stickerDir.path()).filePath(QStringLiteral("pack/%1.png").arg(argument.section('/', 1)));
        else if (command == "emoji")
            picture = emojiImagePath(kGrinning);
        // The one picture serves as source, thumbnail and filmstrip. For text, subtitles and
        // shapes all three paths stay empty.
        QCOMPARE(clip->path, picture);
        QCOMPARE(clip->thumbnailPath, picture);
        QCOMPARE(clip->filmstripPath, picture);
        QCOMPARE(clip->emoji, command == "emoji" ? kGrinning : QString());
        QCOMPARE(c.lastMessage(), QString());
        probe.expectOneStep(undoText);
    }

    void blankTitleOpensInlineEditing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("atSeconds");
        QTest::addColumn<bool>("occupied"); // the text track holds a clip on [0, 5 s)
        QTest::addColumn<TimeUs>("startUs");
        QTest::addColumn<TimeUs>("playheadUs");
        QTest::addColumn<bool>("editRequested");

        // The playhead is at 2 s, and -1 asks for that time. The clip on [0, 5 s) pushes the title
        // to 5 s, so the playhead is now before it and has to follow for the title to be visible
        // while it is edited.
        QTest::newRow("blank, pushed past the playhead: playhead to the start")
            << " \t " << -1.0 << true << 5 * kSecond << 5 * kSecond << true;
        QTest::newRow("blank, later than the playhead") << "" << 8.0 << false << 8 * kSecond << 8 * kSecond << true;
        // The title covers [1, 6) s, which contains the playhead at 2 s, so there is no need to
        // move it.
        QTest::newRow("blank, playhead inside: stays") << "  " << 1.0 << false << 1 * kSecond << 2 * kSecond << true;
        // Pushed to 5 s in the same way as the first row, but without editing there is no reason
        // to move the playhead.
        QTest::newRow("titled: neither") << "Hello" << -1.0 << true << 5 * kSecond << 2 * kSecond << false;
    }

    void blankTitleOpensInlineEditing()
    {
        QFETCH(QString, text);
        QFETCH(double, atSeconds);
        QFETCH(bool, occupied);
        QFETCH(TimeUs, startUs);
        QFETCH(TimeUs, playheadUs);
        QFETCH(bool, editRequested);
        QList<Clip> titles;
        if (occupied)
            titles << clipOf("T", 0, 5 * kSecond, ClipType::Text);
        // The text track is at the top and already exists, so the title lands on track 0 in all
        // rows.
        auto controller = make({trackOf(TrackType::Text, titles), filledVideoTrack()});
        AppController& c = *controller;
        c.setPlayheadSeconds(2);
        QSignalSpy inlineEdits(&c, &AppController::inlineTextEditRequested);

        c.addTextClip(text, atSeconds);

        const Clip* clip = selectedClip(c);
        QVERIFY(clip);
        QCOMPARE(clip->timelineStartUs, startUs);
        QCOMPARE(Access::playheadUs(c), playheadUs);
        // A blank title is replaced by placeholder text, which also becomes the clip's name.
        const QString content = editRequested ? QStringLiteral("Your text here") : text;
        QCOMPARE(clip->textContent, content);
        QCOMPARE(clip->name, content);
        QCOMPARE(inlineEdits.count(), editRequested ? 1 : 0);
        // The signal carries the track and the clip index. The index is 1 when the title follows
        // the existing clip and 0 when it is alone.
        if (editRequested)
            QCOMPARE(inlineEdits.first(), (QList<QVariant>{0, occupied ? 1 : 0}));
    }

    void longTitlesAreNamedByTheirFirst32CodePoints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"); // 40
        QTest::newRow("40 letters") << letters << letters.left(32);
        // The name has 32 code points but 33 units. Cutting after 32 units would keep only the
        // first half of the emoji and leave an invalid string.
        QTest::newRow("emoji as the 32nd code point stays whole")
            << letters.left(31) + kGrinning + letters.left(8) << letters.left(31) + kGrinning;
        QTest::newRow("emoji as the 33rd code point is left out")
            << letters.left(32) + kGrinning + letters.left(8) << letters.left(32);
        // The emoji counts once, so 31 letters fit after it; counting units would leave room for
        // only 30.
        QTest::newRow("emoji early: 32 code points, 33 units")
            << kGrinning + letters << kGrinning + letters.left(31);
        QTest::newRow("exactly 32") << letters.left(32) << letters.left(32);
    }

    void longTitlesAreNamedByTheirFirst32CodePoints()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        auto controller = make({filledVideoTrack()});
        AppController& c = *controller;
        c.addTextClip(text, -1);
        const Clip* clip = selectedClip(c);
        QVERIFY(clip);
        QCOMPARE(clip->name, name);
        // Only the name is shortened. The clip's text keeps its full length.
        QCOMPARE(clip->textContent, text);
    }

    // A title lasts 5 s. From 3 s it moves to the end of A at 5 s, but the gap up to B is only 1 s
    // long, so it moves on to the end of B at 9 s.
    void overlappingStartsMoveLater()
    {
        auto controller = make({trackOf(TrackType::Text, {clipOf("A", 2 * kSecond, 3 * kSecond, ClipType::Text),
                                                          clipOf("B", 6 * kSecond, 3 * kSecond, ClipType::Text)})});
        AppController& c = *controller;
        c.addTextClip("Title", 3);
        const Clip* clip = selectedClip(c);
        QVERIFY(clip);
        QCOMPARE(clip->timelineStartUs, 9 * kSecond);
    }

    void shapeTrackChoice_data()
    {
        QTest::addColumn<QString>("tracks");
        QTest::addColumn<int>("trackIndex");
        QTest::addColumn<QString>("placed");
        // The given track wins although another shape track comes before it.
        QTest::newRow("given track takes shapes") << "shape,video,shape" << 2 << "shape:|video:|shape:*";
        QTest::newRow("given audio track: the first shape track")
            << "video,shape,audio,shape" << 2 << "video:|shape:*|audio:|shape:";
        // The new shape track goes to the top here, whereas a picture from the library gets its
        // shape track appended at the bottom.
        QTest::newRow("given audio track, no shape track: a new one at the top")
            << "video,audio,audio" << 2 << "shape:*|video:|audio:|audio:";
        // A bad index falls back to the first shape track and is not refused, unlike the index
        // given for a library row.
        QTest::newRow("index out of range") << "video,shape" << 5 << "video:|shape:*";
    }

    void shapeTrackChoice()
    {
        QFETCH(QString, tracks);
        QFETCH(int, trackIndex);
        QFETCH(QString, placed);
        auto controller = make(tracksOfTypes(tracks));
        AppController& c = *controller;
        const EditProbe probe(c);
        c.addShapeClipAt(QStringLiteral("square"), trackIndex, 1);
        const Clip* clip = selectedClip(c);
        QVERIFY(clip);
        QCOMPARE(placement(c, clip->id), placed);
        QCOMPARE(clip->timelineStartUs, kSecond);
        probe.expectOneStep("Shape added");
    }

    // The three ids differ from "basic/star" in case, in the missing pack name, and in being
    // empty. An unknown sticker is ignored without a message, while an emoji without a font sets
    // one.
    void stickersNeedAnExactId()
    {
        auto controller = make({filledVideoTrack()});
        AppController& c = *controller;
        const EditProbe probe(c);
        for (const QString& id : {QStringLiteral("basic/Star"), QStringLiteral("star"), QString()})
            c.addStickerClip(id, -1);
        probe.expectNothing();
        QCOMPARE(c.lastMessage(), QString());
    }
};

// This program has its own main(), so the environment variables set above do not reach the other
// test programs.
QTEST_MAIN(TestAppControllerAddGeneratedClips)
#include "tst_appcontroller_addclips_generated.moc"
