// The one-time binding, the environment and the provider choice. The binding is sticky per process, so
// ctest runs each test function in a process of its own (ortbinding_scenarios_<function>).
#include "ai/OrtApiTable.h"
#include "ai/OrtRuntime.h"

#include "OrtTestKit.h"
#include "WarningLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>

#include <latch>
#include <memory>
#include <thread>

using namespace ornik::ort;

namespace {

// QVERIFY2 returns from the function it stands in, so this belongs at the top of a void function.
// Inside a helper such as preferred() it leaves only the helper, which is enough there because the
// calling tests do nothing afterwards. An absent runtime makes the test fail, not skip.
#define REQUIRE_REAL_RUNTIME()                                                                                         \
    QVERIFY2(!OrtTestKit::realRuntimeFolder().isEmpty(), qPrintable(OrtTestKit::missingRuntimeText()))

// Compared as a whole string, so a change of wording in the binding has to be repeated here.
const QString kNoRuntimeText = QStringLiteral("No ONNX Runtime installed. Install one from the Addon Manager, or point "
                                              "ORNIK_ONNXRUNTIME_DIR at an extracted onnxruntime release.");

// The release number is fixed in the text: the tests that use it hold for a 1.27.0 runtime only,
// even where the API is capped. loadedLine("cpu", 22, "/x") gives "info: [ort] loaded cpu runtime
// 1.27.0 (OrtApi 22) from /x". The folder is filled in last, so a percent sign in its path is not
// taken for another marker.
QString loadedLine(const QString& variant, int apiVersion, const QString& folder)
{
    return QStringLiteral("info: [ort] loaded %1 runtime 1.27.0 (OrtApi %2) from %3")
        .arg(variant)
        .arg(apiVersion)
        .arg(folder);
}

// The fake plug-in devices the stand-in runtime saw appended so far ("" when it is not loaded).
QString standInAppended()
{
    void* handle = dlopen(OrtTestKit::standInLibrary().toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    // A missing symbol ends like a missing library: the pointer stays null and the result is an
    // empty string.
    auto appended = handle ? reinterpret_cast<const char* (*)()>(dlsym(handle, "ornikStandInAppended")) : nullptr;
    return appended ? QString::fromUtf8(appended()) : QString();
}

// One provider folder: ep.json and a copy of `library` as x.so (a copy: links out of the folder are refused).
bool makeProviderFolder(const QString& folder, const QByteArray& epJson, const QString& library)
{
    QDir().mkpath(folder);
    // QFile::copy does not overwrite, so a folder can be filled only once per process; a second
    // call for the same folder returns false.
    return OrtTestKit::writeFile(QDir(folder).filePath(QStringLiteral("ep.json")), epJson)
        && QFile::copy(library, QDir(folder).filePath(QStringLiteral("x.so")));
}

// Adds the provider for preference `variant` (ORNIK_ORT_EP) to fresh options, then runs the Add graph on
// them. Returns the log lines of the choice; the graph must run.
QStringList appendAndRun(WarningLog& log, const char* variant, bool shareCudaArena = false)
{
    // The variable stays set after the return. Each call replaces it, so several preferences can
    // be tried in one process although the runtime itself is bound only once.
    qputenv("ORNIK_ORT_EP", variant);
    log.clear();
    SessionOptions options;
    // The first env() call of a process also registers the plug-in providers. Those lines carry
    // "[ort]", so a log made for "[test]" holds the provider choice alone.
    appendRequestedProvider(options, env(), "test", shareCudaArena);
    // Taken before the graph runs, so that nothing logged while the session is built or run gets
    // into the comparison.
    const QStringList lines = log.messages();
    const QString ran = OrtTestKit::runAddGraph(options);
    // The failure text is returned as the only line. It matches none of the expected texts, so the
    // caller's check fails, and where the lists are compared the reason is printed.
    if (!ran.isEmpty())
        return { QStringLiteral("graph failed: ") + ran };
    return lines;
}

// The binding fails with `expected`, and every later call repeats it while a candidate stays available.
void expectStickyFailure(const QString& expected)
{
    QString error;
    QVERIFY(!ensureLoaded(&error));
    QCOMPARE(error, expected);
    // Emptied so that the second comparison proves the second call wrote the text again, instead
    // of seeing what the first one left.
    error.clear();
    QVERIFY(!ensureLoaded(&error));
    QCOMPARE(error, expected);
    // available() tells whether a candidate exists, not whether one was bound, so it stays true
    // here while the active variant and version are empty.
    QVERIFY(available());
    QCOMPARE(activeVariant(), QString());
    QCOMPARE(activeVersion(), QString());
}

// Demanding exactly one line makes an additional warning a failure too. match() accepts a hit
// anywhere in the line, which is why the patterns passed in are anchored with ^ and $.
bool matchesOne(const QStringList& lines, const QString& pattern)
{
    return lines.size() == 1 && QRegularExpression(pattern).match(lines.first()).hasMatch();
}

// The marker occurs twice and one arg() call fills both, so the provider named at the start must
// be the one named in the advice. The part in brackets is the runtime's own text and only has to
// be non-empty.
const QString kExplicitFailure = QStringLiteral(
    R"(^warning: \[test\] %1 could not be set up \(.+\)\. Falling back to CPU; if the message mentions loading a shared library, the installed ONNX Runtime has no %1 provider\.$)");
// Same situation, but chosen automatically: the level is info instead of warning, and the user
// gets no advice. There is no marker to fill, as cuda is the one provider these tests see tried
// this way.
const QString kAutoFailure
    = QStringLiteral(R"(^info: \[test\] cuda is present but could not be initialised \(.+\); using CPU\.$)");

} // namespace

// Each test follows the same path: set the environment variables, let the first ensureLoaded()
// bind, call env(), which registers the plug-in providers, then add a provider to session options.
// The variables must be complete before the step that uses them, because neither the binding nor
// the registration is repeated. initTestCase() gives each process the same start, with no
// preference and an empty runtime folder.
class OrtBindingScenarios : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void noRuntime();
    void notLoadable();
    void notOrtLibrary();
    void tooOld();
    void realRuntime();
    void concurrentFirstCall();
    void preferCuda();
    void preferAuto();
    // One function per version instead of data rows: rows would share a process, and the second
    // row would find the first one's runtime still bound.
    void api22() { negotiated(22); }
    void api23() { negotiated(23); }
    void api24() { negotiated(24); }
    void providers();
    void pluginsReal();
    void pluginsFake();
    void sessionAtExit();

private:
    QString folder(const QString& name) const { return temp_.filePath(name); }
    void preferred(const char* preference, const QString& expectedVariant);
    void negotiated(int apiVersion);

