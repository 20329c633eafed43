#pragma once

#include <map>
#include <string>

class DemoCatalog;
class DemoState;

// One part of a multipart upload: its file name and content.
struct UploadPart {
    std::string fileName;
    std::string content;
};

// The photo upload server: skupload/orvelCheckFile asks whether a box's
// album already has a file, skupload/uploadFile sends it. A photo that
// arrives whole goes to the front of the box's album.
class UploadService {
public:
    static constexpr size_t maxFileSize = 32 * 1024 * 1024;

    UploadService(const DemoCatalog& catalog, DemoState& state);

    // Reply text (JSON {"success": [...]}) to the check form body; note says
    // what happened, for the request log.
    std::string check(const std::string& formBody, std::string& note);
    // True when the file was taken (the reply then carries "check: true").
    bool upload(const std::multimap<std::string, UploadPart>& parts, std::string& note);

    // key=value&... with percent escapes and '+' for space.
    static std::map<std::string, std::string> parseForm(const std::string& body);

private:
    const DemoCatalog& m_catalog;
    DemoState& m_state;
};
