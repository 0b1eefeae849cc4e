#pragma once

// Reaching into the program's main window from a test that runs its real start-up. Header only;
// include it from tests that link the program's QML module.

#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariant>

namespace mainwindowtest {

// The program's main window, or null before start-up has shown it.
inline QQuickWindow* mainWindow()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(window);
            quickWindow && quickWindow->title() == QStringLiteral("Quorbel Ornik"))
            return quickWindow;
    }
    return nullptr;
}

// The first item named `name` in the visual tree under `root` (with `visibleOnly`, the first visible one).
inline QQuickItem* findItem(QQuickItem* root, const QString& name, bool visibleOnly = false)
{
    if (root->objectName() == name && (!visibleOnly || root->isVisible()))
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name, visibleOnly))
            return found;
    }
    return nullptr;
}

// The value of `expression` in the context of `window`'s root object; an error is a warning.
inline QVariant evaluate(QQuickWindow* window, const QString& expression)
{
    QQmlExpression evaluation(qmlContext(window), window, expression);
    const QVariant value = evaluation.evaluate();
    if (evaluation.hasError())
        qWarning("%s: %s", qPrintable(expression), qPrintable(evaluation.error().toString()));
    return value;
}

} // namespace mainwindowtest
