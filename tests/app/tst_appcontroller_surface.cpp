/*
 * Turns the controller's meta-object and a text table into the same kind of string lists and
 * compares them, so a changed name, type, order or flag fails with the first differing line.
 * initTestCase parses the table once into a member that the later tests read; the meta-object side
 * is rebuilt for each row from static data and needs no controller instance. One test compares
 * member counts, another the lines themselves. Two further tests make a controller from the
 * fixture and check values that the declarations can't show: the track height bounds and the empty
 * selection map.
 */
#include "controller/AppController.h"

#include "model/Project.h"

#include "app/AppControllerTestAccess.h"
#include "app/ControllerFixture.h"
#include "app/ControllerTestSetup.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace ornik;
using Access = AppControllerTestAccess;
using controllertest::clipOf;
using controllertest::kSecond;

// The controller's declared interface against the checked-in table appcontroller_surface.txt. Both
// sides are written out as one line per member in the table's order, so a mismatch names the first
// member that drifted.
namespace {

// Filled by readTable() from the text file and by readMetaObject() from the class. Order within a
// list is part of the comparison, so both readers append in the order they meet the members.
struct Surface
{
    QStringList properties;
    QStringList signalList;
    QStringList methods; // each defaulted method followed by its "clone" line
    // Counted by readTable() alone; readMetaObject() leaves it at 0. As each such method takes two
    // lines, methods.size() - defaulted is the number of methods as written in the table.
    int defaulted = 0;
};

// "QUrl url, double atSeconds = -1" -> {"QUrl url", "double atSeconds"}; `hasDefault` tells whether the
// last parameter has a default (only the last one may).
QStringList tableParameters(const QString& text, bool* hasDefault, QString* error)
{
    *hasDefault = false;
    QStringList parameters;
    // Splitting an empty text yields one empty item, so without this return "f()" would come out
    // with one nameless parameter.
    if (text.trimmed().isEmpty())
        return parameters;
    // The separator is a comma and a blank, so a type with template arguments has to be written
    // without a blank after its comma, as moc normalises it.
    const QStringList items = text.split(QStringLiteral(", "));
    for (int i = 0; i < items.size(); ++i) {
        const QString item = items.at(i).trimmed();
        // The blanks around the equals sign are part of the form. For "double atSeconds = -1" the
        // text left of them, "double atSeconds", is kept and the value is dropped, since the
        // meta-object holds no default values.
        const qsizetype equals = item.indexOf(QStringLiteral(" = "));
        if (equals >= 0) {
            if (i != items.size() - 1)
                *error = QStringLiteral("default before the last parameter: ") + text;
            *hasDefault = true;
        }
        parameters << (equals >= 0 ? item.left(equals) : item);
    }
    return parameters;
}

// Reads the table. Lines: "property <name> <type> constant|read|write <setter> <notify|->",
// "signal <name>(<parameters>)", "method <return> <name>(<parameters>)[ const]".
Surface readTable(const QString& path, QString* error)
{
    Surface surface;
    QFile file(path);
    // The caller learns of a failure through `error` alone: the surface returned here is merely
    // empty. Text mode turns "\r\n" into "\n", so the anchored patterns and the blank-line check
    // also work on a file with such line ends.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read ") + path;
        return surface;
    }
    // Types are matched as one run without blanks. "write" must be followed by a setter name,
    // while "constant" and "read" take none.
    static const QRegularExpression property(
        QStringLiteral(R"(^property (\w+) (\S+) (constant|read|write \w+) (\w+|-)$)"));
    static const QRegularExpression signal(QStringLiteral(R"(^signal (\w+)\((.*)\)$)"));
    // The fourth capture keeps its leading blank, or is empty, so it can be appended to the
    // closing bracket as it is.
    static const QRegularExpression method(QStringLiteral(R"(^method (\S+) (\w+)\((.*)\)( const)?$)"));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // An unreadable line is noted in `error` and reading goes on, so with several bad lines the
    // message names the last one.
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        bool hasDefault = false;
        if (const auto m = property.match(line); m.hasMatch()) {
            // Cuts "write setZoom" down to "write". The meta-object tells that a property can be
            // written but not by which function, so "property zoom double write setZoom
            // zoomChanged" becomes "zoom double write zoomChanged".
            const QString access = m.captured(3).section(QLatin1Char(' '), 0, 0);
            const QStringList fields{m.captured(1), m.captured(2), access, m.captured(4)};
            surface.properties << fields.join(QLatin1Char(' '));
        } else if (const auto m = signal.match(line); m.hasMatch()) {
            const QStringList parameters = tableParameters(m.captured(2), &hasDefault, error);
            surface.signalList << QStringLiteral("%1(%2)").arg(m.captured(1), parameters.join(QStringLiteral(", ")));
        } else if (const auto m = method.match(line); m.hasMatch()) {
            const QStringList parameters = tableParameters(m.captured(3), &hasDefault, error);
            const QString head = QStringLiteral("%1 %2(").arg(m.captured(1), m.captured(2));
            const QString constness = m.captured(4);
            surface.methods << head + parameters.join(QStringLiteral(", ")) + QLatin1Char(')') + constness;
            // moc lists a method with a default argument twice: in full, then directly after it
            // without that argument and flagged Cloned. "method bool f(int a, double b = 1)"
            // therefore gives "bool f(int a, double b)" and "clone bool f(int a)".
            if (hasDefault) {
                ++surface.defaulted;
                const QStringList kept = parameters.mid(0, parameters.size() - 1);
                surface.methods << QStringLiteral("clone ") + head + kept.join(QStringLiteral(", ")) + QLatin1Char(')')
                        + constness;
            }
        } else {
            *error = QStringLiteral("unreadable table line: ") + line;
        }
    }
    return surface;
}

