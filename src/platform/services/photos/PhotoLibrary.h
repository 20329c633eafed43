#pragma once

#include "platform/core/Error.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {

class PhotoAlbum;
class PhotoAsset;

// The phone's photo library, backed by a folder of pictures (the SKARVO_PHOTOS
// setting, else <data>/photos): the pictures at its top level are the saved
// photos, each sub-folder is an album. Pictures are recognised by their
// content (JPEG, PNG, GIF, BMP, WebP, TIFF); anything else - videos, hidden
// files, deeper folders - is not part of the library. Nothing outside the
// folder is ever listed or opened, symbolic links included. Every call reads
// the folder afresh, from any thread. Listing decodes nothing: each file
// costs a stat and a read of its first bytes, and a group keeps its photos
// as compact records (PhotoList), so a folder of 100,000 photos lists in
// about a second.
class PhotoLibrary {
public:
    static constexpr const char* kSavedPhotosName = "相机胶卷";

    static std::shared_ptr<PhotoLibrary> create();
    static std::shared_ptr<PhotoLibrary> create(std::string directory);
    static std::string defaultDirectory();

    const std::string& directory() const { return m_directory; }

    // The albums by name, then the saved photos. A missing folder is an empty
    // library (saved photos without a photo); one that cannot be read answers
    // an error and no albums.
    std::vector<std::shared_ptr<PhotoAlbum>> albums(std::optional<core::Error>* error = nullptr) const;
    std::shared_ptr<PhotoAlbum> savedPhotos() const;
    // The photo an asset URL names, when it is still in the library.
    std::shared_ptr<PhotoAsset> assetForURL(const std::string& url) const;

private:
    explicit PhotoLibrary(std::string directory);

    std::shared_ptr<PhotoAsset> assetAt(const std::string& relativePath) const;

    std::string m_directory;
};

} // namespace services
