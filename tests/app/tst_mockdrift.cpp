/*
 * Builds each QML mock in a real engine and compares its meta-object with the static meta-object
 * of the C++ class, so none of the services has to be constructed. The comparison runs both ways:
 * driftOf walks what the mock declares, and missingFrom walks what the C++ class itself adds. Both
 * return a list of texts instead of stopping at the first mismatch, so one failure names them all.
 * Small inline mocks, some of them wrong on purpose, check that these two functions notice what
 * they should.
 */
#include "addonstore/AddonManager.h"
#include "controller/AppController.h"
#include "library/AssetLibrary.h"
#include "playback/PlaybackEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSet>
#include <QtTest>

#include <memory>

// Keeps the QML mocks of the services (tests/qml/harness) true to the real classes: every property,
// signal and method a mock declares, other than its own "_" members, exists on the real class's
// meta-object with the same writability and argument count, and a mock property carries the real
// property's notify signal. The timeline tests' controller mock (tests/qml/timeline) is held to the
// same rule. The mocks of the file dialogs and of the update checker wait for their classes
// (FileDialogs, UpdateChecker).
namespace {

// Inherited methods count too, and a negative `parameterCount` accepts any number. The search goes
// on past an overload with another count. As moc lists a method with default arguments once per
// callable length, a mock may match any of those lengths.
bool hasMethod(const QMetaObject& meta, const QByteArray& name, bool signal, int parameterCount)
{
    for (int i = 0; i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.name() == name && (method.methodType() == QMetaMethod::Signal) == signal
            && (parameterCount < 0 || method.parameterCount() == parameterCount))
            return true;
    }
    return false;
}

// The compiled type a QML mock is declared on (QObject for a QtObject, QQmlListModel for a ListModel):
// its own members are not the mock's declarations.
const QMetaObject* compiledBaseOf(const QMetaObject* meta)
{
    // The engine names the types it generates with "_QML" in them, such as
    // MockController_QMLTYPE_3. A mock built on another mock has several such layers; all are
    // skipped here, so the members of the inner mock are checked as well.
    while (meta && QByteArray(meta->className()).contains("_QML"))
        meta = meta->superClass();
    return meta ? meta : &QObject::staticMetaObject;
}

// Compares names, writability, signal or method kind and argument counts, but not the types of
// properties or arguments. An empty list means no drift.
QStringList driftOf(const QObject* mock, const QMetaObject& real)
{
    QStringList problems;
    const QMetaObject* meta = mock->metaObject();
    const QMetaObject* base = compiledBaseOf(meta);
    // A QML property brings its own "<name>Changed" signal; it is not the mock's declaration.
    QSet<int> ownNotifySignals;
    // A meta-object numbers inherited members first, so starting at the base's count visits just
    // the members declared in QML.
    for (int i = base->propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Noted before any `continue` below, so that an unknown property is reported once:
        // `noSuchProperty` gives no second problem for its noSuchPropertyChanged.
        if (property.hasNotifySignal())
            ownNotifySignals.insert(property.notifySignalIndex());
        const QByteArray name = property.name();
        if (name.startsWith('_'))
            continue;
        const int realIndex = real.indexOfProperty(name.constData());
        if (realIndex < 0) {
            problems << QStringLiteral("property %1 is not on %2").arg(QString::fromLatin1(name), QString::fromLatin1(real.className()));
            continue;
        }
        const QMetaProperty realProperty = real.property(realIndex);
        if (realProperty.isWritable() != property.isWritable())
            problems << QStringLiteral("property %1 is %2 on the mock").arg(QString::fromLatin1(name),
                                                                           property.isWritable() ? QStringLiteral("writable") : QStringLiteral("read-only"));
        // The notify signal is looked up by the real name, as QML's automatic one may be called
        // otherwise. The real hasUnsavedChanges notifies through dirtyChanged, while the mock's
        // property brings hasUnsavedChangesChanged, so the mock has to declare dirtyChanged
        // itself.
        if (realProperty.hasNotifySignal()) {
            const QByteArray notify = realProperty.notifySignal().name();
            if (!hasMethod(*meta, notify, true, realProperty.notifySignal().parameterCount()))
                problems << QStringLiteral("property %1 lacks its notify signal %2").arg(QString::fromLatin1(name), QString::fromLatin1(notify));
        }
    }
    for (int i = base->methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QByteArray name = method.name();
        if (name.startsWith('_'))
            continue;
        const bool signal = method.methodType() == QMetaMethod::Signal;
        // An automatic change signal is passed over only when the real class has no signal of that
        // name. If it has one, the argument counts must agree like those of a declared signal.
        if (signal && ownNotifySignals.contains(i) && !hasMethod(real, name, true, -1))
            continue;
        if (!hasMethod(real, name, signal, method.parameterCount()))
            problems << QStringLiteral("%1 %2 with %3 arguments is not on %4")
                            .arg(signal ? QStringLiteral("signal") : QStringLiteral("method"), QString::fromLatin1(name))
                            .arg(method.parameterCount())
                            .arg(QString::fromLatin1(real.className()));
    }
    return problems;
}

