// Transcriptions through the real runtime on scripted decoder graphs (make_transcription_graphs.py):
// each decoder step's logits put one large value at the next id of a token script. The engine loads once
// per process, so ctest runs each test function in a process of its own
// (whisper_transcription_scenarios_<function>); within one, each script swaps the engine's decoders.
#include "ai/OrtRuntime.h"
#include "ai/OrtSessionOptions.h"
#include "ai/WhisperTokens.h"
#include "ai/WhisperTranscriber.h"

#include "ChildProcess.h"
#include "OrtTestKit.h"
#include "TestMedia.h"
#include "WhisperTestKit.h"
#include "WhisperTranscriberTestAccess.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace ornik;
using namespace ornik::WhisperTokens;

namespace {

using Progress = QList<QPair<double, QString>>;
using Cues = QList<SubtitleCue>;

// Turns seconds into the id of a timestamp token, one id per 0.02 s: ts(1.5) is kFirstTimestamp +
// 75. The quotient is rounded because a value such as 9.6 has no exact double, and plain
// truncation could give the id one step too low.
int ts(double seconds)
{
    return kFirstTimestamp + int(std::lround(seconds / 0.02));
}

// The words of the test vocabulary: word i is token 1000 + i, written with its leading space.
const QStringList kWords { QStringLiteral("hello"), QStringLiteral("alpha"), QStringLiteral("bravo"),
    QStringLiteral("charlie"), QStringLiteral("delta"), QStringLiteral("echo"), QStringLiteral("foxtrot"),
    QStringLiteral("golf"), QStringLiteral("hotel"), QStringLiteral("india"), QStringLiteral("juliet") };
// Id of the first entry of kWords; useScript() numbers the other words upward from it, so the
// list's order fixes the ids.
const int kHello = 1000;
// Tokens of "alpha" to "juliet". Joined they make kTenWordsText, 53 letters and 9 spaces, which is
// 62 characters and thus too long for one 42-character cue.
const QList<int> kTenWords { 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010 };
const QString kTenWordsText = QStringLiteral("alpha bravo charlie delta echo foxtrot golf hotel india juliet");
// Every row's graph would detect German, so a row that passes "en" and still logs kEnglish shows
// that detection played no part.
const int kGerman = 50261;
const int kFrench = 50265;

// Takes times already written as text, so the table states the rounding it expects instead of
// computing it the way the engine does.
QString status(const QString& from, const QString& to, const QString& total)
{
    return QStringLiteral("Transcribing %1–%2 of %3…").arg(from, to, total);
}
const QString kFinishing = QStringLiteral("Finishing up…");
const QString kDetecting = QStringLiteral("Detecting language…");
const QString kDifficult = QStringLiteral("Difficult audio — trying another pass…");

// Beginning of the log line for one finished window. The cue count adds up over the windows of a
// transcription, while the token count belongs to this window and includes the timestamps: ts(0),
// hello, ts(2) are 3 tokens.
QString windowLine(double start, int tokens, int cues, int languageToken = kEnglish)
{
    return QStringLiteral("[whisper] window %1 tokens %2 cues so far %3 langToken %4")
        .arg(start)
        .arg(tokens)
        .arg(cues)
        .arg(languageToken);
}

// "[whisper]" lines of Qt's log, in order; everything else goes to the previous handler.
QStringList capturedLog;
// Handler that was in place before initTestCase() installed ours; without passing lines on to it,
// warnings from Qt and from the test's own qWarning() calls would vanish.
QtMessageHandler previousHandler = nullptr;
void captureWhisperLines(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("[whisper]")))
        capturedLog.append(message);
    else if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

Q_DECLARE_METATYPE(Progress)

class WhisperTranscriptionScenarios : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void transcriptions_data();
    void transcriptions();
    void longSegmentIsReflowed();
    void failedLoad();

