#pragma once

#include "model/ShapeStyle.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>

// Outlines of shape clips. Pure functions: no state, safe on any thread at once.
namespace ornik {

// Outline of style.kind inside rect, scaled to it. Empty when the rectangle's width or height is 0 or
// less; a kind outside the table draws the rectangle.
QPainterPath shapePath(const ShapeStyle& style, const QRectF& rect);

// The elements of shapePath as SVG path text: "M x y", "L x y", "C x1 y1 x2 y2 x y", numbers with three
// decimals, no close command (a closed subpath ends on its first point). Empty for an empty path.
QString shapeSvgPath(const ShapeStyle& style, const QRectF& rect);

// Regular polygon of max(3, sides) corners inscribed in the rectangle's ellipse. With rotation 0 the
// first corner is the top centre and the corners follow clockwise on screen. The rectangle is not
// checked: a zero-size one gives coinciding points.
QPainterPath regularPolygonPath(const QRectF& rect, int sides, double rotationDegrees);

// Heart filling the rectangle, tip at the bottom centre. The rectangle is not checked.
QPainterPath heartPath(const QRectF& rect);

} // namespace ornik
