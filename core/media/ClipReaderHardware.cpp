#include "media/ClipReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
}

// The VAAPI path. This build has no hardware decoder yet: every stream is decoded in software.

bool ClipReader::tryOpenHardwareDecoder()
{
    return hwActive;
}

bool ClipReader::transferHwFrameToImage(const AVFrame* frame, QImage& out, int width, int height)
{
    Q_UNUSED(frame);
    Q_UNUSED(out);
    Q_UNUSED(width);
    Q_UNUSED(height);
    return false;
}

void ClipReader::teardownHwScaler()
{
    hwScalerGraph.reset();
    hwScalerSource = nullptr;
    hwScalerSink = nullptr;
    hwScalerFramesContext.reset();
    hwScaledFrame.reset();
    hwDownloadFrame.reset();
    hwScalerSize = QSize(0, 0);
}

bool ClipReader::fallbackFromHardwareDecoder()
{
    if (hwActive || hwDeviceContext) {
        teardownVideoDecoder();
        hwDisabled = true;
    }
    return openSoftwareVideoDecoder();
}
