#pragma once

// Stand-in noise remover and cut-out segmenter for the tool windows' integration tests, on top of the
// real media reads: the cleaned signal is the input times `gain`; a frame's encoding only records its
// size, and a mask is white within a quarter of the frame's shorter side of the include points and
// outside that of the exclude points. While `hold` is set, the denoiser keeps reporting progress 0.5
// until it is refused (cancel) and the cut-out seed waits, both for at most 30 s. Header only; the
// fields are atomics, read on the jobs' pool threads.

#include "controller/JobEngines.h"

#include <QImage>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

struct ToolStandIns : std::enable_shared_from_this<ToolStandIns>
{
    std::atomic<float> gain{0.25f};
    std::atomic<bool> hold{false};

    JobEngines engines(JobEngines base)
    {
        auto self = shared_from_this();
        base.denoiser.available = [] { return true; };
        base.denoiser.lastError = [] { return QStringLiteral("stand-in denoiser error"); };
        base.denoiser.modelPresent = [] { return true; };
        base.denoiser.denoise = [self](const std::vector<float>& samples, const std::function<bool(double)>& progress) {
            return self->denoise(samples, progress);
        };
        base.segmenter.available = [] { return true; };
        base.segmenter.lastError = [] { return QString(); };
        base.segmenter.modelPresent = [] { return true; };
        base.segmenter.installedVariant = [] { return QStringLiteral("stand-in"); };
        base.segmenter.encode = [](const QImage& frame) {
            ornik::Sam2Embedding e;
            e.sourceSize = frame.size();
            e.valid = !frame.isNull();
            return e;
        };
        base.segmenter.segmentSeed = [](const ornik::Sam2Embedding& e, const ornik::Sam2Prompt& p) {
            return maskFor(e.sourceSize, p);
        };
        base.segmenter.newTrack = [self]() -> std::optional<JobEngines::SegmentTrack> {
            auto last = std::make_shared<ornik::Sam2MaskResult>();
            return JobEngines::SegmentTrack{[self, last](const ornik::Sam2Embedding& e, const ornik::Sam2Prompt& p) {
                                                self->waitWhileHeld();
                                                *last = maskFor(e.sourceSize, p);
                                                return *last;
                                            },
                                            [last](const ornik::Sam2Embedding&) { return *last; }};
        };
        return base;
    }

    static ornik::Sam2MaskResult maskFor(QSize size, const ornik::Sam2Prompt& prompt)
    {
        ornik::Sam2MaskResult result;
        if (size.isEmpty())
            return result;
        QImage mask(size, QImage::Format_Grayscale8);
        const double radius = 0.25 * std::min(size.width(), size.height());
        qint64 white = 0;
        for (int y = 0; y < size.height(); ++y) {
            uchar* line = mask.scanLine(y);
            for (int x = 0; x < size.width(); ++x) {
                bool inside = false;
                for (qsizetype i = 0; i < prompt.points.size(); ++i) {
                    const QPointF d = prompt.points[i] - QPointF(x, y);
                    if (d.x() * d.x() + d.y() * d.y() <= radius * radius)
                        inside = prompt.labels.value(i) == 1 ? true : (prompt.labels.value(i) == 0 ? false : inside);
                }
                line[x] = inside ? 255 : 0;
                white += inside ? 1 : 0;
            }
        }
        result.mask = mask;
        result.coverage = double(white) / double(size.width() * size.height());
        result.objectAbsent = white == 0;
        result.ok = true;
        return result;
    }

private:
    void waitWhileHeld() const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (hold.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::vector<float> denoise(const std::vector<float>& samples, const std::function<bool(double)>& progress) const
    {
        if (!progress(0.0))
            return {};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (hold.load() && std::chrono::steady_clock::now() < end) {
            if (!progress(0.5))
                return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<float> out(samples.size());
        const float g = gain.load();
        for (size_t i = 0; i < samples.size(); ++i)
            out[i] = samples[i] * g;
        progress(1.0);
        return out;
    }
};