// Gives "type name" pairs joined as the table writes them. A parameter without a name in the
// header leaves "int " with a trailing blank; table items are trimmed, so such a parameter shows
// up as a difference.
QString parametersOf(const QMetaMethod& method)
{
    QStringList parameters;
    const QList<QByteArray> types = method.parameterTypes();
    const QList<QByteArray> names = method.parameterNames();
    for (int i = 0; i < types.size(); ++i)
        parameters << QString::fromLatin1(types.at(i) + ' ' + names.value(i));
    return parameters.join(QStringLiteral(", "));
}

// The class's own members in the table's form. Anything QML could not see or the table does not allow
// shows up as a marker in the line (a flag, "slot", "private", "constructor").
Surface readMetaObject(const QMetaObject& meta)
{
    Surface surface;
    // Starting at the offset leaves out what QObject and other base classes declare, such as
    // objectName.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty p = meta.property(i);
        // Constant is tested first, so a property that is both constant and writable reads as
        // "constant" here and gets the "writable" marker below.
        const QString access = p.isConstant() ? QStringLiteral("constant")
                                              : (p.isWritable() ? QStringLiteral("write") : QStringLiteral("read"));
        const QString notify = p.hasNotifySignal() ? QString::fromLatin1(p.notifySignal().name()) : QStringLiteral("-");
        QString line = QStringList{QString::fromLatin1(p.name()), QString::fromLatin1(p.typeName()), access, notify}
                           .join(QLatin1Char(' '));
        // The first four entries are traits an ordinary property has, so their absence is marked;
        // the others are marked when present. A table line ends after the notify name, so a line
        // such as "zoom double read - [final]" has no counterpart there.
        const QList<QPair<bool, const char*>> unexpected = {
            {!p.isReadable(), "unreadable"}, {!p.isScriptable(), "unscriptable"}, {!p.isStored(), "unstored"},
            {!p.isDesignable(), "undesignable"}, {p.isResettable(), "resettable"}, {p.isBindable(), "bindable"},
            {p.isRequired(), "required"}, {p.isFinal(), "final"}, {p.isConstant() && p.isWritable(), "writable"}};
        for (const auto& [present, flag] : unexpected) {
            if (present)
                line += QStringLiteral(" [%1]").arg(QString::fromLatin1(flag));
        }
        surface.properties << line;
    }
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        QString prefix;
        // Covers protected members too. The table patterns allow no extra word before the name or
        // the return type, so a prefixed line can't be matched by a table entry.
        if (m.access() != QMetaMethod::Public)
            prefix += QStringLiteral("private ");
        // Signals leave the loop before the clone check and carry no return type, which is the
        // form readTable() gives them.
        if (m.methodType() == QMetaMethod::Signal) {
            surface.signalList << prefix + QStringLiteral("%1(%2)").arg(QString::fromLatin1(m.name()), parametersOf(m));
            continue;
        }
        // Must be the same word as in readTable(), because these lines are expected in the table's
        // list.
        if (m.attributes() & QMetaMethod::Cloned)
            prefix += QStringLiteral("clone ");
        if (m.methodType() == QMetaMethod::Slot)
            prefix += QStringLiteral("slot ");
        surface.methods << prefix
                + QStringLiteral("%1 %2(%3)").arg(QString::fromLatin1(m.typeName()), QString::fromLatin1(m.name()),
                                                  parametersOf(m))
                + (m.isConst() ? QStringLiteral(" const") : QString());
    }
    // Invokable constructors are numbered apart from the methods and go behind them, so in an
    // otherwise matching list they appear as surplus lines at the end.
    for (int i = meta.constructorCount() - 1; i >= 0; --i)
        surface.methods << QStringLiteral("constructor ") + QString::fromLatin1(meta.constructor(i).methodSignature());
    return surface;
}