// The controller's members that the QML mocks may lack, each with the reason.
const QHash<QByteArray, const char*>& mockExceptions()
{
    // The key is the bare member name, so an entry excuses a property, signal or method alike. The
    // reason is there for the reader; no check uses it.
    static const QHash<QByteArray, const char*> exceptions{
        // C++ objects behind the controller: QML reaches the library through its own singleton and reads
        // neither list model, and a QML mock could not stand in for their C++ types.
        {"assetLibrary", "the asset library, reached in QML as AssetLibrary"},
        {"timelineModel", "a C++ list model no QML file reads"},
        {"clipListModel", "a C++ list model no QML file reads"},
    };
    return exceptions;
}

// The real class's own properties, signals and invokables that `mock` lacks (by name), apart from
// `exceptions`.
QStringList missingFrom(const QObject* mock, const QMetaObject& real, const QHash<QByteArray, const char*>& exceptions)
{
    const QMetaObject* meta = mock->metaObject();
    // Looks at the name and kind only, over all of the mock's methods, inherited and automatic
    // ones included: `property bool snapEnabled` on a mock also supplies the signal
    // snapEnabledChanged. Argument counts are left to driftOf.
    const auto hasName = [meta](const QByteArray& name, bool signal) {
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.name() == name && (method.methodType() == QMetaMethod::Signal) == signal)
                return true;
        }
        return false;
    };
    QStringList missing;
    // Starting at the offset leaves out what the real class inherits, such as QObject's
    // objectName.
    for (int i = real.propertyOffset(); i < real.propertyCount(); ++i) {
        const QByteArray name = real.property(i).name();
        if (meta->indexOfProperty(name.constData()) < 0 && !exceptions.contains(name))
            missing << QStringLiteral("property ") + QString::fromLatin1(name);
    }
    for (int i = real.methodOffset(); i < real.methodCount(); ++i) {
        const QMetaMethod method = real.method(i);
        // Cloned entries are the shorter forms moc adds for default arguments. They share the full
        // form's name, so skipping them loses nothing in a comparison by name.
        if (method.access() != QMetaMethod::Public || (method.attributes() & QMetaMethod::Cloned))
            continue;
        const bool signal = method.methodType() == QMetaMethod::Signal;
        const QByteArray name = method.name();
        if (!hasName(name, signal) && !exceptions.contains(name))
            missing << (signal ? QStringLiteral("signal ") : QStringLiteral("method ")) + QString::fromLatin1(name);
    }
    // Overloads of one missing method would otherwise be listed once each.
    missing.removeDuplicates();
    return missing;
}

} // namespace

// One engine serves all the tests. The components and mocks are locals of the functions below, so
// they are gone before the engine is destroyed.
class TestMockDrift : public QObject
{
    Q_OBJECT

    QQmlEngine engine_;

    // The caller owns the object. On failure the QML errors are printed and null is returned,
    // which the callers turn into a test failure with QVERIFY.
    std::unique_ptr<QObject> create(QQmlComponent& component)
    {
        std::unique_ptr<QObject> object(component.create());
        if (!object)
            qWarning("%s", qPrintable(component.errorString()));
        return object;
    }

