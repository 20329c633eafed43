#pragma once

#include "manager/LMQPhotoWriteResult.h"
#include "manager/LMQUploadTaskDelegate.h"
#include "platform/core/Creatable.h"
#include "platform/core/Paths.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace services {
class PhotoAsset;
}

class LMQPhotoItemModel;
class LMQUploadTask;

// The photo upload queue of one box at a time (the box number stbid(), set
// by the album screen): each photo picked for the box's album is copied
// under the caches folder (lmq/lmq_photo/N.jpg) and kept as a row of the
// store until it has reached the server, and one LMQUploadTask sends the
// photos one at a time. LMQManager owns it, hands the screens its operations
// through LMQAppState, and starts the uploads from its tick
// (startNextUpload) once the device login and the box list are in.
//
// Threads: the photo picker copies and queues on a thread of its own, the
// manager's tick scans on the manager's queue, the screens and the task's
// reports run on the main thread. The queue, the box number and the copy
// numbering are guarded by the queue's own lock. Its owner may call in while
// holding a lock of its own; the queue calls nothing outside the store while
// it holds its lock (the album hand-off runs on the main thread, unlocked).
// The state integers are atomics; the lists handed out are snapshots of
// shared items, whose fields an upload changes are safe to read anywhere.
class LMQUploadQueue : public LMQUploadTaskDelegate, public core::Creatable<LMQUploadQueue> {
public:
    // The folder of the copies, below the caches folder.
    static constexpr const char* kPhotoDir = "lmq/lmq_photo/";
    // A photo is copied a piece of this size at a time.
    static constexpr std::size_t kCopyPieceBytes = 256 * 1024;
    // A scan that reached the end of the queue waits this long (whole seconds).
    static constexpr std::uint64_t kRescanSeconds = 11;

    // What the queue tells its owner.
    struct Events {
        // On the main thread, with the queued item: the server already had the
        // whole photo, so the item is to join the album list.
        std::function<void(const std::shared_ptr<LMQPhotoItemModel>& item)> alreadyOnServer;
    };

    // Makes the photo folder below the caches folder, reads the saved copy
    // number, and sets the rows of an upload the last run cut short waiting
    // again. The queue in memory starts empty, without a box number.
    static std::shared_ptr<LMQUploadQueue> create(Events events = {});

    LMQUploadQueue(const LMQUploadQueue&) = delete;
    LMQUploadQueue& operator=(const LMQUploadQueue&) = delete;

    // The caches folder with a trailing '/'; queued photos' paths are relative to it.
    const std::string& fileRootPath() const { return m_fileRootPath; }
    const std::string& strPhotoDir() const { return m_strPhotoDir; }
    // The number the next copy's file takes (saved as "lmq_photo_index").
    std::int64_t photoIndex() const { return m_photoIndex.load(); }

    // The box the queue belongs to. Another box number empties the queue in
    // memory; that box's queue is read from the store when next asked for.
    std::string stbid() const;
    void setStbid(std::string stbid);

    // The queue of box stbid(), oldest first; an empty queue is first filled
    // from the store when stbid() is set (the photo uploading at that time
    // is the very item the upload task holds, never a copy of it).
    std::vector<std::shared_ptr<LMQPhotoItemModel>> getTPhotoArray();
    // Empties the queue in memory (a link change); the store keeps the rows.
    void emptyInMemory();

    // Copies the photo under lmq/lmq_photo/ a piece at a time and queues the
    // item for box stbid() (any thread). The caller has set isLocal,
    // localPath (the photo's library URL), length (its listed size) and
    // curLen 0. The photo is copied as its file is now, whole: length becomes
    // the size copied, logged when it is not the listed one. What is in the
    // photo's place must be a regular file inside the library (nothing else
    // is opened) of at most kLMQMaxPhotoBytes (a larger one is refused unread).
    // A photo that cannot be read or copied is not queued, nor is any photo
    // while no box number is known (the album sets it): the answer says which.
    LMQPhotoWriteResult writePhoto(const services::PhotoAsset& photo, const std::shared_ptr<LMQPhotoItemModel>& item);
    // The same with the photo's facts given directly: its library URL, file
    // name, and its bytes (none when reading them failed).
    LMQPhotoWriteResult writePhotoBytes(const std::string& assetURL, const std::string& fileName,
        const std::optional<std::string>& bytes, const std::shared_ptr<LMQPhotoItemModel>& item);
    // Writes the item's queue row for box stbid() and appends it to the
    // queue; false (nothing stored) while no box number is known.
    bool addUploaderTask(const std::shared_ptr<LMQPhotoItemModel>& item);

    // Removes the item's copy, its queue row of box stbid() and the very item
    // object from the queue. Always true. A running upload is not stopped.
    bool deleteTPhoto(const std::shared_ptr<LMQPhotoItemModel>& item);
    // Whether the photo with that asset URL is in the queue of box stbid(),
    // in any state.
    bool existLocalPhoto(const std::string& localPath) const;
    // Deletes every queued item's row; the copies stay on disk.
    void clearTPhoto();
    // Refused and failed items of this box wait again.
    void retryTPhoto();
    void recoveryTPhoto();

    // Starts the upload of the first waiting photo unless one is running, no
    // box number is known, or the last scan that reached the end of the
    // queue was less than kRescanSeconds ago (the manager's tick, on its queue).
    void startNextUpload();

    // ---- What the upload task reports (main thread) -------------------------
    void finishState(std::int64_t state) override;
    bool deleteTPhoto(const std::shared_ptr<LMQPhotoItemModel>& item, const std::string& stbid) override;
    // The server already had the photo: the owner hears of it (Events::alreadyOnServer).
    // Answers false.
    bool insertPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item) override;

    // ---- For tests and tools -------------------------------------------------
    // The LMQPhotoState the upload task last reported; 1 while one runs.
    std::int64_t uploadF() const { return m_uploadF.load(); }
    // Wall-clock second of the last scan that reached the end of the queue.
    std::uint64_t preTime() const { return m_preTime.load(); }
    std::shared_ptr<LMQUploadTask> uploadTask() const;

protected:
    explicit LMQUploadQueue(Events events);
    // The folders, the copy number and the rows cut short (create()).
    void didCreate() override;

private:
    void createFolders();

    // Writes a photo's copy under the next copy number with what `fill`
    // appends, a piece at a time, and queues the item. `fill` answers false
    // (having logged why) when the photo cannot be read.
    using CopyFill = std::function<bool(const core::Paths::AppendPiece& append)>;
    LMQPhotoWriteResult queueCopy(const std::string& assetURL, const std::string& fileName,
        const std::shared_ptr<LMQPhotoItemModel>& item, const CopyFill& fill);

    // After the queue was read from the store: the running upload's item
    // replaces its row's copy. The caller holds the lock.
    void keepRunningUploadLocked();
    // The file of a queued item's copy, when its path stays inside the
    // photo folder.
    std::optional<std::string> copyPathOf(const LMQPhotoItemModel& item) const;

    const Events m_events;
    std::string m_fileRootPath;
    const std::string m_strPhotoDir { kPhotoDir };

    // Guards the queue, the box number, the task and the copy numbering.
    mutable std::mutex m_mutex;
    std::string m_stbid;
    std::vector<std::shared_ptr<LMQPhotoItemModel>> m_photoTaskArray;
    std::shared_ptr<LMQUploadTask> m_uploadTask;
    std::atomic<std::int64_t> m_photoIndex { 0 };
    std::atomic<std::int64_t> m_uploadF { 0 };
    std::atomic<std::uint64_t> m_preTime { 0 };
};
