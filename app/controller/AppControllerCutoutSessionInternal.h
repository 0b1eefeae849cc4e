#pragma once

// The cut-out session's rules and the work of its two pool jobs, kept to the controller; declared here
// so that tests reach them.

#include "controller/JobEngines.h"

#include "ai/Sam2Embedding.h"
#include "ai/Sam2MaskResult.h"
#include "ai/Sam2Prompt.h"
#include "model/Clip.h"
#include "model/TimeUs.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QVariantList>

#include <memory>

// The source time of the session frame at timeline time `timelineUs`: the time held between the clip's
// start and its last microsecond, then through the clip's speed, speed curve and direction.
ornik::TimeUs segmentationSourceUs(const ornik::Clip& clip, ornik::TimeUs timelineUs);

// The session's points ({"x", "y", "include"}, fractions of the frame) in pixels of a frame of `size`.
ornik::Sam2Prompt segmentationPrompt(const QVariantList& points, QSize size);

// What the frame job hands back: the frame fitted into the box (null when none was decoded), its
// encoding (null when there is no frame; invalid when encoding failed) and, on either failure, the
// segmenter's last error text.
struct SegmentationFrame
{
    QImage frame;
    std::shared_ptr<const ornik::Sam2Embedding> embedding;
    QString error;
};

// The frame job: one read and one encoding. Thread: a pool thread; blocks on the read and the segmenter.
SegmentationFrame readSegmentationFrame(const JobEngines& engines, const QString& path, ornik::TimeUs sourceUs,
                                        int maxWidth, int maxHeight);

// The preview job: the mask of the encoded frame for `prompt`, without tracking memory. Thread: a pool
// thread; blocks on the segmenter.
ornik::Sam2MaskResult previewSegmentation(const JobEngines& engines, const ornik::Sam2Embedding& embedding,
                                          const ornik::Sam2Prompt& prompt);