private:
    // All that one transcription showed to its caller. The progress list includes the call that
    // was answered with false, so a cancelled run ends with the line at which it was stopped.
    struct Outcome
    {
        TranscriptionResult result;
        Progress progress;
        QStringList log;
    };

    // Loads the engine on the tiny model folder and makes its decoders follow the script: the first
    // step gives `first` (language detection `detected`), decoder step k gives past[k].
    bool useScript(int first, int detected, const QList<int>& past, const QString& pastKind = QString());
    // Transcribes `seconds` of a tone; the progress call of index `cancelAt` answers false.
    Outcome transcribe(double seconds, const QString& language, int cancelAt = -1);
    // Returns the path of the .onnx file for the description, generating it if needed, or an empty
    // string when that fails.
    QString graph(QJsonObject spec);

    // Holds the model folder, the generator's spec.json and failedLoad()'s empty folder. The model
    // folder is shared by all rows of a process, so it has to outlive a single row.
    QTemporaryDir temp_;
};

// Sets up the process before the engine is first used: the runtime folder has to be in the
// environment by then. A missing runtime fails the run instead of skipping it, and an execution
// provider chosen in the caller's shell is dropped so that it cannot influence the results.
void WhisperTranscriptionScenarios::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(!OrtTestKit::realRuntimeFolder().isEmpty(), qPrintable(OrtTestKit::missingRuntimeText()));
    qputenv("ORNIK_ONNXRUNTIME_DIR", OrtTestKit::realRuntimeFolder().toLocal8Bit());
    qunsetenv("ORNIK_ORT_EP");
    previousHandler = qInstallMessageHandler(captureWhisperLines);
}

// The file is found by its description alone: the same description gives the same name in any
// process and on later runs. A changed generator script therefore doesn't replace graphs that are
// already in the folder; those have to be deleted by hand.
QString WhisperTranscriptionScenarios::graph(QJsonObject spec)
{
    // Cached in the test-media folder under a name made from the graph description.
    const QByteArray key
        = QCryptographicHash::hash(QJsonDocument(spec).toJson(QJsonDocument::Compact), QCryptographicHash::Sha1)
              .toHex()
              .left(16);
    const QString name = QStringLiteral("whisper-script-%1.onnx").arg(QString::fromLatin1(key));
    const QString path = QDir(TestMedia::folder()).filePath(name);
    if (QFileInfo::exists(path))
        return path;
    // The process id keeps two tests that generate the same graph at once from writing into one
    // file. The graph gets its final name only when complete, so the existence check above can't
    // pick up a half-written one.
    const QString partial = name + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    // Added after the key was computed; otherwise the process id would enter the hash and no other
    // process would find the cached graph. The spec is a by-value parameter, so the caller's
    // object keeps its content.
    spec.insert(QStringLiteral("file"), partial);
    const QString specPath = temp_.filePath(QStringLiteral("spec.json"));
    if (!OrtTestKit::writeFile(specPath, QJsonDocument(QJsonArray { spec }).toJson()))
        return {};
    // The channels are merged so that Python's traceback, which goes to standard error, is part of
    // the output printed below.
    const ChildResult python = ChildProcess::run(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(ORNIK_TEST_TRANSCRIPTION_GRAPHS), specPath, TestMedia::folder() }, 60000,
        ChildProcess::Channels::Merged);
    if (!python.succeeded()) {
        qWarning("%s", python.standardOutput.constData());
        return {};
    }
    // QFile::rename() doesn't overwrite an existing file, so the slower of two processes gets
    // false here and removes its own copy.
    const QString partialPath = QDir(TestMedia::folder()).filePath(partial);
    // A parallel test may have moved its copy into place first.
    if (!QFile::rename(partialPath, path))
        QFile::remove(partialPath);
    // Asks for the file and not for the rename's result: the process that lost the race can use
    // the other's graph just as well.
    return QFileInfo::exists(path) ? path : QString();
}

