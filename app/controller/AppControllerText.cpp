/*
 * Changes the text of a text clip, either live inside a preview drag or in one step as an edit of
 * its own. An inline session runs beginTextEdit, then previewSetClipTextContent for each state of
 * the text, then commitTextEdit and endTextEdit. Each write goes through writeText, so a clip's
 * content and its name change together. Indices that do not lead to a text clip change no text.
 */
#include "controller/AppController.h"

#include "controller/AppControllerTextInternal.h"

#include <algorithm>

namespace ornik {

namespace {

constexpr qsizetype kTextClipNameUnits = 32;

} // namespace

QString editedTextClipName(const QString& text)
{
    qsizetype length = std::min(text.size(), kTextClipNameUnits);
    // The size test comes first, so an empty text never reads index -1; past it `length` is 32 and
    // the unit read is index 31. An emoji on indices 31 and 32 leaves a name of 31 units.
    if (length < text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace ornik

using namespace ornik;

namespace {

// The clip at valid indices when it is a text clip; null otherwise.
const Clip* textClipAt(const Project& project, int trackIndex, int clipIndex)
{
    if (trackIndex < 0 || trackIndex >= project.tracks.size())
        return nullptr;
    const QList<Clip>& clips = project.tracks.at(trackIndex).clips;
    if (clipIndex < 0 || clipIndex >= clips.size() || clips.at(clipIndex).type != ClipType::Text)
        return nullptr;
    return &clips.at(clipIndex);
}

// The name counts too: a clip with the right text under another name is still written.
bool holdsText(const Clip& clip, const QString& text)
{
    return clip.textContent == text && clip.name == editedTextClipName(text);
}

void writeText(Clip& clip, const QString& text)
{
    clip.textContent = text;
    clip.name = editedTextClipName(text);
}

} // namespace

void AppController::beginTextEdit(int trackIndex, int clipIndex)
{
    const Clip* clip = textClipAt(project_, trackIndex, clipIndex);
    if (!clip)
        return;
    const QString clipId = clip->id;
    if (!previewDragActive_)
        beginPreviewDrag(QStringLiteral("Edit text"));
    // The editor draws this clip's text itself; still frames leave it out.
    playback_.setEditingClipId(clipId);
    if (!inlineTextEditing_) {
        inlineTextEditing_ = true;
        emit inlineTextEditingChanged();
    }
}

void AppController::previewSetClipTextContent(int trackIndex, int clipIndex, const QString& text)
{
    const Clip* clip = textClipAt(project_, trackIndex, clipIndex);
    if (!clip || holdsText(*clip, text))
        return;
    // The drag's snapshot is taken before the live project is written.
    if (!previewDragActive_)
        beginPreviewDrag(QStringLiteral("Edit text"));
    writeText(project_.tracks[trackIndex].clips[clipIndex], text);
    emitPreviewFrame();
}

void AppController::commitTextEdit(int trackIndex, int clipIndex, const QString& text)
{
    const Clip* clip = textClipAt(project_, trackIndex, clipIndex);
    if (!clip)
        return;
    const QString trimmed = text.trimmed();
    // An open drag is committed even when the trimmed text is already in place, since returning
    // early would leave it open.
    if (previewDragActive_) {
        writeText(project_.tracks[trackIndex].clips[clipIndex], trimmed);
        commitPreviewDrag();
        return;
    }
    if (holdsText(*clip, trimmed))
        return;
    const Project before = project_;
    writeText(project_.tracks[trackIndex].clips[clipIndex], trimmed);
    pushProjectEdit(before, QStringLiteral("Text updated"));
    finishEdit(tr("Text updated"));
}

void AppController::endTextEdit()
{
    if (inlineTextEditing_) {
        inlineTextEditing_ = false;
        emit inlineTextEditingChanged();
    }
    syncTextOverlaySkip();
}

// Does not compare with the present text, so setting the same text again also pushes an edit.
void AppController::setClipTextContent(int trackIndex, int clipIndex, const QString& text)
{
    if (!textClipAt(project_, trackIndex, clipIndex))
        return;
    const Project before = project_;
    writeText(project_.tracks[trackIndex].clips[clipIndex], text.trimmed());
    pushProjectEdit(before, QStringLiteral("Text updated"));
    finishEdit(tr("Text updated"));
}
