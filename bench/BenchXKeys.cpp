/*
 * Turns a chord string into key codes and plays it as synthetic key events over one X connection
 * that lives as long as the object. A failed constructor leaves display_ null, and press() then
 * returns false. The whole chord is resolved before the first event goes out, so an unknown key
 * name leaves no key held down.
 */
#include "BenchXKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <QStringList>

#include <chrono>
#include <thread>
#include <vector>

namespace {

Display* asDisplay(void* display) { return static_cast<Display*>(display); }

QByteArray keyName(const QString& part)
{
    if (part == QLatin1String("ctrl"))
        return "Control_L";
    if (part == QLatin1String("shift"))
        return "Shift_L";
    if (part == QLatin1String("alt"))
        return "Alt_L";
    return part.toLatin1();
}

} // namespace

BenchXKeys::BenchXKeys(const QString& display)
{
    Display* opened = XOpenDisplay(display.toLocal8Bit().constData());
    if (!opened)
        return;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // Checked before display_ is set, so on this path the destructor has nothing to close and the
    // connection must be closed here.
    if (!XTestQueryExtension(opened, &event, &error, &major, &minor)) {
        XCloseDisplay(opened);
        return;
    }
    display_ = opened;
}

BenchXKeys::~BenchXKeys()
{
    if (display_)
        XCloseDisplay(asDisplay(display_));
}

bool BenchXKeys::press(const QString& chord)
{
    if (!display_)
        return false;
    Display* display = asDisplay(display_);
    std::vector<KeyCode> codes;
    for (const QString& part : chord.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        const KeySym symbol = XStringToKeysym(keyName(part).constData());
        // Only the key is looked up, not its shift level: a shifted character needs "shift" in the
        // chord.
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
        if (code == 0)
            return false;
        codes.push_back(code);
    }
    if (codes.empty())
        return false;
    for (const KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    // Held as long as xdotool holds a key: some programs take a press released at once for nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(12));
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display, *code, False, CurrentTime);
    // Waits until the server has processed the releases, not until the focused program has reacted
    // to them.
    XSync(display, False);
    return true;
}