// Returns false if any preparation fails, so callers wrap it in QVERIFY. The order matters: model
// folder, then environment variable, then loading, and only then the exchange of the two decoder
// sessions, which needs a loaded engine.
bool WhisperTranscriptionScenarios::useScript(int first, int detected, const QList<int>& past, const QString& pastKind)
{
    WhisperTranscriber& engine = WhisperTranscriber::instance();
    const QString folder = temp_.filePath(QStringLiteral("model"));
    // Done for the first script of the process only; later rows find the folder and change nothing
    // but the decoders. makeModelFolder() reports trouble as text, so an empty answer means
    // success.
    if (!QFileInfo::exists(folder)) {
        if (!WhisperTestKit::makeModelFolder(folder).isEmpty())
            return false;
        QJsonObject vocab;
        // U+0120 is how the byte-level vocabulary writes a leading space: hello is stored with it
        // under 1000 and alpha under 1001. That space is what separates the words in a cue's text.
        for (qsizetype i = 0; i < kWords.size(); ++i)
            vocab.insert(QChar(0x120) + kWords[i], int(kHello + i));
        if (!OrtTestKit::writeFile(QDir(folder).filePath(QStringLiteral("vocab.json")), QJsonDocument(vocab).toJson()))
            return false;
        // Set before available() is asked below, so that the load looks in this folder.
        qputenv("ORNIK_WHISPER_MODEL_DIR", folder.toLocal8Bit());
    }
    if (!engine.available()) {
        qWarning("%s", qPrintable(engine.lastError()));
        return false;
    }
    // Graph for the first step, where nothing is cached yet. It knows two answers, the opening
    // token and the language token, and so serves both transcription and detection.
    const QString decoder = graph(QJsonObject { { QStringLiteral("kind"), QStringLiteral("decoder") },
        { QStringLiteral("first"), first }, { QStringLiteral("language"), detected } });
    QJsonArray script;
    for (int id : past)
        script.append(id);
    // Graph for the later steps. Its script is replayed from the start in every window, which is
    // why a second window in the table yields the same words again.
    QJsonObject pastSpec { { QStringLiteral("kind"), QStringLiteral("decoder-with-past") },
        { QStringLiteral("script"), script } };
    // The two spoiled variants are part of the description, so they are cached under other names
    // than the plain graph for the same script.
    if (pastKind == QLatin1String("extra input"))
        pastSpec.insert(QStringLiteral("extraInput"), true);
    // One entry fewer than the engine expects: 51865 - 1 = 51864, the two numbers in that row's
    // error text.
    if (pastKind == QLatin1String("short logits"))
        pastSpec.insert(QStringLiteral("vocabulary"), kVocabularySize - 1);
    const QString withPast = graph(pastSpec);
    if (decoder.isEmpty() || withPast.isEmpty())
        return false;

    // Replaces the sessions inside the engine's private state, which the test access class opens
    // up. The encoder is left as loaded.
    WhisperTranscriber::Impl& impl = WhisperTranscriberTestAccess::impl();
    ort::SessionOptions options;
    impl.decoder = std::make_unique<ort::Session>(ort::env(), decoder.toUtf8().constData(), options);
    // The name lists describe one particular session and have to be read again with each exchange.
    // With stale lists the additional input of the "extra input" graph would go unnoticed.
    impl.decoderInputs = ort::sessionNames(*impl.decoder, true);
    impl.decoderOutputs = ort::sessionNames(*impl.decoder, false);
    impl.decoderWithPast = std::make_unique<ort::Session>(ort::env(), withPast.toUtf8().constData(), options);
    impl.decoderWithPastInputs = ort::sessionNames(*impl.decoderWithPast, true);
    impl.decoderWithPastOutputs = ort::sessionNames(*impl.decoderWithPast, false);
    // Gives each script the same generator state, whatever numbers earlier rows have drawn, so a
    // row behaves alike alone and within the whole table.
    WhisperTranscriberTestAccess::seedGenerator(1234);
    return true;
}

