#pragma once

#include "platform/core/Error.h"
#include "platform/core/ReadOnlyFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
}

namespace services {

inline constexpr const char* kPhotoLibraryErrorDomain = "PhotoLibrary";
inline constexpr std::int64_t kPhotoErrorNotFound = 1;   // the file is gone
inline constexpr std::int64_t kPhotoErrorUnreadable = 2; // it cannot be opened or read whole

// One photo of the library: a picture file in the library's folder. Its
// asset URL names it for good ("assets-library://asset/asset.JPG?id=...&ext=JPG",
// the id being the file's path inside the library), so the upload queue can
// recognise it across runs. Immutable; safe to share between threads.
//
// What is in the photo's place is looked at each time it is read, as it may
// have changed since the library listed it: it is read only when it is a
// regular file inside the library (a link to another photo of the library
// reads as that photo). A pipe, a device or a link leading out of the library
// is refused at once, never waited on.
class PhotoAsset {
public:
    struct Info {
        std::string path;             // the file on disk
        std::string relativePath;     // inside the library folder ("a.jpg", "Album/b.png")
        std::string libraryDirectory; // the library's folder, which the photo never leaves
        std::string ext;              // upper case, from the content ("JPG", "PNG" ...)
        std::int64_t size { 0 };
        double modificationDate { 0 }; // seconds since the epoch
    };
    static std::shared_ptr<PhotoAsset> create(Info info);

    const std::string& url() const { return m_url; }
    // The file's own name.
    std::string fileName() const;
    const std::string& ext() const { return m_info.ext; }
    // Bytes, as the library last listed them.
    std::int64_t size() const { return m_info.size; }
    double modificationDate() const { return m_info.modificationDate; }
    const std::string& path() const { return m_info.path; }

    // The photo's file open for reading, as it is now; none, with `error`
    // saying why, when its place holds no regular file inside the library.
    std::optional<core::ReadOnlyFile> open(std::string* error = nullptr) const;
    // Up to `length` bytes from `offset`. Fewer bytes than asked (the file
    // vanished, shrank or cannot be read) come with an error; what was read
    // is still returned. A whole photo is better read a piece at a time
    // through open().
    std::string getBytes(std::int64_t offset, std::int64_t length, std::optional<core::Error>& error) const;

    // A square thumbnail of 75 points at the screen's scale, the picture's
    // centre cut to cover it; none (with a log line) when the file no longer
    // decodes or declares more pixels than a picture may have.
    std::shared_ptr<ui::Image> thumbnail() const;

    // The URL of a file inside the library.
    static std::string urlFor(const std::string& relativePath, const std::string& ext);
    // The relative path an asset URL names (decoded, not yet checked against
    // the folder); none for another kind of URL.
    static std::optional<std::string> relativePathOf(const std::string& url);

private:
    explicit PhotoAsset(Info info);

    Info m_info;
    std::string m_url;
};

} // namespace services
