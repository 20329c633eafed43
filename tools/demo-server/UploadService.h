#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class DemoCatalog;
class DemoState;
struct DemoWorld;

// One part of a multipart upload: its file name and content.
struct UploadPart {
    std::string fileName;
    std::string content;
};

// The photo upload server: skupload/orvelCheckFile asks whether a box's
// album already has a file, skupload/uploadFile sends it. A photo that
// arrives whole goes to the front of the box's album.
//
// Memory is bounded: the uploaded photos kept in all albums may hold at most
// `storedCap` bytes (a check or upload that would go beyond is refused), and
// at most maxReceiving uploads are received at a time (others are read and
// dropped, then refused), each of at most maxFileSize bytes.
class UploadService {
public:
    static constexpr size_t maxFileSize = 32 * 1024 * 1024;
    static constexpr size_t maxFieldSize = 4096; // the parts besides the file
    static constexpr size_t maxParts = 16;
    static constexpr int maxReceiving = 4;

    UploadService(const DemoCatalog& catalog, DemoState& state, std::uint64_t storedCap);

    // Reply text (JSON {"success": [...]}) to the check form body; note says
    // what happened, for the request log.
    std::string check(const std::string& formBody, std::string& note);
    // True when the file was taken (the reply then carries "check: true").
    // The parts' contents are moved from.
    bool upload(std::multimap<std::string, UploadPart>& parts, std::string& note);

    // Takes one of the maxReceiving places for an upload being received;
    // false when all are taken. Each place taken is given back with
    // endReceiving().
    bool beginReceiving();
    void endReceiving();

    // Bytes of the uploaded photos kept in all albums. Call inside update().
    static std::uint64_t storedBytes(const DemoWorld& world);

    // key=value&... with percent escapes and '+' for space.
    static std::map<std::string, std::string> parseForm(const std::string& body);

private:
    const DemoCatalog& m_catalog;
    DemoState& m_state;
    const std::uint64_t m_storedCap;
    std::atomic<int> m_receiving { 0 };
};
