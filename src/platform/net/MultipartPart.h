#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace net {

// One part of a multipart/form-data body. Its content is either `data`, or,
// when `filePath` is set, `fileLength` bytes read from that file while the
// body is sent (the file is never loaded whole).
struct MultipartPart {
    std::string name;
    std::optional<std::string> fileName;
    std::optional<std::string> contentType;
    std::string data;
    std::string filePath;
    std::int64_t fileLength { 0 };

    bool isFile() const { return !filePath.empty(); }
    std::int64_t contentLength() const { return isFile() ? fileLength : static_cast<std::int64_t>(data.size()); }

    static MultipartPart text(std::string name, std::string value);
    static MultipartPart bytes(std::string name, std::string fileName, std::string contentType, std::string data);
    static MultipartPart file(std::string name, std::string fileName, std::string contentType,
        std::string filePath, std::int64_t length);
};

} // namespace net
