#pragma once

#include <map>
#include <mutex>
#include <string>

// The pictures and the playable file the sample data points at, made by the
// server itself so that nothing large lives in the data folder: PNG pictures
// drawn from a key (each key gets its own colours) and a short WAV tone that
// every play address serves.
class MediaStore {
public:
    MediaStore();

    // PNG for /media/image/<kind>/<key>.png; empty for an unknown kind.
    std::string image(const std::string& kind, const std::string& key);
    // A PNG picture of the given size drawn from key.
    static std::string picture(const std::string& key, int width, int height);
    // Content type of stored image bytes, by their signature.
    static std::string contentTypeOf(const std::string& bytes);

    const std::string& tone() const { return m_tone; }

private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_cache;
    std::string m_tone;
};
