/*
 * Factories for the three kinds of part: text leaves fileName and contentType unset, so its head
 * carries neither; bytes holds its content in memory; file records a path and length for the
 * stream to read later.
 */
#include "platform/net/MultipartPart.h"

namespace net {

MultipartPart MultipartPart::text(std::string name, std::string value)
{
    MultipartPart part;
    part.name = std::move(name);
    part.data = std::move(value);
    return part;
}

MultipartPart MultipartPart::bytes(std::string name, std::string fileName, std::string contentType, std::string data)
{
    MultipartPart part;
    part.name = std::move(name);
    part.fileName = std::move(fileName);
    part.contentType = std::move(contentType);
    part.data = std::move(data);
    return part;
}

MultipartPart MultipartPart::file(std::string name, std::string fileName, std::string contentType,
    std::string filePath, std::int64_t length)
{
    MultipartPart part;
    part.name = std::move(name);
    part.fileName = std::move(fileName);
    part.contentType = std::move(contentType);
    part.filePath = std::move(filePath);
    // A negative length is kept as 0, so the part adds no content bytes to the body's length.
    part.fileLength = length > 0 ? length : 0;
    return part;
}

} // namespace net
