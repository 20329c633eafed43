#pragma once

#include "support/LoopbackServer.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace test {

// The photo upload server played over loopback, for the tests of the upload
// queue: each check (/skupload/orvelCheckFile) is recorded and answered "not
// there yet" with upload ids 101, 102, ... and server paths "/files/1", ...
// (a refusal while refuseChecks is set); each file upload
// (/skupload/uploadFile) is recorded and accepted, its answer held back while
// holdUploads is set. `server` takes more routes and releases held answers.
class PhotoUploadServer {
public:
    PhotoUploadServer();
    PhotoUploadServer(const PhotoUploadServer&) = delete;
    PhotoUploadServer& operator=(const PhotoUploadServer&) = delete;

    std::string baseUrl() const { return server.baseUrl(); }
    // The requests so far, in the order they came.
    std::vector<LoopbackRequest> checks() const;
    std::vector<LoopbackRequest> uploads() const;

    std::atomic<bool> refuseChecks { false };
    std::atomic<bool> holdUploads { false };

private:
    mutable std::mutex m_mutex;
    std::vector<LoopbackRequest> m_checks;
    std::vector<LoopbackRequest> m_uploads;

public:
    // Last, so that it stops serving before what its routes use goes.
    LoopbackServer server;
};

// `size` bytes from `seed` on, in steps of 7: a photo's content.
std::string photoBytes(char seed, std::size_t size);
// The photo library's URL of photo `n` ("...?id=n&ext=JPG").
std::string photoAssetURL(int n);

} // namespace test