    // A mock in the harness folder, or one elsewhere that builds on the harness's mocks through the
    // test module, which is read here as the harness folder itself.
    std::unique_ptr<QObject> createMock(const QString& fileName)
    {
        // A name with a slash is taken from the qml folder, a plain one from its harness folder:
        // "timeline/TimelineControllerMock.qml" becomes
        // ../qml/timeline/TimelineControllerMock.qml, and "MockAddons.qml" becomes
        // ../qml/harness/MockAddons.qml.
        const QString path = QFINDTESTDATA(fileName.contains(u'/') ? QStringLiteral("../qml/") + fileName
                                                                  : QStringLiteral("../qml/harness/") + fileName);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("cannot read %s", qPrintable(path));
            return nullptr;
        }
        const QString harness = QFileInfo(QFINDTESTDATA(QStringLiteral("../qml/harness/MockController.qml"))).absolutePath();
        QByteArray text = file.readAll();
        // Matches the import only as a whole line end without a version; any other spelling stays
        // as it is. Importing the folder by its URL makes the mocks in it available under their
        // file names.
        text.replace("import OrnikTest\n", "import \"" + QUrl::fromLocalFile(harness).toString().toUtf8() + "\"\n");
        QQmlComponent component(&engine_);
        // The text is passed with the URL of the file it came from, so relative imports and
        // neighbouring types still resolve there and error messages name that file.
        component.setData(text, QUrl::fromLocalFile(path));
        return create(component);
    }

