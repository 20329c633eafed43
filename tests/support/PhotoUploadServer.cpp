/*
 * Puts the upload server's two routes on a loopback server, records each request under m_mutex and
 * hands out copies of the records. Every read and write of m_checks and m_uploads holds m_mutex.
 * checks() and uploads() answer copies taken under the lock, never the lists themselves.
 */
#include "support/PhotoUploadServer.h"

#include <nlohmann/json.hpp>

namespace test {

namespace {

// JSON serialised into a reply sent as text/plain, the form the check route answers in.
LoopbackReply plainJsonText(const nlohmann::json& body)
{
    LoopbackReply reply;
    reply.contentType = "text/plain";
    reply.body = body.dump();
    return reply;
}

} // namespace

PhotoUploadServer::PhotoUploadServer()
{
    using Json = nlohmann::json;
    server.route("/skupload/orvelCheckFile", [this](const LoopbackRequest& request) {
        std::lock_guard lock(m_mutex);
        m_checks.push_back(request);
        if (refuseChecks)
            return plainJsonText({ { "success", Json::array({ { { "flag", 0 } } }) } });
        // Id and path come from the count after the push above, refused checks included: the first
        // check gets uploadId 101 and "/files/1", the second 102 and "/files/2".
        return plainJsonText({ { "success",
            Json::array({ { { "flag", 1 }, { "finished", 0 }, { "uploadId", 100 + m_checks.size() },
                { "serverPath", "/files/" + std::to_string(m_checks.size()) }, { "currentSize", 0 } } }) } });
    });
    server.route("/skupload/uploadFile", [this](const LoopbackRequest& request) {
        std::lock_guard lock(m_mutex);
        m_uploads.push_back(request);
        auto reply = LoopbackReply::json("{}");
        reply.headers = { { "check", "true" } };
        // Whether this answer is held is decided here, from holdUploads as it is when the upload
        // arrives.
        reply.hold = holdUploads;
        return reply;
    });
}

std::vector<LoopbackRequest> PhotoUploadServer::checks() const
{
    std::lock_guard lock(m_mutex);
    return m_checks;
}

std::vector<LoopbackRequest> PhotoUploadServer::uploads() const
{
    std::lock_guard lock(m_mutex);
    return m_uploads;
}

std::string photoBytes(char seed, std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i * 7);
    return bytes;
}

std::string photoAssetURL(int n)
{
    return "assets-library://asset/asset.JPG?id=" + std::to_string(n) + "&ext=JPG";
}

} // namespace test
