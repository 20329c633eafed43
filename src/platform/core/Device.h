#pragma once

#include <string>

namespace core {

struct DeviceRect {
    double x { 0 };
    double y { 0 };
    double width { 0 };
    double height { 0 };
};

struct DevicePixelSize {
    int width { 0 };
    int height { 0 };
};

// Facts about the device and the application bundle. The device profile
// (model, system version, screen) and the bundle versions come from Config.
class Device {
public:
    // A random UUID made on first use and kept in <data>/device-id, so it
    // stays the same from launch to launch. Upper-case, 36 characters.
    static std::string identifier();
    static std::string model();
    static std::string systemVersion();
    // The leading number of the system version ("7.1" -> 7.1, "10.3.1" -> 10.3).
    static double systemVersionNumber();
    // Whether the system is version 7 or later: what the screens do
    // differently on earlier systems (the status bar's strip, the launch
    // image, the code reader) branches on it.
    static bool isSystem7OrLater();
    // The machine field of uname ("x86_64").
    static std::string machine();

    // The main screen in points, at the origin.
    static DeviceRect screenBounds();
    static double screenScale();
    // The screen's current display mode in pixels (bounds times scale).
    static DevicePixelSize displayModeSize();

    static std::string appShortVersion();
    static std::string buildVersion();
    static std::string displayName();

    // Keeping the screen awake has no effect here; the value is remembered.
    static void setIdleTimerDisabled(bool disabled);
    static bool isIdleTimerDisabled();
};

} // namespace core
