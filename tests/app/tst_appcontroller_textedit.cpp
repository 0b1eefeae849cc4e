/*
 * Tests how a title clip's text is edited through the controller: typed live, committed, cancelled
 * or set in one step. A test takes a controller over a fixed four-track timeline from make(), runs
 * text commands, and compares the clip, the project JSON and the undo stack. Previews write to the
 * project without an undo entry; a commit turns them into one entry and a cancel puts the old text
 * back. The in-place editor is a separate state between beginTextEdit and endTextEdit, so neither
 * commit nor cancel closes it.
 */
#include "controller/AppController.h"
#include "controller/AppControllerTextInternal.h"

#include "model/Project.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace ornik;
using Access = AppControllerTestAccess;
using controllertest::clipOf;
using controllertest::kSecond;
using Command = std::function<void(AppController&)>;

Q_DECLARE_METATYPE(Command)

namespace {

// Nine characters, so the clip's name is the whole text and setting it again changes neither
// field.
const QString kOldText = QStringLiteral("Old words");
// 31 units, then an emoji whose pair would be cut by a 32-unit name.
const QString kEmojiAtTheCut = QString(31, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("tail");

Track trackOf(TrackType type, const Clip& clip)
{
    Track track;
    track.type = type;
    track.clips = {clip};
    return track;
}

// Track 0: video "v" on [0, 5 s); track 1: the title "title" on [0, 2 s) reading kOldText; track 2: the
// subtitle "sub"; track 3: the image "img".
void useTextTimeline(Project& project)
{
    Clip title = clipOf("title", 0, 2 * kSecond, ClipType::Text);
    title.textContent = kOldText;
    title.name = kOldText;
    Clip sub = clipOf("sub", 0, 2 * kSecond, ClipType::Subtitle);
    sub.textContent = kOldText;
    sub.name = kOldText;
    Clip img = clipOf("img", 0, 2 * kSecond, ClipType::Image);
    img.name = QStringLiteral("picture");
    project.tracks = {trackOf(TrackType::Video, clipOf("v", 0, 5 * kSecond)), trackOf(TrackType::Text, title),
                      trackOf(TrackType::Subtitle, sub), trackOf(TrackType::Video, img)};
}

// Refers to the clip inside the live project; call it again after a command rather than keeping
// the reference, since the command may replace the lists.
const Clip& title(AppController& c)
{
    return std::as_const(Access::project(c)).tracks.at(1).clips.at(0);
}

// Ends any open preview and tells whether exactly one entry came of it. The negated form proves
// that nothing was pending.
bool commitPushes(AppController& c)
{
    const int count = Access::undoStack(c).count();
    c.commitPreviewDrag();
    return Access::undoStack(c).count() == count + 1;
}

} // namespace

class TestAppControllerTextEdit : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;

    std::unique_ptr<AppController> make()
    {
        auto c = fixture.make();
        // Written straight into the project and not through a command, so the undo stack starts at
        // 0 entries.
        useTextTimeline(Access::project(*c));
        // 0.5 s lies inside the title's [0, 2 s), so the title belongs to the frame at the
        // playhead.
        c->setPlayheadUs(kSecond / 2);
        return c;
    }

private slots:
    void initTestCase()
    {
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_textedit"));
    }

    void nameIsTheTextsStart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        const QString forty = QStringLiteral("0123456789012345678901234567890123456789");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("shorter than 32") << QStringLiteral("Hello\nworld") << QStringLiteral("Hello\nworld");
        QTest::newRow("40 characters") << forty << forty.left(32);
        // 30 letters and the two units of the emoji make exactly 32, so the pair stays whole in
        // the name.
        QTest::newRow("emoji inside the first 32")
            << QString(30, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("tail")
            << QString(30, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80");
        // The pair would take units 32 and 33. Half a pair is no character, so the name stops at
        // 31 units.
        QTest::newRow("emoji across the cut") << kEmojiAtTheCut << QString(31, QLatin1Char('a'));
    }

    void nameIsTheTextsStart()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(editedTextClipName(text), name);

        // Stored through a command, the name survives the UTF-8 project file.
        auto c = make();
        c->setClipTextContent(1, 0, text);
        QCOMPARE(title(*c).name, name);
        // UTF-8 can't hold half a surrogate pair: a name cut through the emoji would come back
        // from the file changed.
        const QByteArray file = QJsonDocument(Access::project(*c).toJson()).toJson();
        const Project loaded = Project::fromJson(QJsonDocument::fromJson(file).object(), nullptr);
        QCOMPARE(loaded.tracks.at(1).clips.at(0).name, name);
        QCOMPARE(loaded.tracks.at(1).clips.at(0).textContent, text);
    }

