#pragma once

// The time-echo table shared by the GPU and the CPU test: three opaque frames whose red channel is 100
// (newest), 60 and 40 (oldest), blended as the named mode with the named decay.

#include "render/CompositorFrameHistory.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(ornik::CompositorFrameHistory::EchoBlendMode)

namespace timeecho {

inline QImage solid(int red, QSize size = QSize(8, 6))
{
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(QColor(red, 20, 200, 255));
    return image;
}

inline QList<QImage> threeFrames()
{
    return { solid(100), solid(60), solid(40) };
}

// screen: 1 - (1 - base)(1 - a * over), in 0..255.
inline int screen(int base, int over, double a)
{
    return int(std::lround(255.0 * (1.0 - (1.0 - base / 255.0) * (1.0 - a * over / 255.0))));
}

// Rows: mode, decay, expected red on the CPU path, expected red on the GPU path.
inline void addRows()
{
    using Mode = ornik::CompositorFrameHistory::EchoBlendMode;
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<double>("decay");
    QTest::addColumn<int>("cpuRed");
    QTest::addColumn<int>("gpuRed");
    QTest::newRow("add 0.5") << Mode::Add << 0.5 << 170 << 170;
    QTest::newRow("add 0: cpu newest alone, gpu on the oldest") << Mode::Add << 0.0 << 100 << 140;
    QTest::newRow("add above 1 is 1, clamped") << Mode::Add << 3.0 << 200 << 200;
    QTest::newRow("normal") << Mode::Normal << 0.5 << 100 << 100;
    const int screened = screen(screen(40, 60, 0.5), 100, 1.0);
    QTest::newRow("screen 0.5") << Mode::Screen << 0.5 << screened << screened;
}

inline bool near(int actual, int expected)
{
    return std::abs(actual - expected) <= 1;
}

} // namespace timeecho
