import QtQuick
import Ornik

// A loading placeholder: a flat box with a soft 18° highlight band swept across it by an animator
// while `animated`, shown (its ancestors included) and wider than 0. The band's x is not written while
// it sweeps, so a sweep costs no binding work per frame; a stopped sweep leaves the band where it was
// and the next one starts from the left. The caller gives it its size.
Rectangle {
    id: root

    property bool animated: true
    property real shimmerWidth: 80
    readonly property alias _sweep: sweep

    color: Theme.skeletonColor
    radius: Theme.radiusSm
    clip: true

    Rectangle {
        id: shimmer
        objectName: "shimmer"
        width: root.shimmerWidth
        height: root.height * 2
        anchors.verticalCenter: parent.verticalCenter
        rotation: 18
        opacity: 0.55
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.5; color: Theme.skeletonHighlight }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }

    // Both ends are taken when a sweep starts; a resize moves them at the next start.
    XAnimator {
        id: sweep
        target: shimmer
        from: -shimmer.width
        to: root.width + shimmer.width
        duration: 1200
        easing.type: Easing.InOutQuad
        loops: Animation.Infinite
        running: root.animated && root.visible && root.width > 0
    }
}