    void inPlaceEditHandsTheClipToTheEngine()
    {
        auto c = make();
        c->selectClip(0, 0);
        const auto excluded = [&] { return fixture.composer.lastRenderOptions().excludedClipId; };
        QTRY_COMPARE(excluded(), QString());
        QSignalSpy inline_(c.get(), &AppController::inlineTextEditingChanged);

        c->beginTextEdit(1, 0);
        QCOMPARE(inline_.count(), 1);
        QVERIFY(c->inlineTextEditing());
        QTRY_COMPARE(excluded(), QStringLiteral("title"));
        c->beginTextEdit(1, 0);
        QCOMPARE(inline_.count(), 1);

        // While the editor is open, selection changes leave its clip to it.
        c->selectClip(0, 0);
        c->previewSetClipTextContent(1, 0, QStringLiteral("New"));
        QTRY_COMPARE(excluded(), QStringLiteral("title"));
        QVERIFY(commitPushes(*c));
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Edit text"));
        QVERIFY(c->inlineTextEditing());

        c->endTextEdit();
        QCOMPARE(inline_.count(), 2);
        QVERIFY(!c->inlineTextEditing());
        QTRY_COMPARE(excluded(), QString());
        c->endTextEdit();
        QCOMPARE(inline_.count(), 2);
    }

    void escapeRestoresTheTextFromBeforeTheBegin()
    {
        auto c = make();
        const QJsonObject before = Access::project(*c).toJson();
        c->beginTextEdit(1, 0);
        // Three keystrokes, each stored in text and name, all belong to the one preview that
        // beginTextEdit opened.
        for (const char* typed : {"H", "He", "Hello"})
            c->previewSetClipTextContent(1, 0, QString::fromLatin1(typed));
        QCOMPARE(title(*c).textContent, QStringLiteral("Hello"));
        QCOMPARE(title(*c).name, QStringLiteral("Hello"));
        // The cancel goes back to the state at beginTextEdit and not to the keystroke before, and
        // leaves no undo entry. The editor stays open until it is ended on its own.
        c->cancelPreviewDrag();
        QCOMPARE(Access::project(*c).toJson(), before);
        QCOMPARE(Access::undoStack(*c).count(), 0);
        QVERIFY(c->inlineTextEditing());
    }

    void leavingTheEditorCommitsOneEntry()
    {
        auto c = make();
        const QJsonObject before = Access::project(*c).toJson();
        c->beginTextEdit(1, 0);
        c->previewSetClipTextContent(1, 0, QStringLiteral("  Hel"));
        // The text given here wins over the last preview and is trimmed, so "  Hello  " is stored
        // as "Hello". Begin, preview and commit together make one entry.
        c->commitTextEdit(1, 0, QStringLiteral("  Hello  "));
        QCOMPARE(title(*c).textContent, QStringLiteral("Hello"));
        QCOMPARE(title(*c).name, QStringLiteral("Hello"));
        QCOMPARE(Access::undoStack(*c).count(), 1);
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Edit text"));
        QVERIFY(c->inlineTextEditing());
        c->undo();
        QCOMPARE(Access::project(*c).toJson(), before);
    }

    void inspectorOpensTheDragAtTheFirstChange()
    {
        auto c = make();
        const QJsonObject before = Access::project(*c).toJson();
        QSignalSpy tracks(c.get(), &AppController::tracksChanged);
        // Without beginTextEdit, the first preview that differs opens the drag. The unchanged text
        // opens none, so no signal comes and the commit has nothing to push.
        c->previewSetClipTextContent(1, 0, kOldText);
        QCOMPARE(tracks.count(), 0);
        QVERIFY(!commitPushes(*c));

        // A preview keeps the trailing space, since trimming while typing would swallow the space
        // before the next word. The commit trims.
        c->previewSetClipTextContent(1, 0, QStringLiteral("A "));
        QVERIFY(tracks.count() >= 1);
        QCOMPARE(title(*c).textContent, QStringLiteral("A "));
        c->previewSetClipTextContent(1, 0, QStringLiteral("AB "));
        QCOMPARE(Access::undoStack(*c).count(), 0);
        c->commitTextEdit(1, 0, QStringLiteral("AB "));
        QCOMPARE(Access::undoStack(*c).count(), 1);
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Edit text"));
        QCOMPARE(title(*c).textContent, QStringLiteral("AB"));
        QVERIFY(!c->inlineTextEditing());
        c->undo();
        QCOMPARE(Access::project(*c).toJson(), before);
    }

