/*
 * Runs the two-step photo upload against the shared DemoWorld. check parses a form, checks the box
 * and the first file entry, and then either reports a photo already stored or records a pending
 * upload. upload matches the multipart parts to that pending entry by uploadId and moves the bytes
 * into the box's album. Every change to the world happens inside a DemoState::update callback, and
 * each step fills a note for the request log.
 */
#include "UploadService.h"

#include "DemoCatalog.h"
#include "DemoState.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <nlohmann/json.hpp>
#include <zlib.h>

namespace {

// Caps on the pending checks kept at once and on the photos in one album: when pending is full an
// entry is dropped to make room, and a full album is refused.
constexpr size_t maxPending = 1000;
constexpr size_t maxAlbum = 500;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Turns '+' into a space and a '%' followed by two hex digits into one byte: "a%2Fb+c" gives "a/b
// c". A '%' that is not decoded is kept as it is.
std::string decode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Succeeds only when the whole text is non-empty and is a number in T's range, so "12x", "" and,
// for uint32_t, "-1" all fail.
template <class T>
bool parseNumber(const std::string& text, T& value)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The reply to every refused check: a success entry whose flag is 0.
std::string refusal()
{
    return nlohmann::json { { "success", { { { "flag", 0 } } } } }.dump();
}

uint32_t crcOf(const std::string& bytes)
{
    // zlib CRC-32 of the whole string, started from 0. This is the value compared with the crc
    // sent with the check.
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

} // namespace

UploadService::UploadService(const DemoCatalog& catalog, DemoState& state, std::uint64_t storedCap)
    : m_catalog(catalog)
    , m_state(state)
    , m_storedCap(storedCap)
{
}

bool UploadService::beginReceiving()
{
    // On failure compare_exchange_weak reloads receiving, so each retry checks the limit again.
    // Once maxReceiving places are taken, the loop ends and false is returned.
    int receiving = m_receiving.load();
    while (receiving < maxReceiving) {
        if (m_receiving.compare_exchange_weak(receiving, receiving + 1))
            return true;
    }
    return false;
}

void UploadService::endReceiving()
{
    --m_receiving;
}

std::uint64_t UploadService::storedBytes(const DemoWorld& world)
{
    std::uint64_t total = 0;
    for (const auto& [stbNo, photos] : world.albums) {
        for (const AlbumPhoto& photo : photos)
            total += photo.bytes ? photo.bytes->size() : 0;
    }
    return total;
}

std::map<std::string, std::string> UploadService::parseForm(const std::string& body)
{
    std::map<std::string, std::string> form;
    size_t start = 0;
    // The <= lets an empty body or a trailing '&' produce an empty pair, which is skipped. A
    // repeated key keeps its last value, and a key without '=' maps to an empty string.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        std::string pair = body.substr(start, end - start);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            std::string key = decode(pair.substr(0, eq));
            form[key] = eq == std::string::npos ? std::string() : decode(pair.substr(eq + 1));
        }
        start = end + 1;
    }
    return form;
}

