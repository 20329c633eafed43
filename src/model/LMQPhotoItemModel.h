#pragma once

#include "model/JSONRecord.h"
#include "model/LMQPhotoState.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// One photo of the box's album or of the upload queue; also a row of the
// lmq_photo table. Only id and path map to and from JSON.
//
// The upload changes state, curLen, serverPath and uploadId while screens
// read them (the upload list polls state and curLen), so the numbers are
// atomics and the texts are read and written under the item's own lock; text
// getters return copies.
class LMQPhotoItemModel : public JSONRecord<LMQPhotoItemModel> {
public:
    LMQPhotoItemModel() = default;
    LMQPhotoItemModel(const LMQPhotoItemModel& other);
    LMQPhotoItemModel& operator=(const LMQPhotoItemModel& other);

    const JSONFieldTable& jsonFields() const override;
    std::unique_lock<std::mutex> lockFields() const override { return std::unique_lock(m_lock); }

    // Row id in lmq_photo (items read back from the store).
    std::int64_t id() const;
    void setId(std::int64_t id);
    // Queued item: the copy's path relative to the caches folder; album entry: the image URL.
    std::string path() const;
    void setPath(std::string path);
    // true for a phone photo, false for an album entry from the server.
    bool isLocal() const { return m_isLocal.load(); }
    void setIsLocal(bool isLocal) { m_isLocal.store(isLocal); }
    LMQPhotoState state() const { return m_state.load(); }
    void setState(LMQPhotoState state) { m_state.store(state); }
    // Size of the photo in bytes.
    std::int64_t length() const { return m_length.load(); }
    void setLength(std::int64_t length) { m_length.store(length); }
    // Bytes the server holds (upload progress).
    std::int64_t curLen() const { return m_curLen.load(); }
    void setCurLen(std::int64_t curLen) { m_curLen.store(curLen); }
    // Asset URL text of the phone photo; with the box number it names the queue row.
    std::string localPath() const;
    void setLocalPath(std::string localPath);
    // CRC-32 of the photo bytes.
    std::uint32_t crc() const { return m_crc.load(); }
    void setCrc(std::uint32_t crc) { m_crc.store(crc); }
    // The path the upload server gave for the file.
    std::string serverPath() const;
    void setServerPath(std::string serverPath);
    std::string fileName() const;
    void setFileName(std::string fileName);
    // File extension, lower case.
    std::string ext() const;
    void setExt(std::string ext);
    // The server's id of the stored photo.
    std::int64_t uploadId() const { return m_uploadId.load(); }
    void setUploadId(std::int64_t uploadId) { m_uploadId.store(uploadId); }
    // Selection mark of the album screens; never stored.
    bool selected() const { return m_selected.load(); }
    void setSelected(bool selected) { m_selected.store(selected); }

private:
    mutable std::mutex m_lock;
    std::int64_t m_id { 0 };
    std::string m_path;
    std::atomic<bool> m_isLocal { false };
    std::atomic<LMQPhotoState> m_state { LMQPhotoStateWaiting };
    std::atomic<std::int64_t> m_length { 0 };
    std::atomic<std::int64_t> m_curLen { 0 };
    std::string m_localPath;
    std::atomic<std::uint32_t> m_crc { 0 };
    std::string m_serverPath;
    std::string m_fileName;
    std::string m_ext;
    std::atomic<std::int64_t> m_uploadId { 0 };
    std::atomic<bool> m_selected { false };
};