// Runs one transcription and records what it reports. useScript() has to come first, except in
// failedLoad(), which wants no model.
WhisperTranscriptionScenarios::Outcome WhisperTranscriptionScenarios::transcribe(
    double seconds, const QString& language, int cancelAt)
{
    // 16000 samples make a second: 1.5 s are 24000 samples, the divisor in one of the table's
    // fractions, and 0 s give an empty vector.
    std::vector<float> samples(size_t(std::lround(seconds * 16000)));
    // A quiet tone of about 127 Hz (0.05 * 16000 / 2π). Its content has no bearing on the expected
    // words, since the decoder graphs follow their script.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.1f * float(std::sin(double(i) * 0.05));
    Outcome outcome;
    // Drops lines from earlier rows and from loading the engine, leaving only those of this call.
    capturedLog.clear();
    outcome.result = WhisperTranscriber::instance().transcribe(
        samples,
        [&](double fraction, const QString& text) {
            outcome.progress.append({ fraction, text });
            // The call is recorded before it is answered, so size() - 1 is its index, counted from
            // 0. The default -1 never equals an index and lets the run finish.
            return outcome.progress.size() - 1 != cancelAt;
        },
        language);
    outcome.log = capturedLog;
    return outcome;
}

// Each row gives a script and an input, followed by everything the run should report. Fractions
// are the window's start divided by the input's length, and cue times are microseconds. The labels
// round to whole seconds and end 30 s after the window's start or at the input's end, whichever is
// earlier.
void WhisperTranscriptionScenarios::transcriptions_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("detected");
    QTest::addColumn<QList<int>>("past");
    QTest::addColumn<QString>("pastKind");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("error");
    QTest::addColumn<Cues>("cues");
    QTest::addColumn<Progress>("progress");
    // Prefixes of the "[whisper]" log lines, in order.
    QTest::addColumn<QStringList>("log");

    // The input lasts 1.5 s, which the label shows as 0:02.
    const QString to02 = status(QStringLiteral("0:00"), QStringLiteral("0:02"), QStringLiteral("0:02"));
    const QList<int> helloTo2 { kHello, ts(2) };

    // The closing timestamp says 2 s but the input has only 1.5 s, so the cue ends at 1500000 and
    // not at 2000000.
    QTest::newRow("one cue, cut at the input's end")
        << ts(0) << kGerman << helloTo2 << QString() << 1.5 << QStringLiteral("en") << -1 << true << false << QString()
        << Cues { { 0, 1500000, QStringLiteral("hello") } } << Progress { { 0.0, to02 }, { 1.0, kFinishing } }
        << QStringList { windowLine(0, 3, 1) };
    // With nothing but an opening timestamp there is no closing one to move to, so the window
    // advances by its full length: starts at 0 and 30 s, then 60 s lies behind the 45 s of input.
    QTest::newRow("silence: accepted empty, window moves 30 s")
        << ts(0) << kGerman << QList<int> {} << QString() << 45.0 << QStringLiteral("en") << -1 << true << false
        << QString() << Cues {}
        << Progress { { 0.0, status(QStringLiteral("0:00"), QStringLiteral("0:30"), QStringLiteral("0:45")) },
               { 30.0 / 45.0, status(QStringLiteral("0:30"), QStringLiteral("0:45"), QStringLiteral("0:45")) },
               { 1.0, kFinishing } }
        << QStringList { windowLine(0, 1, 0), windowLine(30, 1, 0) };
    // The first window closes at 9.6 s, so the second starts there, at 0.96 of the input. The
    // script repeats and would end its cue at 19.2 s, which is cut to 10 s. Since 9.6 rounds to
    // 10, that window's label reads 0:10 at both ends.
    QTest::newRow("next window at the last timestamp")
        << ts(0) << kGerman << QList<int> { kHello, ts(9.6) } << QString() << 10.0 << QStringLiteral("en") << -1 << true
        << false << QString()
        << Cues { { 0, 9600000, QStringLiteral("hello") }, { 9600000, 10000000, QStringLiteral("hello") } }
        << Progress { { 0.0, status(QStringLiteral("0:00"), QStringLiteral("0:10"), QStringLiteral("0:10")) },
               { 0.96, status(QStringLiteral("0:10"), QStringLiteral("0:10"), QStringLiteral("0:10")) },
               { 1.0, kFinishing } }
        << QStringList { windowLine(0, 3, 1), windowLine(9.6, 3, 2) };
    // Opening at 1.5 s and closing at 2 s, cut to 1.5 s, leaves a cue without length, which is
    // dropped. The three tokens are still counted in the log.
    QTest::newRow("segment opening at the input's end")
        << ts(1.5) << kGerman << helloTo2 << QString() << 1.5 << QStringLiteral("en") << -1 << true << false
        << QString() << Cues {} << Progress { { 0.0, to02 }, { 1.0, kFinishing } }
        << QStringList { windowLine(0, 3, 0) };
    // The cue from 1 s to 1 s is dropped, yet the window still moves to sample 16000 of 24000. Its
    // replayed script then opens at 2 s, behind the input's end, so again no cue results.
    QTest::newRow("equal opening and closing timestamps")
        << ts(1) << kGerman << QList<int> { kHello, ts(1) } << QString() << 1.5 << QStringLiteral("en") << -1 << true
        << false << QString() << Cues {}
        << Progress { { 0.0, to02 },
               { 16000.0 / 24000.0, status(QStringLiteral("0:01"), QStringLiteral("0:02"), QStringLiteral("0:02")) },
               { 1.0, kFinishing } }
        << QStringList { windowLine(0, 3, 0), windowLine(1, 3, 0) };

    // Six temperatures are tried and each of the five retries announces itself. The fraction stays
    // 0 because the window doesn't move meanwhile.
    Progress difficult { { 0.0, to02 } };
    for (int i = 0; i < 5; ++i)
        difficult.append({ 0.0, kDifficult });
    difficult.append({ 1.0, kFinishing });
    QStringList rejects;
    for (const char* t : { "0", "0.2", "0.4", "0.6", "0.8", "1" })
        rejects << QStringLiteral("[whisper] reject decode temperature %1 compression").arg(QLatin1String(t));
    // With the opening timestamp the script would give ten tokens, but the window's line counts
    // eight: the attempt stops before its script runs out. Rejecting every temperature isn't an
    // error; the window just contributes no cue.
    QTest::newRow("eight equal tokens end the attempt; all temperatures rejected")
        << ts(0) << kGerman << QList<int>(9, kHello) << QString() << 1.5 << QStringLiteral("en") << -1 << true << false
        << QString() << Cues {} << difficult << (rejects + QStringList { windowLine(0, 8, 0) });

    // Without a language code the first window is announced, then the detection, then the window
    // once more. The log carries the German token that the first graph answers with.
    QTest::newRow("detected language") << ts(0) << kGerman << helloTo2 << QString() << 1.5 << QString() << -1 << true
                                       << false << QString() << Cues { { 0, 1500000, QStringLiteral("hello") } }
                                       << Progress { { 0.0, to02 }, { 0.0, kDetecting }, { 0.0, to02 },
                                              { 1.0, kFinishing } }
                                       << QStringList { windowLine(0, 3, 1, kGerman) };
    QTest::newRow("code trimmed and lower-cased: en")
        << ts(0) << kGerman << helloTo2 << QString() << 1.5 << QStringLiteral(" EN ") << -1 << true << false
        << QString() << Cues { { 0, 1500000, QStringLiteral("hello") } }
        << Progress { { 0.0, to02 }, { 1.0, kFinishing } } << QStringList { windowLine(0, 3, 1, kEnglish) };
    QTest::newRow("code trimmed and lower-cased: fr")
        << ts(0) << kGerman << helloTo2 << QString() << 1.5 << QStringLiteral("\tFr ") << -1 << true << false
        << QString() << Cues { { 0, 1500000, QStringLiteral("hello") } }
        << Progress { { 0.0, to02 }, { 1.0, kFinishing } } << QStringList { windowLine(0, 3, 1, kFrench) };
    // The code is refused before any window starts, hence neither progress nor log lines.
    QTest::newRow("unsupported language")
        << ts(0) << kGerman << helloTo2 << QString() << 1.5 << QStringLiteral("xx") << -1 << false << false
        << QStringLiteral("Unsupported Whisper language: xx") << Cues {} << Progress {} << QStringList {};
    // Succeeds at once, without detecting a language or even announcing the final step.
    QTest::newRow("empty input") << ts(0) << kGerman << helloTo2 << QString() << 0.0 << QString() << -1 << true << false
                                 << QString() << Cues {} << Progress {} << QStringList {};

    // A cancelled run is neither ok nor an error: the error text stays empty, and the "Finishing
    // up" call is not made.
    QTest::newRow("cancelled at the first window")
        << ts(0) << kGerman << helloTo2 << QString() << 1.5 << QStringLiteral("en") << 0 << false << true << QString()
        << Cues {} << Progress { { 0.0, to02 } } << QStringList {};
    // Index 1 is the detection's announcement, which has to be able to stop the run as well.
    QTest::newRow("cancelled while detecting")
        << ts(0) << kGerman << helloTo2 << QString() << 1.5 << QString() << 1 << false << true << QString() << Cues {}
        << Progress { { 0.0, to02 }, { 0.0, kDetecting } } << QStringList {};
    // The first window's cue stays as it was made: 62 characters, not re-flowed.
    QTest::newRow("cancelled at the second window")
        << ts(0) << kGerman << (kTenWords + QList<int> { ts(5) }) << QString() << 45.0 << QStringLiteral("en") << 1
        << false << true << QString() << Cues { { 0, 5000000, kTenWordsText } }
        << Progress { { 0.0, status(QStringLiteral("0:00"), QStringLiteral("0:30"), QStringLiteral("0:45")) },
               { 5.0 / 45.0, status(QStringLiteral("0:05"), QStringLiteral("0:35"), QStringLiteral("0:45")) } }
        << QStringList { windowLine(0, 12, 1) };

    // Failures inside the decoder loop arrive as an error text with a common prefix. They happen
    // after the first window was announced and before its log line is written.
    QTest::newRow("decoder-with-past input neither fed nor cached")
        << ts(0) << kGerman << helloTo2 << QStringLiteral("extra input") << 1.5 << QStringLiteral("en") << -1 << false
        << false
        << QStringLiteral("Transcription failed: Whisper decoder input \"past_key_values.1.decoder.key\" is neither "
                          "fed nor cached")
        << Cues {} << Progress { { 0.0, to02 } } << QStringList {};
    QTest::newRow("logits one entry short")
        << ts(0) << kGerman << helloTo2 << QStringLiteral("short logits") << 1.5 << QStringLiteral("en") << -1 << false
        << false << QStringLiteral("Transcription failed: Whisper decoder returned 51864 logits, expected 51865")
        << Cues {} << Progress { { 0.0, to02 } } << QStringList {};
}