    // New for each process, so different tests can use the same folder names ("rt", "ep/...")
    // without meeting each other's files.
    QTemporaryDir temp_;
};

void OrtBindingScenarios::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The stored preference outlives a process, and the variables can come from the shell. Both
    // are cleared so that a test sees only the preference it sets itself.
    QSettings().remove(QStringLiteral("ort/variant"));
    qunsetenv("ORNIK_ORT_EP");
    qunsetenv("ORNIK_ONNXRUNTIME_EP_DIR");
    // The folder exists but holds nothing, so the search has a place to look and finds no
    // candidate. noRuntime() later puts a file into this same folder.
    QDir().mkpath(folder(QStringLiteral("none")));
    qputenv("ORNIK_ONNXRUNTIME_DIR", folder(QStringLiteral("none")).toLocal8Bit());
}

void OrtBindingScenarios::noRuntime()
{
    // A non-empty start shows that a failing call replaces the text.
    QString error = QStringLiteral("x");
    QVERIFY(!available());
    QVERIFY(!ensureLoaded(&error));
    QCOMPARE(error, kNoRuntimeText);
    // A runtime appearing later is not searched for: the failure stays, though one is available now.
    QVERIFY(
        OrtTestKit::writeFile(QDir(folder(QStringLiteral("none"))).filePath(QStringLiteral("libonnxruntime.so")), "x"));
    error.clear();
    QVERIFY(!ensureLoaded(&error));
    QCOMPARE(error, kNoRuntimeText);
    // The error pointer is optional; a failure without one is only reported through the result.
    QVERIFY(!ensureLoaded());
    QVERIFY(available());
    QCOMPARE(activeVariant(), QString());
    QCOMPARE(activeVersion(), QString());
}

