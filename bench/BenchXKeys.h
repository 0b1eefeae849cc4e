#pragma once

#include <QString>

// Keys pressed on an X server through its XTEST extension from this process, the connection opened
// beforehand, so that a timed key reaches the server at once: xdotool, a process of its own, takes 10 to
// 100 ms to start and connect, which a user's key press does not.
class BenchXKeys
{
public:
    explicit BenchXKeys(const QString& display);
    ~BenchXKeys();
    BenchXKeys(const BenchXKeys&) = delete;
    BenchXKeys& operator=(const BenchXKeys&) = delete;

    bool isOpen() const { return display_ != nullptr; }
    // Presses and releases a chord such as "ctrl+a", "space" or "Return" (X key names joined by "+",
    // "ctrl", "shift" and "alt" for the left modifiers): down in order and flushed at once, up in reverse
    // 12 ms later.
    bool press(const QString& chord);

private:
    void* display_ = nullptr; // Display*, kept out of this header with Xlib's macros
};
