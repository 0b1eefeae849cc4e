import QtQuick
import QtTest
import Ornik
import OrnikTest

TestCase {
    name: "ThemeTokens"

    // DesktopColourScheme values
    readonly property int desktopLight: 1
    readonly property int desktopDark: 2

    function colourRow(token, dark, light) {
        return { tag: token, token: token, dark: dark, light: light === undefined ? dark : light }
    }

    function test_colours_data() {
        return [
            colourRow("appBackground", "#0d0d0d", "#ffffff"),
            colourRow("foreground", "#dedede", "#1c1c1c"),
            colourRow("border", "#292929", "#e8e8e8"),
            colourRow("accent", "#242424", "#f5f5f5"),
            colourRow("accentForeground", "#f2f2f2", "#050505"),
            colourRow("mutedForeground", "#808080", "#7a7a7a"),
            colourRow("popoverHover", "#212121", "#f5f5f5"),
            colourRow("panelBackground", "#1a1a1a", "#f9fafb"),
            colourRow("panelForeground", "#d9d9d9", "#212121"),
            colourRow("panelBorder", "#2e2e2e", "#dedede"),
            colourRow("panelAccent", "#262626", "#ededed"),
            colourRow("panelAccentForeground", "#ededed", "#0d0d0d"),
            colourRow("panelMuted", "#383838", "#d4d4d4"),
            colourRow("panelSecondaryBg", "#26200a", "#fff6da"),
            colourRow("panelSecondaryBorder", "#4a3d00", "#ffe7a3"),
            colourRow("panelSecondaryForeground", "#ffcf4a", "#9a6f00"),
            colourRow("skeletonColor", "#242424", "#e8e8e8"),
            colourRow("skeletonHighlight", "#333333", "#f5f5f5"),
            colourRow("panelWaveformColor", "#b3ffffff", "#b3212121"),
            colourRow("beatBarColor", "#8c7ac8ff", "#4d1f6fb2"),
            colourRow("beatGridColor", "#477ac8ff", "#301f6fb2"),
            colourRow("beatOnsetColor", "#8cffffff", "#8c212121"),
            colourRow("primary", "#F8B81C"),
            colourRow("primaryForeground", "#221900"),
            colourRow("destructive", "#e91616"),
            colourRow("constructive", "#23d160"),
            colourRow("warning", "#f97316"),
            colourRow("focusRing", "#F8B81C", "#7a5200"),
            colourRow("focusRingInner", "#0d0d0d", "#ffffff"),
            colourRow("scrimColor", "#66000000"),
            colourRow("scrimStrong", "#b3000000"),
            colourRow("overlayColor", "#000000"),
            colourRow("guideStrong", "#99ffffff"),
            colourRow("guideMedium", "#80ffffff"),
            colourRow("guideWeak", "#66ffffff"),
            colourRow("waveformColor", "#b3ffffff"),
            colourRow("clipVideoPlaceholder", "#2b2b2b"),
        ]
    }

    function test_colours(row) {
        TestEnvironment.setDesktopScheme(desktopDark)
        verify(Qt.colorEqual(Theme[row.token], row.dark), "dark: " + Theme[row.token] + ", expected " + row.dark)
        TestEnvironment.setDesktopScheme(desktopLight)
        verify(Qt.colorEqual(Theme[row.token], row.light), "light: " + Theme[row.token] + ", expected " + row.light)
    }

    function test_metrics_data() {
        return [
            { tag: "radiusSm", value: 5.6 }, { tag: "radiusMd", value: 10.4 }, { tag: "radiusLg", value: 13.12 },
            { tag: "headerHeight", value: 54.4 }, { tag: "clipSelectionRingWidth", value: 1.5 },
            { tag: "clipMinWidth", value: 56 }, { tag: "fontSizeXs", value: 11.52 },
            { tag: "fontSizeSm", value: 12.64 }, { tag: "fontSizeBase", value: 14.72 },
            { tag: "fontSizeTiny", value: 9.6 }, { tag: "durationFast", value: 90 },
            { tag: "durationBase", value: 140 }, { tag: "durationSlow", value: 220 },
            { tag: "tooltipDelay", value: 400 }, { tag: "busyIndicatorDelay", value: 500 },
            { tag: "easing", value: Easing.OutCubic },
            { tag: "controlHeight", value: 30 }, { tag: "trackLabelsWidth", value: 130 },
            { tag: "windowMinimumWidth", value: 900 }, { tag: "windowMinimumHeight", value: 560 },
        ]
    }

    function test_metrics(row) {
        compare(Theme[row.tag], row.value)
    }

    function test_keyframeCurveColor_data() {
        return [
            { tag: "x", prop: "x", colour: "#16a9f3" },
            { tag: "volume", prop: "volume", colour: "#2dd4bf" },
            { tag: "X (not a named id)", prop: "X", colour: "#38bdf8" },
            { tag: "empty", prop: "", colour: "#38bdf8" },
            { tag: "fx.0.amount", prop: "fx.0.amount", colour: "#4ade80" },
            { tag: "fx.1.amount", prop: "fx.1.amount", colour: "#fb923c" },
            { tag: "inherited object member", prop: "constructor", colour: "#4ade80" },
        ]
    }

    function test_keyframeCurveColor(row) {
        compare(Theme.keyframeCurveColor(row.prop), row.colour)
    }

    function test_iconNames() {
        compare(Object.keys(Theme.icons).length, 102)
        compare(Theme.icons.trash, "trash-2")
        compare(Theme.icons.chevronsLeft, "chevrons-left")
        compare(Theme.icons.brandYoutube, "brand-youtube")
        compare(Theme.icons.x, "x")
        compare(Theme.icons.alignBottom, "align-end-vertical")
    }
}
