import QtQuick
import QtQuick.Controls.Basic
import Ornik

// The horizontal slider: a 4 px groove with an accent fill, a 14 px handle and a value readout at the
// handle. Inside a scrolling view a press keeps the nearest scrollable ancestor from taking the drag,
// and the wheel scrolls that ancestor instead of changing the value. The caller gives it a width.
Slider {
    id: control

    property bool showValueTooltip: true
    property var valueFormatter: (v) => Number(v).toFixed(2)
    // The ancestor the current press holds non-interactive; null while none is held.
    property var _flickable: null
    property bool _flickableWasInteractive: true
    property bool _ready: false

    // The nearest ancestor, from `item` upwards, that scrolls like a Flickable; null at the top.
    function findFlickable(item) {
        for (let candidate = item; candidate; candidate = candidate.parent) {
            if (candidate.contentX !== undefined && candidate.interactive !== undefined
                    && candidate.contentHeight !== undefined)
                return candidate
        }
        return null
    }

    function restoreFlickable() {
        _flickable = null
    }

    from: 0
    to: 1
    live: true
    implicitHeight: 22
    padding: 0
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.5

    Accessible.role: Accessible.Slider

    // The bound that has just changed wins, so the range is never inverted.
    onFromChanged: {
        if (_ready && from > to)
            to = from
    }
    onToChanged: {
        if (_ready && to < from)
            from = to
    }
    Component.onCompleted: {
        _ready = true
        if (from > to)
            to = from
    }
    Component.onDestruction: restoreFlickable()

    // Kept apart from the caller's own pressed handler, which adds to it.
    Connections {
        target: control
        function onPressedChanged() {
            if (!control.pressed) {
                control.restoreFlickable()
                return
            }
            const flickable = control.findFlickable(control.parent)
            if (flickable) {
                control._flickableWasInteractive = flickable.interactive
                holdTarget.flickable = flickable
            }
            control._flickable = flickable
        }
    }

    // Holds the ancestor's `interactive` at false; when released (or destroyed) it gives back the
    // earlier binding or value. The target outlives the hold, so the restore always reaches it.
    QtObject {
        id: holdTarget
        property var flickable: null
    }
    Binding {
        target: holdTarget.flickable
        property: "interactive"
        value: false
        when: control._flickable !== null
        restoreMode: Binding.RestoreBindingOrValue
    }

    background: Rectangle {
        x: control.leftPadding
        y: control.topPadding + control.availableHeight / 2 - height / 2
        width: control.availableWidth
        height: Theme.spacingSm
        radius: height / 2
        color: Theme.panelMuted

        Rectangle {
            objectName: "valueFill"
            width: control.visualPosition * parent.width
            height: parent.height
            radius: parent.radius
            color: Theme.primary

            // A drag follows the pointer at once; every other change glides.
            Behavior on width {
                enabled: !control.pressed
                NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
            }
        }
    }

    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + control.availableHeight / 2 - height / 2
        width: Theme.iconSizeMd
        height: Theme.iconSizeMd
        radius: width / 2
        color: control.pressed ? Theme.panelSecondaryForeground
             : control.hovered ? Qt.lighter(Theme.primary, 1.15)
             : Theme.primary
        scale: control.pressed ? 1.1 : control.hovered || control.visualFocus ? 1.05 : 1.0
        border.width: Theme.borderWidthFocus
        border.color: control.visualFocus ? Theme.focusRing : Theme.primaryForeground

        Behavior on x {
            enabled: !control.pressed
            NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
        Behavior on color {
            ColorAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
        Behavior on scale {
            NumberAnimation { duration: Theme.durationFast; easing.type: Theme.easing }
        }
    }

    ThemedToolTip {
        objectName: "valueToolTip"
        parent: control.handle
        text: String(control.valueFormatter(control.value))
        delay: control.pressed ? 0 : Theme.tooltipDelay
        visible: control.showValueTooltip && (control.pressed || control.hovered)
    }

    // The wheel rule: scrolls the nearest scrollable ancestor (even a non-interactive one) by the pixel
    // delta, or 15 px a notch, within 0 .. contentHeight - height. Returns false (declined) when there
    // is nothing to scroll; an event without a vertical delta is taken and scrolls nothing.
    function _wheelScroll(pixelDeltaY, angleDeltaY) {
        const flickable = findFlickable(parent)
        const maxY = flickable ? Math.max(0, flickable.contentHeight - flickable.height) : 0
        if (!flickable || maxY <= 0)
            return false
        const dy = pixelDeltaY !== 0 ? pixelDeltaY : angleDeltaY / 8
        flickable.contentY = Math.max(0, Math.min(maxY, flickable.contentY - dy))
        return true
    }

    MouseArea {
        objectName: "pointerArea"
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onWheel: (wheel) => { wheel.accepted = control._wheelScroll(wheel.pixelDelta.y, wheel.angleDelta.y) }
    }
}
