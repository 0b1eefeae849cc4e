#include "controller/AppController.h"

// Not built yet: each operation gives its neutral value and changes nothing.

void AppController::applyTangents(ornik::Keyframe<double>&, double, double, double, double, bool)
{
}

void AppController::setClipKeyframe(int, int, const QString&, double, double)
{
}

void AppController::removeClipKeyframe(int, int, const QString&, double)
{
}

void AppController::setKeyframeTangents(
    int, int, const QString&, double, double, double, double, double, bool)
{
}

void AppController::setKeyframeHold(int, int, const QString&, double, bool)
{
}

void AppController::setKeyframeInterpolation(int, int, const QString&, const QString&)
{
}

void AppController::setClipPropertyKeyframesEnabled(int, int, const QString&, bool)
{
}

void AppController::toggleClipPropertyKeyframesEnabled(int, int, const QString&)
{
}

bool AppController::clipPropertyKeyframesEnabled(int, int, const QString&) const
{
    return true;
}

double AppController::propertyValueAt(int, int, const QString&, double, double fallback) const
{
    return fallback;
}

double AppController::propertyBaseValue(int, int, const QString&, double fallback) const
{
    return fallback;
}

QStringList AppController::clipAnimatedProperties(int, int) const
{
    return {};
}

QVariantList AppController::clipKeyframes(int, int, const QString&) const
{
    return {};
}

ornik::Keyframe<double>* AppController::keyframeAt(int, int, const QString&, double)
{
    return nullptr;
}

void AppController::showKeyframeGraphProperty(const QString&)
{
}

void AppController::toggleKeyframeGraphPropertyVisible(const QString&)
{
}

void AppController::dropKeyframeGraphPropertiesForEffect(int)
{
}