void OrtBindingScenarios::notLoadable()
{
    const QString library = QDir(folder(QStringLiteral("rt"))).filePath(QStringLiteral("libonnxruntime.so"));
    QVERIFY(OrtTestKit::writeFile(library, "not a library\n"));
    qputenv("ORNIK_ONNXRUNTIME_DIR", folder(QStringLiteral("rt")).toLocal8Bit());
    // The test makes the same failing call first to learn the loader's own wording, which differs
    // between systems. The path must be spelled as the binding spells it, since it is part of the
    // expected message.
    QVERIFY(!dlopen(library.toLocal8Bit().constData(), RTLD_NOW));
    // dlerror() describes the latest failure and is reset by reading it, so it is read straight
    // after the dlopen() and only once.
    const QString loaderText = QString::fromLocal8Bit(dlerror());
    QVERIFY(!loaderText.isEmpty());
    // Both values go into one arg() call, which replaces in a single pass; a percent sign in the
    // path cannot swallow the loader's text.
    const QString expected = QStringLiteral("Cannot load %1 (%2)").arg(library, loaderText);
    expectStickyFailure(expected);
}

void OrtBindingScenarios::notOrtLibrary()
{
    // The provider test library loads without trouble but is no runtime, so the binding gets past
    // the loading step that stops notLoadable() and fails at the next one.
    QVERIFY(OrtTestKit::makeRuntimeFolder(folder(QStringLiteral("rt")), OrtTestKit::testEpLibrary()));
    qputenv("ORNIK_ONNXRUNTIME_DIR", folder(QStringLiteral("rt")).toLocal8Bit());
    const QString expected
        = QStringLiteral("%1 is not an ONNX Runtime library")
              .arg(QDir(folder(QStringLiteral("rt"))).filePath(QStringLiteral("lib/libonnxruntime.so.1")));
    expectStickyFailure(expected);
}

void OrtBindingScenarios::tooOld()
{
    qputenv("ORNIK_STANDIN_MAX_API", "21");
    qputenv("ORNIK_STANDIN_VERSION", "1.21.0");
    QVERIFY(OrtTestKit::makeRuntimeFolder(folder(QStringLiteral("old")), OrtTestKit::standInLibrary()));
    qputenv("ORNIK_ONNXRUNTIME_DIR", folder(QStringLiteral("old")).toLocal8Bit());
    const QString expected
        = QStringLiteral("%1 is ONNX Runtime 1.21.0, which is older than this build of Ornik can "
                         "drive. Update it from the Addon Manager.")
              .arg(QDir(folder(QStringLiteral("old"))).filePath(QStringLiteral("lib/libonnxruntime.so.1")));
    expectStickyFailure(expected);
    // Nothing was installed: every entry is refused.
    QVERIFY_THROWS_EXCEPTION(Exception, OrtApiTable::bound().get<capi::slot::CreateEnv>());
}

void OrtBindingScenarios::realRuntime()
{
    REQUIRE_REAL_RUNTIME();
    qputenv("ORNIK_ONNXRUNTIME_DIR", OrtTestKit::realRuntimeFolder().toLocal8Bit());
    WarningLog log(QStringLiteral("[ort]"), true);
    // The call that does the binding leaves the caller's text alone on success, so the marker must
    // survive it.
    QString error = QStringLiteral("untouched");
    QVERIFY(ensureLoaded(&error));
    QCOMPARE(error, QStringLiteral("untouched"));
    QCOMPARE(log.messages(), QStringList { loadedLine(QStringLiteral("cpu"), 27, OrtTestKit::realRuntimeFolder()) });
    // With the runtime already bound, a successful call sets the text to empty. Callers therefore
    // have to go by the result, not by the text.
    QVERIFY(ensureLoaded(&error));
    QCOMPARE(error, QString());
    QCOMPARE(activeVariant(), QStringLiteral("cpu"));
    QCOMPARE(activeVersion(), QStringLiteral("1.27.0"));
    QVERIFY(available());
    QCOMPARE(OrtApiTable::bound().apiVersion(), 27);
    // Both accessors return one object for the whole process, so the addresses of two calls are
    // equal.
    QCOMPARE(&env(), &env());
    QCOMPARE(&cpuMemory(), &cpuMemory());

    SessionOptions options;
    // The setters return the options, which allows chaining. 99 is a level the runtime takes; 7 is
    // refused further down.
    options.setIntraOpNumThreads(1).setGraphOptimizationLevel(99);
    QCOMPARE(OrtTestKit::runAddGraph(options), QString());
    // The runtime's failures arrive as exceptions with its code and text.
    try {
        Session missing(env(), "/nonexistent/model.onnx", options);
        QFAIL("a missing model made a session");
    } catch (const Exception& e) {
        QCOMPARE(e.code(), 3);
        // The path in the message shows that the runtime's own text came through and was not
        // replaced by a general one.
        QVERIFY2(e.message().contains(QStringLiteral("/nonexistent/model.onnx")), qPrintable(e.message()));
    }
    QVERIFY_THROWS_EXCEPTION(Exception, options.setGraphOptimizationLevel(7));
    // Still only the line about loading: creating the environment, running a graph and the two
    // failures log nothing under "[ort]".
    QCOMPARE(log.messages().size(), 1);
}