void WhisperTranscriptionScenarios::transcriptions()
{
    QFETCH(int, first);
    QFETCH(int, detected);
    QFETCH(QList<int>, past);
    QFETCH(QString, pastKind);
    QFETCH(double, seconds);
    QFETCH(QString, language);
    QFETCH(int, cancelAt);
    QFETCH(bool, ok);
    QFETCH(bool, cancelled);
    QFETCH(QString, error);
    QFETCH(Cues, cues);
    QFETCH(Progress, progress);
    QFETCH(QStringList, log);

    QVERIFY(useScript(first, detected, past, pastKind));
    const Outcome outcome = transcribe(seconds, language, cancelAt);
    // The error text is compared first, so that an unexpected failure shows its reason and not
    // just a false ok.
    QCOMPARE(outcome.result.error, error);
    QCOMPARE(outcome.result.ok, ok);
    QCOMPARE(outcome.result.cancelled, cancelled);
    QCOMPARE(outcome.result.cues, cues);
    // The sizes have to agree before the loop indexes both lists.
    QCOMPARE(outcome.progress.size(), progress.size());
    for (qsizetype i = 0; i < progress.size(); ++i) {
        QCOMPARE(outcome.progress[i].second, progress[i].second);
        // The fractions come from divisions, so they may differ from the table's in the last bits.
        QVERIFY2(std::abs(outcome.progress[i].first - progress[i].first) < 1e-12,
            qPrintable(QString::number(outcome.progress[i].first)));
    }
    QCOMPARE(outcome.log.size(), log.size());
    // Only the beginnings are compared: the rejection lines go on with further details after the
    // word "compression".
    for (qsizetype i = 0; i < log.size(); ++i)
        QVERIFY2(outcome.log[i].startsWith(log[i]), qPrintable(outcome.log[i] + QStringLiteral(" <> ") + log[i]));
}

