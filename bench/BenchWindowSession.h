#pragma once

// The whole main window (Main.qml) as the program starts it, on its own services, for the benchmarks that
// measure what a user sees in it; waits on its event loop; a one-clip project.

#include "addonstore/AddonManager.h"
#include "controller/EditorState.h"
#include "dialogs/FileDialogs.h"
#include "library/AssetLibrary.h"
#include "model/Project.h"
#include "shell/AppStartup.h"
#include "update/UpdateChecker.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <vector>

namespace BenchWindow {

// Runs the event loop until `done` holds or `timeoutMs` passed; false on time-out.
template <typename Done>
inline bool waitUntil(Done done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Runs the event loop until the window has drawn nothing for `quietMs` (at most 60 s).
inline void settle(QQuickWindow* window, int quietMs = 500)
{
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, [&] { sinceFrame.restart(); });
    waitUntil([&] { return sinceFrame.elapsed() >= quietMs; }, 60000);
    QObject::disconnect(counting);
}

// Milliseconds from `act` to the end of the next frame of `window`; -1 when none came within 10 s. Adds
// the time `act` itself took to `callMs`.
template <typename Act>
inline double timedFrame(QQuickWindow* window, Act act, std::vector<double>* callMs = nullptr)
{
    QElapsedTimer timer;
    double endMs = -1;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        if (endMs < 0)
            endMs = double(timer.nsecsElapsed()) / 1e6;
    });
    timer.start();
    act();
    if (callMs)
        callMs->push_back(double(timer.nsecsElapsed()) / 1e6);
    window->update();
    waitUntil([&] { return endMs >= 0; }, 10000);
    QObject::disconnect(connection);
    return endMs;
}

// The main window on its own services, as the program starts it, without the add-on index and the
// release feed (no network).
class WindowSession
{
public:
    WindowSession()
        : controller(&library, nullptr)
        , addons(QString(), QString())
        , updates(QString())
        , services{&library, &controller, &fileDialogs, &addons, &updates}
    {
        AppStartup::publishServices(&services);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        AppStartup::addImageProviders(&engine);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Ornik/Main.qml")));
        root.reset(component.create());
        window = qobject_cast<QQuickWindow*>(root.get());
        if (!window)
            std::printf("failed: %s\n", qPrintable(component.errorString()));
    }

    // Opens `bundle` and waits for its picture to settle, the layout question put away.
    bool open(const QString& bundle)
    {
        if (!window || !waitUntil([&] { return window->isExposed(); }, 20000))
            return false;
        controller.loadProject(QUrl::fromLocalFile(bundle));
        if (!waitUntil([&] { return !controller.projectLoading() && !controller.tracks().isEmpty(); }, 120000))
            return false;
        waitUntil([] { return false; }, 300);
        if (QObject* chooser = root->findChild<QObject*>(QStringLiteral("layoutChooserDialog")))
            QMetaObject::invokeMethod(chooser, "close");
        settle(window, 1000);
        return true;
    }

    AssetLibrary library;
    EditorState controller;
    FileDialogs fileDialogs;
    AddonManager addons;
    UpdateChecker updates;
    AppStartup::PublishedServices services;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow* window = nullptr;
};

// A project of one video clip of `durationUs` from `clipPath` (1920 x 1080, 30 fps, with sound).
inline ornik::Project oneClipProject(const QString& clipPath, ornik::TimeUs durationUs)
{
    using namespace ornik;
    Project project;
    project.id = QStringLiteral("window-bench");
    project.projectName = QStringLiteral("Window bench");
    MediaAsset asset;
    asset.path = clipPath;
    asset.name = QFileInfo(clipPath).fileName();
    asset.kind = MediaKind::Video;
    asset.durationUs = durationUs;
    asset.width = 1920;
    asset.height = 1080;
    asset.fps = 30;
    asset.hasAudio = true;
    asset.hasAudioKnown = true;
    const QString assetId = project.addAsset(asset);
    project.tracks.clear();
    Track track;
    track.type = TrackType::Video;
    Clip clip;
    clip.id = QStringLiteral("clip-video");
    clip.type = ClipType::Video;
    clip.assetId = assetId;
    clip.path = clipPath;
    clip.name = asset.name;
    clip.timelineDurationUs = durationUs;
    clip.srcOutUs = durationUs;
    track.clips.append(clip);
    project.tracks.append(track);
    return project;
}

} // namespace BenchWindow
