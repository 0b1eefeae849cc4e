pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ornik

// Sets the project's video size from a platform template and a quality. First-use form (`openChooser`):
// starts on YouTube video at 1080p and cannot be dismissed except by "Decide later". Settings form
// (`openFromSettings`): starts on the template and quality nearest to the project size and closes on
// Escape or a press outside. Continue applies the size at the project's own frame rate and marks the
// layout chosen; rejecting changes nothing.
ThemedDialog {
    id: control

    property string activeCategory: "youtube"
    property string templateId: "yt_video"
    property string qualityId: "1080p"
    property bool fromSettings: false

    readonly property var categories: [
        { id: "youtube", label: qsTr("YouTube"), icon: Theme.icons.brandYoutube },
        { id: "instagram", label: qsTr("Instagram"), icon: Theme.icons.brandInstagram },
        { id: "facebook", label: qsTr("Facebook"), icon: Theme.icons.brandFacebook },
        { id: "tiktok", label: qsTr("TikTok"), icon: Theme.icons.brandTiktok },
        { id: "more", label: qsTr("More"), icon: Theme.icons.grid },
    ]

    // `detail` is the text under the label and is not translated.
    readonly property var templates: [
        { id: "yt_video", category: "youtube", label: qsTr("YT Video"), detail: "16:9", aspect: "16:9", icon: Theme.icons.brandYoutube },
        { id: "yt_short", category: "youtube", label: qsTr("YT Short"), detail: "9:16", aspect: "9:16", icon: Theme.icons.brandYoutube },
        { id: "ig_reel", category: "instagram", label: qsTr("IG Reel"), detail: "9:16", aspect: "9:16", icon: Theme.icons.brandInstagram },
        { id: "ig_story", category: "instagram", label: qsTr("IG Story"), detail: "9:16", aspect: "9:16", icon: Theme.icons.brandInstagram },
        { id: "ig_post", category: "instagram", label: qsTr("IG Post"), detail: "1:1", aspect: "1:1", icon: Theme.icons.brandInstagram },
        { id: "ig_feed", category: "instagram", label: qsTr("IG Feed"), detail: "4:5", aspect: "4:5", icon: Theme.icons.brandInstagram },
        { id: "fb_reel", category: "facebook", label: qsTr("FB Reel"), detail: "9:16", aspect: "9:16", icon: Theme.icons.brandFacebook },
        { id: "fb_video", category: "facebook", label: qsTr("FB Video"), detail: "16:9", aspect: "16:9", icon: Theme.icons.brandFacebook },
        { id: "fb_story", category: "facebook", label: qsTr("FB Story"), detail: "9:16", aspect: "9:16", icon: Theme.icons.brandFacebook },
        { id: "tiktok", category: "tiktok", label: qsTr("TikTok"), detail: "9:16", aspect: "9:16", icon: Theme.icons.brandTiktok },
        { id: "snapchat", category: "more", label: qsTr("Snapchat"), detail: "9:16", aspect: "9:16", icon: Theme.icons.brandSnapchat },
        { id: "x_video", category: "more", label: qsTr("X / Twitter"), detail: "16:9", aspect: "16:9", icon: Theme.icons.brandX },
        { id: "linkedin", category: "more", label: qsTr("LinkedIn"), detail: "16:9", aspect: "16:9", icon: Theme.icons.brandLinkedin },
        { id: "square", category: "more", label: qsTr("Square"), detail: "1:1", aspect: "1:1", icon: Theme.icons.square },
        { id: "landscape", category: "more", label: qsTr("Landscape"), detail: "16:9", aspect: "16:9", icon: Theme.icons.monitor },
        { id: "portrait", category: "more", label: qsTr("Portrait"), detail: "9:16", aspect: "9:16", icon: Theme.icons.smartphone },
    ]

    // Tried in this order when matching the project size: on a tie the higher quality wins.
    readonly property var qualities: [
        { id: "4k", label: qsTr("4K") },
        { id: "1080p", label: qsTr("1080p") },
        { id: "720p", label: qsTr("720p") },
    ]

    readonly property var categoryTemplates: templates.filter(t => t.category === activeCategory)
    readonly property var selectedTemplate: templates.find(t => t.id === templateId) || templates[0]
    readonly property string aspect: selectedTemplate.aspect ? selectedTemplate.aspect : "16:9"
    readonly property int qualityEdge: qualityId === "4k" ? 2160 : qualityId === "720p" ? 720 : 1080
    readonly property var _outSize: sizeFor(aspect, qualityId)
    readonly property int outWidth: _outSize.width
    readonly property int outHeight: _outSize.height
    readonly property real aspectBoxSize: 88
    readonly property real aspectScale: Math.min(aspectBoxSize / Math.max(1, outWidth),
                                                 aspectBoxSize / Math.max(1, outHeight))
    readonly property real previewW: Math.max(8, outWidth * aspectScale)
    readonly property real previewH: Math.max(8, outHeight * aspectScale)

    // Size in px of an aspect at a quality; an unknown aspect is 16:9, an unknown quality 1080p.
    function sizeFor(aspectText, quality) {
        const edge = quality === "4k" ? 2160 : quality === "720p" ? 720 : 1080
        const long16x9 = quality === "4k" ? 3840 : quality === "720p" ? 1280 : 1920
        switch (aspectText) {
        case "9:16":
            return { width: edge, height: long16x9 }
        case "4:5":
            return { width: edge, height: Math.floor(edge * 5 / 4 + 0.5) }
        case "1:1":
            return { width: edge, height: edge }
        default:
            return { width: long16x9, height: edge }
        }
    }

    function openChooser() {
        fromSettings = false
        resetSelection()
        open()
    }

    function openFromSettings() {
        fromSettings = true
        matchCurrentProject()
        open()
    }

    function resetSelection() {
        activeCategory = "youtube"
        templateId = "yt_video"
        qualityId = "1080p"
    }

    // The chosen template stays when it belongs to the category; otherwise the category's first.
    function selectCategory(categoryId) {
        activeCategory = categoryId
        if (selectedTemplate.category === categoryId)
            return
        const first = templates.find(t => t.category === categoryId)
        if (first)
            templateId = first.id
    }

    // Least |Δw| + |Δh| over every template and quality; ties go to the earlier one.
    function matchCurrentProject() {
        const w = EditorState.projectWidth()
        const h = EditorState.projectHeight()
        let best = { templateId: "yt_video", category: "youtube", quality: "1080p", score: Infinity }
        for (const t of templates) {
            for (const q of qualities) {
                const s = sizeFor(t.aspect, q.id)
                const score = Math.abs(s.width - w) + Math.abs(s.height - h)
                if (score < best.score)
                    best = { templateId: t.id, category: t.category, quality: q.id, score: score }
            }
        }
        templateId = best.templateId
        activeCategory = best.category
        qualityId = best.quality
    }

    title: qsTr("Choose your video layout")
    acceptText: qsTr("Continue")
    rejectText: fromSettings ? qsTr("Cancel") : qsTr("Decide later")
    rejectVariant: "secondary"
    closePolicy: fromSettings ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    preferredWidth: Theme.dialogWidthLg

    onAccepted: {
        EditorState.setProjectSetup(outWidth, outHeight, EditorState.projectFps())
        EditorState.markProjectLayoutChosen()
    }

    // A child of the frame's content item rather than its deferred contentItem, so the parts may hold ids.
    Column {
        id: content
        objectName: "layoutContent"

        width: control.availableWidth > 0 ? control.availableWidth : 600
        spacing: Theme.spacingXl

        ThemedLabel {
            objectName: "introLabel"
            width: content.width
            size: "sm"
            text: control.fromSettings
                  ? qsTr("Pick a platform template and quality. This updates the project video size.")
                  : qsTr("Pick a category, then a template and quality. You can change this anytime in Settings → Choose layout.")
        }

        LayoutCategoryStrip {
            width: content.width
            categories: control.categories
            activeCategory: control.activeCategory
            onCategoryClicked: (categoryId) => control.selectCategory(categoryId)
        }

        ThemedLabel {
            text: qsTr("Template")
            tone: "default"
            size: "sm"
        }

        LayoutTemplateList {
            width: content.width
            templates: control.categoryTemplates
            templateId: control.templateId
            onTemplateClicked: (id) => { control.templateId = id }
        }

        ThemedLabel {
            text: qsTr("Quality")
            tone: "default"
            size: "sm"
        }

        Flow {
            objectName: "qualityChips"
            width: content.width
            spacing: 6

            Repeater {
                model: control.qualities

                delegate: ThemedChip {
                    required property var modelData

                    objectName: "qualityChip_" + modelData.id
                    text: modelData.label
                    chipHeight: 28
                    selected: control.qualityId === modelData.id
                    onClicked: control.qualityId = modelData.id
                }
            }
        }

        Row {
            id: summary
            objectName: "summaryRow"
            width: content.width
            spacing: Theme.spacingXl

            Rectangle {
                objectName: "aspectBox"
                width: control.aspectBoxSize
                height: control.aspectBoxSize
                radius: Theme.radiusSm
                color: Theme.appBackground
                border.width: Theme.borderWidth
                border.color: Theme.panelBorder

                Rectangle {
                    objectName: "aspectShape"
                    anchors.centerIn: parent
                    width: control.previewW
                    height: control.previewH
                    radius: 3
                    color: Theme.panelAccent
                    border.width: Theme.borderWidth
                    border.color: Theme.primary

                    Behavior on width {
                        NumberAnimation { duration: Theme.durationBase; easing.type: Theme.easing }
                    }
                    Behavior on height {
                        NumberAnimation { duration: Theme.durationBase; easing.type: Theme.easing }
                    }

                    Text {
                        objectName: "aspectText"
                        anchors.centerIn: parent
                        text: control.aspect
                        color: Theme.panelForeground
                        font.family: Theme.monoFontFamily
                        font.pixelSize: Math.floor(Theme.fontSizeXs)
                        font.weight: Font.Medium
                    }
                }
            }

            Column {
                objectName: "summaryDetails"
                width: summary.width - control.aspectBoxSize - summary.spacing
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                Row {
                    spacing: 8

                    IconGlyph {
                        objectName: "summaryIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: control.selectedTemplate.icon || ""
                        iconSize: 16
                        iconColor: Theme.panelForeground
                    }

                    ThemedLabel {
                        objectName: "summaryLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: control.selectedTemplate.label
                        tone: "default"
                        size: "sm"
                    }
                }

                ThemedLabel {
                    objectName: "sizeText"
                    width: parent.width
                    size: "sm"
                    font.family: Theme.monoFontFamily
                    text: qsTr("%1×%2 · %3").arg(control.outWidth).arg(control.outHeight).arg(control.aspect)
                }

                ThemedLabel {
                    objectName: "previewNote"
                    width: parent.width
                    text: qsTr("Preview shows the canvas aspect ratio")
                }
            }
        }
    }
}