// The first index where the lists differ, with both lines, or an empty text when they are equal.
QString firstDifference(const QStringList& actual, const QStringList& expected)
{
    // Runs to the longer list's end, with "(none)" filling in for the shorter. Three declared
    // lines against two in the table give: at 2: declared "...", table "(none)".
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const QString a = actual.value(i, QStringLiteral("(none)"));
        const QString e = expected.value(i, QStringLiteral("(none)"));
        // Both texts go into one arg() call, so a "%" sequence inside the first is not taken for a
        // placeholder of the second.
        if (a != e)
            return QStringLiteral("at %1: declared \"%2\", table \"%3\"").arg(i).arg(a, e);
    }
    return {};
}

} // namespace

class TestAppControllerSurface : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    ControllerFixture fixture;
    Surface table;

private slots:
    void initTestCase()
    {
        // Done before the first fixture.make(), so the controllers made by the tests come after
        // the switch to the temporary settings.
        controllertest::useTestSettings(settingsDir.path(), QStringLiteral("tst_appcontroller_surface"));
        QString error;
        // A failed check here makes Qt Test skip the other tests, so none of them compares against
        // a table that was read in part.
        table = readTable(QFINDTESTDATA("appcontroller_surface.txt"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The sizes first, counted on the controller's meta-object: a member added or removed on one side
    // shows here as such before the line-by-line comparison names it.
    void tableHoldsTheWholeSurface()
    {
        const QMetaObject& meta = AppController::staticMetaObject;
        int signalCount = 0;
        int invokables = 0;
        int cloned = 0;
        // Signals are sorted out before clones are looked at, the same precedence as in
        // readMetaObject().
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod m = meta.method(i);
            if (m.methodType() == QMetaMethod::Signal)
                ++signalCount;
            else if (m.attributes() & QMetaMethod::Cloned)
                ++cloned;
            else
                ++invokables;
        }
        // Ten methods of which three have a default take 13 table lines: 13 - 3 must equal the 10
        // uncloned methods, and 3 the clones. A method with two default arguments gets two clones
        // from moc and so upsets the last count.
        QCOMPARE(table.properties.size(), meta.propertyCount() - meta.propertyOffset());
        QCOMPARE(table.signalList.size(), signalCount);
        QCOMPARE(table.methods.size() - table.defaulted, invokables);
        QCOMPARE(table.defaulted, cloned);
    }

    // One row per list, so a difference in the properties doesn't hide one in the signals or
    // methods.
    void declarationsMatchTheTable_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("properties") << QStringLiteral("properties");
        QTest::newRow("signals") << QStringLiteral("signals");
        QTest::newRow("invokables") << QStringLiteral("invokables");
    }

    void declarationsMatchTheTable()
    {
        QFETCH(QString, part);
        const Surface declared = readMetaObject(AppController::staticMetaObject);
        QStringList actual;
        QStringList expected;
        if (part == QLatin1String("properties")) {
            actual = declared.properties;
            expected = table.properties;
        } else if (part == QLatin1String("signals")) {
            actual = declared.signalList;
            expected = table.signalList;
        } else {
            actual = declared.methods;
            expected = table.methods;
        }
        const QString difference = firstDifference(actual, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void trackHeightBoundsAreTheReaderClamp()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        QCOMPARE(c.trackHeightScaleMin(), 0.6);
        QCOMPARE(c.trackHeightScaleMax(), 4.0);
        // A project read from JSON lands on the same bounds.
        QJsonObject json = Access::project(c).toJson();
        QJsonArray tracks;
        // One value below the lower bound and one above the upper: track 0 must come back as 0.6
        // and track 1 as 4.0.
        for (double scale : {0.1, 9.0}) {
            QJsonObject track;
            track.insert(QStringLiteral("type"), QStringLiteral("video"));
            track.insert(QStringLiteral("heightScale"), scale);
            tracks.append(track);
        }
        // Replaces the track list in an otherwise complete project, so the parser gets the
        // remaining fields as the controller itself writes them.
        json.insert(QStringLiteral("tracks"), tracks);
        QString error;
        QVERIFY2(c.applyProjectJson(QJsonDocument(json).toJson(), &error), qPrintable(error));
        QCOMPARE(c.trackHeightScale(0), c.trackHeightScaleMin());
        QCOMPARE(c.trackHeightScale(1), c.trackHeightScaleMax());
    }

    void selectedClipDataIsEmptyWithoutSelection()
    {
        auto controller = fixture.make();
        AppController& c = *controller;
        Access::project(c).tracks[0].clips = {clipOf(QStringLiteral("a"), 0, kSecond)};
        c.selectClip(0, 0);
        // Shows that the map is filled while a clip is selected, so the emptiness checked below
        // comes from clearing the selection.
        QVERIFY(!c.selectedClipData().isEmpty());
        c.clearSelection();
        // Read through the property system to see the variant itself. An invalid variant would
        // also convert to an empty map, so the type is checked before the content.
        const QVariant data = c.property("selectedClipData");
        QCOMPARE(data.metaType(), QMetaType::fromType<QVariantMap>());
        QVERIFY(data.toMap().isEmpty());
    }
};

QTEST_MAIN(TestAppControllerSurface)

#include "tst_appcontroller_surface.moc"