// A 62-character segment comes back as one-line cues of at most 42 characters, words in order.
void WhisperTranscriptionScenarios::longSegmentIsReflowed()
{
    // The closing timestamp equals the input's length, so one window covers everything. The
    // cancelled row with the same words keeps its single long cue, which shows that re-flowing
    // belongs to the end of a completed run.
    QVERIFY(useScript(ts(0), kGerman, kTenWords + QList<int> { ts(5) }));
    const Outcome outcome = transcribe(5.0, QStringLiteral("en"));
    QVERIFY(outcome.result.ok);
    QVERIFY(outcome.result.cues.size() >= 2);
    QStringList texts;
    for (const SubtitleCue& cue : outcome.result.cues) {
        QVERIFY2(cue.text.size() <= 42, qPrintable(cue.text));
        QVERIFY(!cue.text.contains(QLatin1Char('\n')));
        QVERIFY(cue.startUs >= 0 && cue.endUs <= 5000000 && cue.startUs < cue.endUs);
        texts << cue.text;
    }
    // Joining the texts with spaces shows that no word was lost, doubled or moved.
    QCOMPARE(texts.join(QLatin1Char(' ')), kTenWordsText);
    // Splitting must not change the outer times: the first part still starts at 0 and the last one
    // ends at 5 s.
    QCOMPARE(outcome.result.cues.first().startUs, 0);
    QCOMPARE(outcome.result.cues.last().endUs, 5000000);
}

// Works only while the engine has not been loaded in this process, so it doesn't call useScript().
// With a model already loaded, the empty folder would not be consulted.
void WhisperTranscriptionScenarios::failedLoad()
{
    const QString empty = temp_.filePath(QStringLiteral("no-model"));
    QDir().mkpath(empty);
    qputenv("ORNIK_WHISPER_MODEL_DIR", empty.toLocal8Bit());
    const Outcome outcome = transcribe(1.5, QStringLiteral("en"));
    QVERIFY(!outcome.result.ok);
    QVERIFY(!outcome.result.cancelled);
    QVERIFY(outcome.result.cues.isEmpty());
    QCOMPARE(outcome.result.error, WhisperTranscriber::instance().lastError());
    QVERIFY(outcome.result.error.startsWith(QStringLiteral("Whisper speech model not found.")));
    // Loading fails before the first window is announced, so the caller sees no progress at all.
    QVERIFY(outcome.progress.isEmpty());
}

QTEST_GUILESS_MAIN(WhisperTranscriptionScenarios)
#include "whisper_transcription_scenarios.moc"
