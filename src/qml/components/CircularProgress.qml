import QtQuick
import Ornik

// A small progress ring: the fraction `value` as an arc growing clockwise from 12 o'clock (eased), or,
// while `indeterminate`, a 108° arc turning clockwise once every 1100 ms. Drawn from rectangles (the
// track, two clipped half rings turned to the arc's ends, two round caps), so a change of value costs
// the window one frame and nothing is drawn while the ring rests; the turn runs only while the ring is
// indeterminate and visible.
Item {
    id: root

    property real value: 0
    property bool indeterminate: false
    property real size: 28
    property real strokeWidth: 3
    property color trackColor: Theme.panelMuted
    property color progressColor: Theme.primary
    // Whether a change of `value` sweeps over Theme.durationBase; without, the arc steps once a change.
    property bool eased: true

    // The arc's length in degrees clockwise.
    readonly property real _sweep: indeterminate ? 108 : Math.max(0, Math.min(1, value)) * 360
    readonly property real _half: size / 2
    // The radius of the stroke's middle line, where the caps sit.
    readonly property real _capRadius: _half - strokeWidth / 2

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    Behavior on value {
        enabled: root.eased && !root.indeterminate
        NumberAnimation { duration: Theme.durationBase; easing.type: Theme.easing }
    }

    component Ring: Rectangle {
        property real diameter: 0
        property real stroke: 0
        width: diameter
        height: diameter
        radius: diameter / 2
        color: "transparent"
        border.width: stroke
        antialiasing: true
    }
    // A round end of the arc, centred on the stroke's middle line `orbit` from the ring's centre.
    component Cap: Rectangle {
        // Degrees clockwise from 12 o'clock.
        property real angle: 0
        property real centre: 0
        property real orbit: 0
        x: centre + orbit * Math.sin(angle * Math.PI / 180) - width / 2
        y: centre - orbit * Math.cos(angle * Math.PI / 180) - height / 2
        radius: width / 2
        antialiasing: true
    }

    Ring {
        objectName: "track"
        diameter: root.size
        stroke: root.strokeWidth
        border.color: root.trackColor
    }

    Item {
        id: arc
        objectName: "arc"
        width: root.size
        height: root.size
        visible: root._sweep > 0
        rotation: root.indeterminate ? spin : 0

        // The turn of the indeterminate arc, in degrees clockwise from 12 o'clock.
        property real spin: 0

        // The right half shows the first 180°: the left half of a ring turned by the sweep.
        Item {
            x: root._half
            width: root._half
            height: root.size
            clip: true
            Item {
                x: -root._half
                width: root.size
                height: root.size
                rotation: Math.min(root._sweep, 180)
                Item {
                    width: root._half
                    height: root.size
                    clip: true
                    Ring {
                        diameter: root.size
                        stroke: root.strokeWidth
                        border.color: root.progressColor
                    }
                }
            }
        }
        // The left half shows the rest: the right half of a ring turned by the sweep less 180°.
        Item {
            width: root._half
            height: root.size
            clip: true
            visible: root._sweep > 180
            Item {
                width: root.size
                height: root.size
                rotation: root._sweep - 180
                Item {
                    x: root._half
                    width: root._half
                    height: root.size
                    clip: true
                    Ring {
                        x: -root._half
                        diameter: root.size
                        stroke: root.strokeWidth
                        border.color: root.progressColor
                    }
                }
            }
        }
        Cap {
            angle: 0
            centre: root._half
            orbit: root._capRadius
            width: root.strokeWidth
            height: root.strokeWidth
            color: root.progressColor
        }
        Cap {
            angle: root._sweep
            centre: root._half
            orbit: root._capRadius
            width: root.strokeWidth
            height: root.strokeWidth
            color: root.progressColor
        }

        NumberAnimation {
            target: arc
            property: "spin"
            from: 0
            to: 360
            duration: 1100
            loops: Animation.Infinite
            running: root.indeterminate && root.visible
        }
    }
}
