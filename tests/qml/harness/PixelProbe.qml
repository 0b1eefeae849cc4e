import QtQml

// Compares pixels of a grabbed image (TestCase.grabImage) with expected colours, within 1/255 per
// channel: never with stored pictures.
QtObject {
    // "" when the pixel at (x, y) of `image` matches `expected` (a colour or colour string), else a
    // description of both.
    function mismatch(image, x, y, expected) {
        const want = Qt.color(expected)
        const got = image.pixel(x, y)
        const channels = [[got.r, want.r], [got.g, want.g], [got.b, want.b], [got.a, want.a]]
        const close = channels.every(pair => Math.abs(Math.round(pair[0] * 255) - Math.round(pair[1] * 255)) <= 1)
        return close ? "" : "pixel (" + x + ", " + y + ") is " + got + ", expected " + want
    }

    function matches(image, x, y, expected) {
        return mismatch(image, x, y, expected) === ""
    }
}
