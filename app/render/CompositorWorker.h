#pragma once

#include "model/Project.h"
#include "model/TimeUs.h"
#include "render/FrameCompositor.h"
#include "render/GpuFrameTexture.h"

#include <QObject>

#include <functional>
#include <memory>

// Runs the composites of the compositor service on its worker thread, one at a time, and keeps the
// snapshot of the latest one alive until the next replaces it.
class CompositorWorker : public QObject
{
    Q_OBJECT

public:
    // Composes `snapshot` (never null) at a time; by default the frame compositor into a present target.
    using ComposeFunction = std::function<GpuFrameTexture(const std::shared_ptr<const ornik::Project>& snapshot,
                                                          ornik::TimeUs timeUs,
                                                          const FrameCompositor::RenderOptions& options)>;

    // A null `compose` uses FrameCompositor::compositeToTextureAt on the snapshot.
    explicit CompositorWorker(ComposeFunction compose = {});

signals:
    void frameReady(GpuFrameTexture frame, ornik::TimeUs timeUs);

public slots:
    void composite(ornik::TimeUs timeUs, FrameCompositor::RenderOptions options,
                   std::shared_ptr<const ornik::Project> snapshot);

private:
    ComposeFunction compose_;
    FrameCompositor compositor_;
    std::shared_ptr<const ornik::Project> snapshot_;
};
