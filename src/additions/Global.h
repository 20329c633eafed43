#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace ui {
class Image;
}

// Device facts for the request head and the login, the network tests, and
// the thumbnail of a queued photo. Class operations only.
class Global {
public:
    Global() = delete;

    // The persistent per-device identifier (the same from launch to launch).
    static std::string uniqueIdentifier();
    // The device's model name ("iPhone").
    static std::string model();
    // The machine field of uname ("x86_64").
    static std::string deviceName();
    // Some network is reachable.
    static bool connectedToNetwork();
    // A wireless interface holds an IPv4 address. (On the phone this looked
    // for the interface names "en0"/"en1"; Linux names wireless interfaces
    // otherwise, so the platform's own wireless test is asked.)
    static bool IsWIFIConnection();

    // The image file at `path`, scaled to cover `size` and cut to exactly
    // `size` around its centre, in whole pixels at scale 1
    // (pictures::DecodeTarget::decodeCropped). Null when the file cannot be
    // read as an image or the size has no area. `ext` is not used (the file
    // is decoded by its content). The design's name: it makes a thumbnail.
    static std::shared_ptr<ui::Image> getImageSize(const std::string& path, const std::string& ext, ui::Size size);
};
