#pragma once

#include <string>
#include <vector>

namespace core {

// The platform's settings: where the system keeps its files and finds its
// resources and photos, what stands in for the microphone and the camera, the
// network and the position it reports, the memory and the disk kept for pictures,
// and the device profile of the phone it stands in for. Read once through
// core::Settings (the environment, then <config>/skarvo.conf), else the
// defaults. The application's own settings (servers, keys) are not here.
struct Config {
    std::string home;             // SKARVO_HOME (empty: XDG folders)
    std::string photosFolder;     // SKARVO_PHOTOS, the phone's photo library (empty: <data>/photos)
    // SKARVO_RESOURCES, the folder of the bundled pictures (empty: found
    // beside the running program, see ui::Resources).
    std::string resourcesFolder;
    // Voice search's stand-in for the microphone: the pocketsphinx model
    // folder (empty: Debian's en-us), a WAV file heard in place of the
    // microphone, or a phrase every dictation hears instead of listening
    // (scripted runs).
    std::string speechModel;      // SKARVO_SPEECH_MODEL
    std::string speechAudio;      // SKARVO_SPEECH_AUDIO
    std::string speechPhrase;     // SKARVO_SPEECH_PHRASE
    // The QR scanners' camera. SKARVO_CAMERA: "" uses the first video
    // capture device, "none" none, a path that device. SKARVO_CAMERA_FRAMES:
    // a folder of pictures read as camera frames instead (wins over a device).
    std::string camera;
    std::string cameraFrames;
    // SKARVO_NETWORK: "" detects the interfaces; "wifi", "cellular" or "none"
    // fix what Network reports (runs on machines without a real network).
    std::string network;
    // SKARVO_IMAGE_CACHE_MB: the decoded pictures the image loader keeps in
    // memory for reuse, in MB of pixels (4 bytes each).
    double imageCacheMB { 64 };
    // SKARVO_IMAGE_DISK_CACHE_MB: the downloaded pictures the image loader
    // keeps on disk, in MB.
    double imageDiskCacheMB { 256 };
    // SKARVO_LOCATION: "LAT,LON" in degrees, the fixed position the location
    // service reports ("": none).
    std::string location;
    // Device profile.
    double screenWidth { 320 };   // SKARVO_SCREEN_WIDTH (whole points)
    double screenHeight { 568 };  // SKARVO_SCREEN_HEIGHT
    double screenScale { 2 };     // SKARVO_SCREEN_SCALE
    std::string systemVersion { "7.1" }; // SKARVO_SYSTEM_VERSION
    std::string model { "iPhone" };      // SKARVO_DEVICE_MODEL
    std::string appVersion { "1.0.0" };  // SKARVO_APP_VERSION, bundle short version
    std::string buildVersion { "1.0" };  // SKARVO_BUILD_VERSION, bundle build version
    std::string displayName { "Skarvo" };

    // One line for the log: home, device profile and network.
    std::string summary() const;
    // The names of the settings above, as the environment and the file spell them.
    static std::vector<std::string> names();

    // The reference stays valid for the whole process, also across reload().
    static const Config& current();
    // Re-reads the environment (tests that change it call this).
    static void reload();
    // Replaces the settings outright (tests).
    static void set(const Config& config);
};

} // namespace core