private slots:
    void mocksMatchTheRealClasses_data()
    {
        QTest::addColumn<QString>("mockFile");
        QTest::addColumn<QString>("child");
        QTest::addColumn<const QMetaObject*>("real");
        QTest::newRow("EditorState") << QStringLiteral("MockController.qml") << QString() << &AppController::staticMetaObject;
        // The `playback` object inside the controller mock stands for a class of its own, so it is
        // checked by itself against PlaybackEngine.
        QTest::newRow("EditorState.playback") << QStringLiteral("MockController.qml") << QStringLiteral("playback")
                                              << &PlaybackEngine::staticMetaObject;
        QTest::newRow("AssetLibrary") << QStringLiteral("MockAssetLibrary.qml") << QString() << &AssetLibrary::staticMetaObject;
        QTest::newRow("Addons") << QStringLiteral("MockAddons.qml") << QString() << &AddonManager::staticMetaObject;
        QTest::newRow("EditorState of the timeline tests") << QStringLiteral("timeline/TimelineControllerMock.qml") << QString()
                                                           << &AppController::staticMetaObject;
    }

    void mocksMatchTheRealClasses()
    {
        QFETCH(QString, mockFile);
        QFETCH(QString, child);
        QFETCH(const QMetaObject*, real);
        const std::unique_ptr<QObject> mock = createMock(mockFile);
        QVERIFY(mock);
        // `checked` may point into the mock, which therefore stays owned by `mock` to the end. A
        // child property that is missing or holds no object gives null and fails the next check.
        const QObject* checked = child.isEmpty() ? mock.get() : mock->property(qPrintable(child)).value<QObject*>();
        QVERIFY(checked);
        const QStringList problems = driftOf(checked, *real);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // The other way round: what the controller gains, the mock of EditorState gains too (the timeline
    // tests' mock, built on it, standing in for the timeline's members).
    void mocksCoverTheController()
    {
        const std::unique_ptr<QObject> mock = createMock(QStringLiteral("timeline/TimelineControllerMock.qml"));
        QVERIFY(mock);
        const QStringList missing = missingFrom(mock.get(), AppController::staticMetaObject, mockExceptions());
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("the mock lacks: ") + missing.join(QStringLiteral(", "))));
        // An exception the mock has come to declare is stale.
        QSet<QString> lacked;
        // Asked again without exceptions to learn what the mock really lacks. Each entry is a kind
        // and a name, and section() drops the kind: "property timelineModel" becomes
        // "timelineModel".
        for (const QString& member : missingFrom(mock.get(), AppController::staticMetaObject, {}))
            lacked.insert(member.section(QLatin1Char(' '), 1));
        // An entry also fails here once the controller itself no longer has the member, because
        // missingFrom then has nothing to report for it.
        for (auto it = mockExceptions().cbegin(); it != mockExceptions().cend(); ++it)
            QVERIFY2(lacked.contains(QString::fromLatin1(it.key())), it.key().constData());
    }

    // Tries missingFrom on a mock with one member of each kind. The three declared members must
    // not be listed, and one undeclared member of each kind must be.
    void aMemberTheMockLacksIsCaught()
    {
        QQmlComponent component(&engine_);
        component.setData("import QtQml\nQtObject {\n property bool snapEnabled\n signal dirtyChanged()\n function undo() {}\n}\n",
                          QUrl(QStringLiteral("file:///inline/partial.qml")));
        const std::unique_ptr<QObject> mock = create(component);
        QVERIFY(mock);
        const QStringList missing = missingFrom(mock.get(), AppController::staticMetaObject, {});
        QVERIFY(!missing.contains(QStringLiteral("property snapEnabled")));
        QVERIFY(!missing.contains(QStringLiteral("signal dirtyChanged")));
        QVERIFY(!missing.contains(QStringLiteral("method undo")));
        QVERIFY(missing.contains(QStringLiteral("property projectName")));
        QVERIFY(missing.contains(QStringLiteral("signal tracksChanged")));
        QVERIFY(missing.contains(QStringLiteral("method redo")));
    }

    void wrongMocksAreCaught_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("problem");
        // The row that must pass, shown by its empty problem text. It covers a read-only property
        // with its separately named notify signal, a writable property, and methods and a signal
        // with matching argument counts.
        QTest::newRow("faithful") << QByteArray("readonly property bool hasUnsavedChanges: false\n signal dirtyChanged()\n"
                                                "property string projectName\n function undo() {}\n"
                                                "signal exportFinished(bool success)\n function saveProject(url) {}")
                                  << QString();
        QTest::newRow("unknown property") << QByteArray("property int noSuchProperty") << QStringLiteral("property noSuchProperty is not on");
        QTest::newRow("writable where read-only") << QByteArray("property string lastMessage")
                                                  << QStringLiteral("property lastMessage is writable");
        QTest::newRow("read-only where writable") << QByteArray("readonly property string projectName: \"\"")
                                                  << QStringLiteral("property projectName is read-only");
        QTest::newRow("notify signal missing") << QByteArray("readonly property bool hasUnsavedChanges: false")
                                               << QStringLiteral("lacks its notify signal dirtyChanged");
        QTest::newRow("unknown method") << QByteArray("function noSuchMethod() {}") << QStringLiteral("method noSuchMethod");
        QTest::newRow("method argument count") << QByteArray("function undo(steps) {}")
                                               << QStringLiteral("method undo with 1 arguments");
        QTest::newRow("signal argument count") << QByteArray("signal exportFinished()")
                                               << QStringLiteral("signal exportFinished with 0 arguments");
        // The name exists on the controller but as a method, so the kind has to take part in the
        // match for this to be found.
        QTest::newRow("method declared as a signal") << QByteArray("signal undo()") << QStringLiteral("signal undo");
    }

    void wrongMocksAreCaught()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, problem);
        QQmlComponent component(&engine_);
        // Nothing is read from this URL; it labels QML errors with the row, for example
        // unknown_property.qml for "unknown property".
        component.setData("import QtQml\nQtObject {\n" + body + "\n}\n",
                          QUrl(QStringLiteral("file:///inline/%1.qml").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'))));
        const std::unique_ptr<QObject> mock = create(component);
        QVERIFY(mock);
        const QStringList problems = driftOf(mock.get(), AppController::staticMetaObject);
        // One wrong line can cause several problems, so a faulty row only has to contain the
        // expected text, while the faithful row must produce none at all.
        if (problem.isEmpty())
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        else
            QVERIFY2(problems.join(QStringLiteral("; ")).contains(problem), qPrintable(problems.join(QStringLiteral("; "))));
    }
};

// A QCoreApplication is enough for the QML engine and the meta-objects, so the test runs without a
// display.
QTEST_GUILESS_MAIN(TestMockDrift)

#include "tst_mockdrift.moc"
