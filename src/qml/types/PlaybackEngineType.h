/*
 * Lets QML name the PlaybackEngine type, while creating one there fails with the given message.
 */
#pragma once

#include "playback/PlaybackEngine.h"

#include <QtQml/qqml.h>

// The controller's player (EditorState.playback).
struct PlaybackEngineType
{
    Q_GADGET
    QML_FOREIGN(PlaybackEngine)
    QML_NAMED_ELEMENT(PlaybackEngine)
    QML_UNCREATABLE("The playback engine belongs to the controller")
};
