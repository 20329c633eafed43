#pragma once

#include "manager/LMQUploadTaskDelegate.h"
#include "platform/core/Creatable.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace core {
struct Error;
}
namespace net {
struct HttpResponse;
}

class LMQPhotoItemModel;

// One photo's exchange with the upload server: a check request (does the
// server already hold the file?) and, when it does not, a multipart upload
// of the cached copy, streamed from disk. Every outcome is written to the
// item (state, curLen, serverPath, uploadId) and to its queue row, and
// reported once to the delegate; "LMQUploaderData" is posted on the main
// thread for every photo that reached the server. A photo whose cached copy
// is gone by the time it is to be sent cannot ever be sent: it is taken off
// the queue and the store instead (reported as 4).
//
// One object is reused for every photo; the owner starts the next exchange
// only after finishState() reported the last one. Replies, progress and the
// reports run on the main thread. A running exchange keeps the task alive
// until it has reported.
class LMQUploadTask : public core::Creatable<LMQUploadTask> {
public:
    static constexpr const char* kUploaderDataNotification = "LMQUploaderData";
    static constexpr const char* kCheckPath = "skupload/orvelCheckFile";
    static constexpr const char* kUploadPath = "skupload/uploadFile";
    static constexpr double kCheckTimeout = 10.0;

    // uploadType 0, blockFlag false; the outcomes are reported to `delegate`.
    static std::shared_ptr<LMQUploadTask> create(std::weak_ptr<LMQUploadTaskDelegate> delegate);

    std::shared_ptr<LMQUploadTaskDelegate> delegate() const { return m_delegate.lock(); }
    // 0 while the check runs, 1 once the file is being sent.
    int uploadType() const { return m_uploadType.load(); }
    // The exchange's state in LMQPhotoState numbers (1 while a request runs).
    std::int64_t state() const { return m_state.load(); }
    // Set when the photo has reached the server.
    bool blockFlag() const { return m_blockFlag.load(); }
    std::shared_ptr<LMQPhotoItemModel> itemModel() const;
    void setItemModel(std::shared_ptr<LMQPhotoItemModel> itemModel);

    // Sends the check request for itemModel() to box `stbid`; any thread,
    // returns at once. The whole exchange uses this box number (the request
    // fields and the queue row), even when the owner's box changes meanwhile.
    // The caller has set the item's state to 1 and written its row.
    void start(std::string stbid);

    // <upload host>/<path>; empty while no upload host is set.
    static std::string urlForPath(const std::string& path);
    // The upload server's base URL (any thread; set at start-up from the settings).
    static void setUploadHost(std::string baseURL);
    static std::string uploadHost();

protected:
    explicit LMQUploadTask(std::weak_ptr<LMQUploadTaskDelegate> delegate);

private:

    // What one exchange works on, fixed at start().
    struct Exchange {
        std::shared_ptr<LMQPhotoItemModel> item;
        std::string stbid;
    };

    void handleCheckReply(const Exchange& exchange, const net::HttpResponse& response,
        const std::optional<core::Error>& error);
    void sendFile(const Exchange& exchange);
    void handleUploadReply(const Exchange& exchange, const net::HttpResponse& response,
        const std::optional<core::Error>& error);
    // The photo is on the server: state 2, row written, queue entry removed.
    void finishDone(const Exchange& exchange, bool intoAlbum);
    // State 3 (refused) or 4 (failed): row written, reported; the copy stays.
    void finishWith(const Exchange& exchange, std::int64_t state);
    // The cached copy is missing: off the queue and the store, reported 4.
    void finishWithoutCopy(const Exchange& exchange);
    void report(std::int64_t state);

    // Set once, when made: read on any thread without the lock.
    const std::weak_ptr<LMQUploadTaskDelegate> m_delegate;
    std::atomic<int> m_uploadType { 0 };
    std::atomic<std::int64_t> m_state { 0 };
    std::atomic<bool> m_blockFlag { false };
    mutable std::mutex m_mutex;
    std::shared_ptr<LMQPhotoItemModel> m_itemModel;
};
