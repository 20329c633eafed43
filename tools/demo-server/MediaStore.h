#pragma once

#include <map>
#include <mutex>
#include <string>

// The pictures and the playable files the sample data points at, made by the
// server itself so that nothing large lives in the data folder: PNG pictures
// drawn from a key (each key gets its own colours), the short video clip
// (colour bars over a tone) that every play address serves, and the same
// tone alone as a WAV file.
class MediaStore {
public:
    MediaStore();

    // The picture for /media/image/<kind>/<key>.png; empty for an unknown kind.
    std::string image(const std::string& kind, const std::string& key);
    // From now on every picture address serves a `size` x `size` picture
    // drawn for it (0: the kind's own size), or `bytes` when not empty.
    // Before serving starts.
    void setPictures(int size, std::string bytes);
    // A PNG picture of the given size drawn from key.
    static std::string picture(const std::string& key, int width, int height);
    // Content type of stored image bytes, by their signature.
    static std::string contentTypeOf(const std::string& bytes);

    const std::string& tone() const { return m_tone; }
    // The Matroska clip, made on first use (the server asks for it before
    // it takes requests); empty when this machine's codec libraries cannot
    // make it (the reason is logged once).
    const std::string& clip();

private:
    std::once_flag m_clipOnce;
    std::string m_clip;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_cache;
    std::string m_tone;
    int m_pictureSize { 0 };
    std::string m_pictureBytes;
};