    void commitOutsideADragPushesOnlyAChange()
    {
        auto c = make();
        QUndoStack& stack = Access::undoStack(*c);
        c->commitTextEdit(1, 0, QStringLiteral(" word "));
        QCOMPARE(title(*c).textContent, QStringLiteral("word"));
        QCOMPARE(title(*c).name, QStringLiteral("word"));
        QCOMPARE(stack.count(), 1);
        QCOMPARE(stack.undoText(), QStringLiteral("Text updated"));
        // The input is compared after trimming: " word " becomes "word", which is already stored.
        c->commitTextEdit(1, 0, QStringLiteral(" word "));
        QCOMPARE(stack.count(), 1);

        // The comparison uses the same cut as the stored name.
        c->commitTextEdit(1, 0, kEmojiAtTheCut);
        QCOMPARE(stack.count(), 2);
        // A plain cut at 32 units would give 31 letters and half the emoji, differ from the stored
        // 31-letter name and push a third entry.
        c->commitTextEdit(1, 0, kEmojiAtTheCut);
        c->previewSetClipTextContent(1, 0, kEmojiAtTheCut);
        QCOMPARE(stack.count(), 2);
        QVERIFY(!commitPushes(*c));
    }

    void setTextPushesEvenWithoutAChange()
    {
        auto c = make();
        // Unlike commitTextEdit, this command pushes an entry even when the text is the one
        // already stored.
        c->setClipTextContent(1, 0, kOldText);
        QCOMPARE(Access::undoStack(*c).count(), 1);
        QCOMPARE(Access::undoStack(*c).undoText(), QStringLiteral("Text updated"));
        c->setClipTextContent(1, 0, QStringLiteral("\t Two\nlines \n"));
        QCOMPARE(title(*c).textContent, QStringLiteral("Two\nlines"));
        QCOMPARE(Access::undoStack(*c).count(), 2);
        c->undo();
        QCOMPARE(title(*c).textContent, kOldText);
    }

    void onlyTextClipsTakeTheCommands_data()
    {
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("clip");
        // The subtitle has textContent too and is still refused, so having the field is not
        // enough.
        QTest::newRow("subtitle clip") << 2 << 0;
        QTest::newRow("image clip") << 3 << 0;
        QTest::newRow("video clip") << 0 << 0;
        // Tracks 0 to 3 exist and track 1 has one clip, so 4 and 1 are the first indices past the
        // end.
        QTest::newRow("track past the end") << 4 << 0;
        QTest::newRow("negative track") << -1 << 0;
        QTest::newRow("clip past the end") << 1 << 1;
        QTest::newRow("negative clip") << 1 << -1;
    }

    void onlyTextClipsTakeTheCommands()
    {
        QFETCH(int, track);
        QFETCH(int, clip);
        auto c = make();
        const QJsonObject before = Access::project(*c).toJson();
        QSignalSpy inline_(c.get(), &AppController::inlineTextEditingChanged);
        // All four commands run in turn on one controller; one that opened an edit or a preview
        // would show in the checks below.
        c->beginTextEdit(track, clip);
        c->previewSetClipTextContent(track, clip, QStringLiteral("typed"));
        c->commitTextEdit(track, clip, QStringLiteral("committed"));
        c->setClipTextContent(track, clip, QStringLiteral("set"));
        QVERIFY(!c->inlineTextEditing());
        QCOMPARE(inline_.count(), 0);
        QCOMPARE(Access::project(*c).toJson(), before);
        QCOMPARE(Access::undoStack(*c).count(), 0);
        QVERIFY(!commitPushes(*c));
    }
};

QTEST_MAIN(TestAppControllerTextEdit)
#include "tst_appcontroller_textedit.moc"