std::string UploadService::check(const std::string& formBody, std::string& note)
{
    auto form = parseForm(formBody);
    std::string stbNo = form["openId"];
    note = "openId=" + stbNo;
    // Any type other than "0", a missing one included, is refused before the box is looked up.
    if (form["type"] != "0") {
        note += " refused: type";
        return refusal();
    }
    if (!m_catalog.boxByCode(stbNo)) {
        note += " refused: unknown box";
        return refusal();
    }
    // Parsed without exceptions: bad JSON becomes a discarded value. Only the first element of the
    // array is used.
    nlohmann::json files = nlohmann::json::parse(form["files"], nullptr, false);
    if (files.is_discarded() || !files.is_array() || files.empty() || !files[0].is_object()) {
        note += " refused: files";
        return refusal();
    }
    const auto& file = files[0];
    bool ok = file.contains("src") && file["src"].is_string() && file.contains("crc") && file["crc"].is_number_integer()
        && file.contains("size") && file["size"].is_number_integer();
    int64_t crc = ok ? file["crc"].get<int64_t>() : -1;
    int64_t size = ok ? file["size"].get<int64_t>() : -1;
    // crc must fit in 32 bits and size must lie in 1..maxFileSize. For example, size 0 or crc
    // 4294967296 is refused.
    if (!ok || crc < 0 || crc > 0xFFFFFFFFll || size <= 0 || size > static_cast<int64_t>(maxFileSize)) {
        note += " refused: file entry";
        return refusal();
    }
    std::string fileName = file["src"].get<std::string>();
    note += " src=" + fileName + " size=" + std::to_string(size);

    return m_state.update([&](DemoWorld& world) {
        auto& album = world.albums[stbNo];
        // A photo with the same crc and size already in this album gets the finished reply, so the
        // phone does not send it again.
        auto known = std::find_if(album.begin(), album.end(),
            [&](const AlbumPhoto& p) { return p.crc == crc && p.size == size && p.size > 0; });
        if (known != album.end()) {
            note += " finished uploadId=" + std::to_string(known->uploadId);
            return nlohmann::json { { "success", { { { "flag", 1 }, { "finished", 1 }, { "uploadId", known->uploadId },
                { "serverPath", "/skupload/files/" + std::to_string(known->uploadId) } } } } }.dump();
        }
        if (album.size() >= maxAlbum) {
            note += " refused: album full";
            return refusal();
        }
        // Refused early when the stored photos plus this size would pass the cap.
        if (storedBytes(world) + static_cast<std::uint64_t>(size) > m_storedCap) {
            note += " refused: upload memory full";
            return refusal();
        }
        PendingUpload* pending = nullptr;
        // A repeated check for the same box, crc and size reuses the pending entry it finds, so
        // the phone gets the same uploadId again.
        for (auto& [id, p] : world.pending) {
            if (p.stbNo == stbNo && p.crc == crc && p.size == size)
                pending = &p;
        }
        if (!pending) {
            if (world.pending.size() >= maxPending)
                world.pending.erase(world.pending.begin());
            PendingUpload p;
            p.uploadId = world.nextUploadId++;
            p.stbNo = stbNo;
            p.fileName = fileName;
            p.crc = static_cast<uint32_t>(crc);
            p.size = size;
            p.serverPath = "/skupload/files/" + std::to_string(p.uploadId);
            pending = &world.pending.emplace(p.uploadId, p).first->second;
        }
        note += " pending uploadId=" + std::to_string(pending->uploadId);
        return nlohmann::json { { "success", { { { "flag", 1 }, { "finished", 0 }, { "uploadId", pending->uploadId },
            { "serverPath", pending->serverPath }, { "currentSize", 0 } } } } }.dump();
    });
}

bool UploadService::upload(std::multimap<std::string, UploadPart>& parts, std::string& note)
{
    // uploadId and crc are read from a part's fileName, not from its content. A missing part gives
    // an empty string, which parseNumber rejects.
    auto fileNameOf = [&](const char* name) -> std::string {
        auto it = parts.find(name);
        return it == parts.end() ? std::string() : it->second.fileName;
    };
    int64_t uploadId = 0;
    uint32_t crc = 0;
    auto file = parts.find("filename");
    note = "uploadId=" + fileNameOf("uploadId");
    if (!parseNumber(fileNameOf("uploadId"), uploadId) || !parseNumber(fileNameOf("crc"), crc) || file == parts.end()) {
        note += " refused: parts";
        return false;
    }
    // The content is moved into a shared buffer, which leaves the caller's part empty; the album
    // photo later takes this buffer by move.
    auto bytes = std::make_shared<const std::string>(std::move(file->second.content));
    note += " bytes=" + std::to_string(bytes->size());
    const uint32_t actualCrc = crcOf(*bytes); // outside the lock: the file may be large

    return m_state.update([&](DemoWorld& world) {
        auto pending = world.pending.find(uploadId);
        if (pending == world.pending.end()) {
            note += " refused: no such upload";
            return false;
        }
        const PendingUpload& p = pending->second;
        // A file that differs from what was checked stays pending, so that
        // the phone's retry can still succeed.
        if (crc != p.crc || actualCrc != p.crc || static_cast<int64_t>(bytes->size()) != p.size) {
            note += " refused: crc or size differs";
            return false;
        }
        // Others may have filled the memory since this photo was checked.
        if (storedBytes(world) + bytes->size() > m_storedCap) {
            note += " refused: upload memory full";
            return false;
        }
        AlbumPhoto photo;
        photo.uploadId = p.uploadId;
        // An empty multipart file name falls back to the name sent with the check.
        photo.name = file->second.fileName.empty() ? p.fileName : file->second.fileName;
        photo.bytes = std::move(bytes);
        photo.crc = p.crc;
        photo.size = p.size;
        auto& album = world.albums[p.stbNo];
        // New photos go to the front of the album, so the newest comes first.
        album.insert(album.begin(), std::move(photo));
        note += " stored in " + p.stbNo;
        // Erased last, because p refers into the entry being removed.
        world.pending.erase(pending);
        return true;
    });
}