void OrtBindingScenarios::concurrentFirstCall()
{
    REQUIRE_REAL_RUNTIME();
    qputenv("ORNIK_ONNXRUNTIME_DIR", OrtTestKit::realRuntimeFolder().toLocal8Bit());
    WarningLog log(QStringLiteral("[ort]"), true);
    constexpr int kThreads = 8;
    // All eight threads wait here until the last has arrived, so their first calls overlap.
    // Without it the first thread could finish binding before the others have started.
    std::latch start(kThreads);
    std::vector<std::string> errors(kThreads, "first");
    // Integers instead of bool on purpose for the element type: std::vector<bool> packs several
    // results into one word, and threads writing neighbouring entries would race. With separate
    // elements no lock is needed.
    std::vector<int> results(kThreads, -1);
    std::vector<Env*> envs(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop goes on changing it. The vectors are
        // captured by reference, which holds because the threads are joined before the function
        // leaves.
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            QString error = QString::fromStdString(errors[i]);
            results[i] = ensureLoaded(&error) ? 1 : 0;
            errors[i] = error.toStdString();
            if (results[i] == 1)
                envs[i] = &env();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // One thread bound the runtime (its text untouched); the others waited and got "".
    QCOMPARE(std::count(results.begin(), results.end(), 1), kThreads);
    // Of the eight texts one is still "first" and seven are empty. Two binding threads would leave
    // two markers.
    QCOMPARE(std::count(errors.begin(), errors.end(), std::string("first")), 1);
    QCOMPARE(std::count(errors.begin(), errors.end(), std::string()), kThreads - 1);
    // Evaluated after the joins, so this also compares the main thread's environment with those
    // the eight threads got.
    QCOMPARE(std::count(envs.begin(), envs.end(), &env()), kThreads);
    QCOMPARE(log.messages(), QStringList { loadedLine(QStringLiteral("cpu"), 27, OrtTestKit::realRuntimeFolder()) });
}

// Both folders hold the same real library and differ only in the variant their json states, so the
// preference alone can explain a different outcome.
void OrtBindingScenarios::preferred(const char* preference, const QString& expectedVariant)
{
    REQUIRE_REAL_RUNTIME();
    QVERIFY(OrtTestKit::makeRuntimeFolder(folder(QStringLiteral("cpu")), OrtTestKit::realLibrary(),
        QStringLiteral("lib/libonnxruntime.so.1"), R"({"variant":"cpu"})"));
    QVERIFY(OrtTestKit::makeRuntimeFolder(folder(QStringLiteral("cuda")), OrtTestKit::realLibrary(),
        QStringLiteral("lib/libonnxruntime.so.1"), R"({"variant":"cuda"})"));
    // cpu stands first in the list; when cuda is bound, it was the preference and not the position
    // that decided.
    qputenv("ORNIK_ONNXRUNTIME_DIR",
        (folder(QStringLiteral("cpu")) + QLatin1Char(':') + folder(QStringLiteral("cuda"))).toLocal8Bit());
    qputenv("ORNIK_ORT_EP", preference);
    WarningLog log(QStringLiteral("[ort]"), true);
    QVERIFY(ensureLoaded());
    QCOMPARE(log.messages(), QStringList { loadedLine(expectedVariant, 27, folder(expectedVariant)) });
    QCOMPARE(activeVariant(), expectedVariant);
}

void OrtBindingScenarios::preferCuda()
{
    // Blanks and capitals are there to show that the preference is trimmed and compared without
    // regard to case.
    preferred(" CUDA ", QStringLiteral("cuda"));
}

void OrtBindingScenarios::preferAuto()
{
    preferred("auto", QStringLiteral("cpu"));
}

// A runtime that answers only up to `apiVersion` and traps every entry past that version's table.
void OrtBindingScenarios::negotiated(int apiVersion)
{
    REQUIRE_REAL_RUNTIME();
    qputenv("ORNIK_STANDIN_REAL", OrtTestKit::realLibrary().toLocal8Bit());
    qputenv("ORNIK_STANDIN_MAX_API", QByteArray::number(apiVersion));
    QVERIFY(OrtTestKit::makeRuntimeFolder(folder(QStringLiteral("rt")), OrtTestKit::standInLibrary()));
    qputenv("ORNIK_ONNXRUNTIME_DIR", folder(QStringLiteral("rt")).toLocal8Bit());
    // A provider with the default minimum (23), and one that needs 25.
    QVERIFY(makeProviderFolder(
        folder(QStringLiteral("ep/plain")), R"({"variant":"plain","library":"x.so"})", OrtTestKit::testEpLibrary()));
    QVERIFY(makeProviderFolder(folder(QStringLiteral("ep/newer")),
        R"({"variant":"newer","library":"x.so","minApiVersion":25})", OrtTestKit::testEpLibrary()));
    qputenv("ORNIK_ONNXRUNTIME_EP_DIR",
        (folder(QStringLiteral("ep/plain")) + QLatin1Char(':') + folder(QStringLiteral("ep/newer"))).toLocal8Bit());

    WarningLog ortLog(QStringLiteral("[ort]"), true);
    QVERIFY(ensureLoaded());
    QCOMPARE(OrtApiTable::bound().apiVersion(), apiVersion);
    QCOMPARE(
        ortLog.messages(), QStringList { loadedLine(QStringLiteral("cpu"), apiVersion, folder(QStringLiteral("rt"))) });
    // The accessor refuses the first slot past the version's table.
    using LastSlot = capi::Slot<capi::slotCount(22) - 1, 1, capi::AnyFn>;
    // Slots count from 0, so the last entry of the version 22 table has index slotCount(22) - 1.
    // It exists in all three versions tested.
    QVERIFY(OrtApiTable::bound().get<LastSlot>() != nullptr);
    using PastSlot22 = capi::Slot<capi::slotCount(22), 23, capi::AnyFn>;
    // Index slotCount(22) is the first entry that version 23 adds: at 22 get() must throw instead
    // of reading past the table, at 23 and 24 it returns a function.
    if (apiVersion == 22)
        QVERIFY_THROWS_EXCEPTION(Exception, OrtApiTable::bound().get<PastSlot22>());
    else
        QVERIFY(OrtApiTable::bound().get<PastSlot22>() != nullptr);

    ortLog.clear();
    // The first call registers the provider folders. The log was cleared just before, so the line
    // about loading is not counted among the registration messages.
    env();
    QStringList expectedRegistration;
    // At 22 nothing is expected, although both providers ask for more. At 23 and 24 there are two
    // lines, "plain" before "newer", in the order of the folder list.
    if (apiVersion >= 23)
        expectedRegistration << QStringLiteral(
            "warning: [ort] the plain provider registered but offers no device here; ignoring it.");
    if (apiVersion >= 23 && apiVersion < 25)
        expectedRegistration << QStringLiteral(
            "warning: [ort] the newer provider needs OrtApi 25 but the loaded runtime provides %1; skipping it.")
                                    .arg(apiVersion);
    QCOMPARE(ortLog.messages(), expectedRegistration);
    QVERIFY(registeredPluginEps().isEmpty());

    WarningLog log(QStringLiteral("[test]"), true);
    // Neither plug-in is usable, so the automatic choice goes on to the cuda provider built into
    // the real runtime, which fails and leaves the CPU.
    QVERIFY(matchesOne(appendAndRun(log, "auto"), kAutoFailure));
    QVERIFY(matchesOne(appendAndRun(log, "cuda"), kExplicitFailure.arg(QStringLiteral("cuda"))));
    QVERIFY(matchesOne(appendAndRun(log, "openvino"), kExplicitFailure.arg(QStringLiteral("openvino"))));
}

void OrtBindingScenarios::providers()
{
    REQUIRE_REAL_RUNTIME();
    qputenv("ORNIK_ONNXRUNTIME_DIR", OrtTestKit::realRuntimeFolder().toLocal8Bit());
    QVERIFY(ensureLoaded());
    WarningLog log(QStringLiteral("[test]"), true);
    // This runtime lists CUDAExecutionProvider but cannot load it.
    const QStringList automatic = appendAndRun(log, "auto");
    QVERIFY2(matchesOne(automatic, kAutoFailure), qPrintable(automatic.join('\n')));
    // first() needs a non-empty list; the check above has already left the test if there is not
    // exactly one line.
    QVERIFY(automatic.first().contains(QStringLiteral("Failed to load shared library")));
    for (const char* variant : { "cuda", "openvino" }) {
        const QStringList lines = appendAndRun(log, variant);
        QVERIFY2(matchesOne(lines, kExplicitFailure.arg(QLatin1String(variant))), qPrintable(lines.join('\n')));
    }
    // The shared arena is only set up once the CUDA provider was added (here it never is).
    QVERIFY(matchesOne(appendAndRun(log, "cuda", true), kExplicitFailure.arg(QStringLiteral("cuda"))));
    // The name appears in the message trimmed and in lower case. This is the text for a provider
    // the runtime does not list, as opposed to one it lists but cannot set up.
    QCOMPARE(appendAndRun(log, " WebGPU "),
        QStringList { QStringLiteral("warning: [test] webgpu is not a provider this runtime offers; using CPU. Install "
                                     "the matching Acceleration addon, or set the preference back to Auto.") });
    // Choosing the CPU is no fallback, so it logs nothing.
    QCOMPARE(appendAndRun(log, "cpu"), QStringList());
    // A stored empty preference chooses automatically.
    QSettings().setValue(QStringLiteral("ort/variant"), QString());
    QVERIFY(matchesOne(appendAndRun(log, ""), kAutoFailure));
    // The setting is stored outside the process and would steer later runs. If the check above
    // fails and returns first, initTestCase() removes it next time.
    QSettings().remove(QStringLiteral("ort/variant"));
}

void OrtBindingScenarios::pluginsReal()
{
    REQUIRE_REAL_RUNTIME();
    qputenv("ORNIK_ONNXRUNTIME_DIR", OrtTestKit::realRuntimeFolder().toLocal8Bit());
    const QString notALibrary = folder(QStringLiteral("text.so"));
    QVERIFY(OrtTestKit::writeFile(notALibrary, "not a library\n"));
    // The variant is written "Broken" here and expected as "broken" in the message: it is turned
    // to lower case on reading.
    QVERIFY(makeProviderFolder(
        folder(QStringLiteral("ep/broken")), R"({"variant":"Broken","library":"x.so"})", notALibrary));
    QVERIFY(makeProviderFolder(
        folder(QStringLiteral("ep/empty")), R"({"variant":"empty","library":"x.so"})", OrtTestKit::testEpLibrary()));
    qputenv("ORNIK_ONNXRUNTIME_EP_DIR",
        (folder(QStringLiteral("ep/broken")) + QLatin1Char(':') + folder(QStringLiteral("ep/empty"))).toLocal8Bit());
    QVERIFY(ensureLoaded());
    // Created after the binding, so the two lines counted below come from the registration alone.
    WarningLog ortLog(QStringLiteral("[ort]"), true);
    env();
    const QStringList lines = ortLog.messages();
    QCOMPARE(lines.size(), 2);
    // The path is escaped because the dots in it, and whatever the temporary folder's name holds,
    // would otherwise act as pattern characters.
    QVERIFY2(QRegularExpression(
                 QStringLiteral(R"(^warning: \[ort\] the broken provider could not be registered \(.*%1.*\)\.$)")
                     .arg(QRegularExpression::escape(folder(QStringLiteral("ep/broken/x.so")))))
                 .match(lines.at(0))
                 .hasMatch(),
        qPrintable(lines.at(0)));
    QCOMPARE(lines.at(1),
        QStringLiteral("warning: [ort] the empty provider registered but offers no device here; ignoring it."));
    QVERIFY(registeredPluginEps().isEmpty());
    QCOMPARE(pluginEpNameForVariant(QStringLiteral("empty")), QString());

    // A plug-in without a device is neither chosen automatically nor found when named.
    WarningLog log(QStringLiteral("[test]"), true);
    QVERIFY(matchesOne(appendAndRun(log, "auto"), kAutoFailure));
    QCOMPARE(appendAndRun(log, "empty"),
        QStringList { QStringLiteral("warning: [test] empty is not a provider this runtime offers; using CPU. Install "
                                     "the matching Acceleration addon, or set the preference back to Auto.") });
}

void OrtBindingScenarios::pluginsFake()
{
    REQUIRE_REAL_RUNTIME();
    qputenv("ORNIK_STANDIN_REAL", OrtTestKit::realLibrary().toLocal8Bit());
    // gamma's device is gone once its registration has seen it.
    qputenv("ORNIK_STANDIN_FAKE_EPS", "alpha=AlphaEP,beta=BetaEP,gamma=GammaEP!");
    QVERIFY(OrtTestKit::makeRuntimeFolder(folder(QStringLiteral("rt")), OrtTestKit::standInLibrary()));
    qputenv("ORNIK_ONNXRUNTIME_DIR", folder(QStringLiteral("rt")).toLocal8Bit());
    QStringList providerFolders;
    for (const char* variant : { "alpha", "beta", "gamma" }) {
        providerFolders.append(folder(QStringLiteral("ep/%1").arg(QLatin1String(variant))));
        QVERIFY(makeProviderFolder(providerFolders.last(),
            QStringLiteral(R"({"variant":"%1","library":"x.so"})").arg(QLatin1String(variant)).toUtf8(),
            OrtTestKit::testEpLibrary()));
    }
    qputenv("ORNIK_ONNXRUNTIME_EP_DIR", providerFolders.join(QLatin1Char(':')).toLocal8Bit());
    QVERIFY(ensureLoaded());
    WarningLog ortLog(QStringLiteral("[ort]"), true);
    env();
    // gamma is logged like the others, since its device was there at that moment. The loss shows
    // only when it is chosen.
    QCOMPARE(ortLog.messages(),
        (QStringList { QStringLiteral("info: [ort] registered execution provider alpha (AlphaEP)."),
            QStringLiteral("info: [ort] registered execution provider beta (BetaEP)."),
            QStringLiteral("info: [ort] registered execution provider gamma (GammaEP).") }));
    QStringList registered;
    for (const PluginEp& ep : registeredPluginEps())
        registered.append(ep.variant + QLatin1Char('=') + ep.name);
    QCOMPARE(registered, (QStringList { "alpha=AlphaEP", "beta=BetaEP", "gamma=GammaEP" }));
    QCOMPARE(pluginEpNameForVariant(QStringLiteral("beta")), QStringLiteral("BetaEP"));
    // The lookup distinguishes case, so callers must pass the variant in its lower-case form.
    QCOMPARE(pluginEpNameForVariant(QStringLiteral("Beta")), QString());

    WarningLog log(QStringLiteral("[test]"), true);
    // The first plug-in registered wins, ahead of the cuda provider that the real runtime also
    // lists.
    QCOMPARE(
        appendAndRun(log, "auto"), QStringList { QStringLiteral("info: [test] execution provider alpha enabled.") });
    QCOMPARE(standInAppended(), QStringLiteral("AlphaEP"));
    QCOMPARE(
        appendAndRun(log, "beta"), QStringList { QStringLiteral("info: [test] execution provider beta enabled.") });
    // Being registered is not enough: the devices are looked up again at the choice.
    // appendAndRun() also shows that the graph still runs after the warning.
    QCOMPARE(appendAndRun(log, "gamma"),
        QStringList {
            QStringLiteral("warning: [test] GammaEP is registered but reports no usable device; using CPU.") });
    // The record grows over all session options of the process, so AlphaEP from the earlier call
    // is still in it. gamma added nothing.
    QCOMPARE(standInAppended(), QStringLiteral("AlphaEP;BetaEP"));
}

void OrtBindingScenarios::sessionAtExit()
{
    REQUIRE_REAL_RUNTIME();
    qputenv("ORNIK_ONNXRUNTIME_DIR", OrtTestKit::realRuntimeFolder().toLocal8Bit());
    QVERIFY(ensureLoaded());
    QString error;
    const QString model = OrtTestKit::graph(QStringLiteral("add"), &error);
    QVERIFY2(!model.isEmpty(), qPrintable(error));
    // Released by the exit handlers, after this test returns: the environment must still be there.
    static std::unique_ptr<Session> held;
    // The holder's destructor was registered when control passed its declaration, before this
    // env() call. Exit handlers run in reverse order, so any that this call registers run before
    // the session is released.
    held = std::make_unique<Session>(env(), model.toUtf8().constData(), SessionOptions());
    // Shows that the session works before it is left to the exit handlers.
    QCOMPARE(sessionNames(*held, false), std::vector<std::string> { "C" });
}

QTEST_GUILESS_MAIN(OrtBindingScenarios)
#include "ortbinding_scenarios.moc"
