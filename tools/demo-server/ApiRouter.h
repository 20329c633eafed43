#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class AccountApi;
class ContentApi;

// The API server: the table of paths under orvel-web/api/ with their request
// types, the request envelope {"head", "body"} and the reply envelope
// {"result": {"code", "msg"}, "body"}.
class ApiRouter {
public:
    // What one request produced: the HTTP status and reply text, and what the
    // request log records about it.
    struct Outcome {
        int status { 200 };
        std::string text;
        int type { 0 };     // request type of the path, 0 for an unknown path
        int64_t uid { 0 };  // "uid" of the head
        std::string link;   // the head's "stbId=N" or "areaId=N", empty when it has neither
        int code { 0 };     // result code of the reply
        std::string error;  // what went wrong inside a handler, for the log
        std::string body;   // the request's "body" as compact JSON (cut at kLoggedBodyBytes), for the log
        std::string note;   // what the handler adds to the log line
    };

    static constexpr std::size_t kLoggedBodyBytes = 512;

    ApiRouter(AccountApi& account, ContentApi& content, std::string base);

    // name: the path after "orvel-web/api/"; text: the request body.
    Outcome handle(const std::string& name, const std::string& text);
    // Paths answered HTTP 503 from now on: always (times 0), or to the next
    // `times` requests each.
    void setUnavailable(const std::vector<std::pair<std::string, int>>& paths);
    // The reply to a request made with another method than POST.
    Outcome wrongMethod(const std::string& name) const;

    static int typeOf(const std::string& name);

private:
    Outcome failure(int status, int code, const std::string& msg) const;
    // Whether this request to `name` is one to answer 503 (counts it).
    bool takeUnavailable(const std::string& name);

    AccountApi& m_account;
    ContentApi& m_content;
    std::string m_base;
    // Path -> requests still to refuse, -1 for all of them; requests come in
    // on many workers.
    std::mutex m_unavailableMutex;
    std::map<std::string, int> m_unavailable;
};
