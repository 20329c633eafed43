#include "support/LoopbackServer.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace test {

namespace {

// Carries a multipart request's real Content-Type past httplib; serve() puts it back and leaves
// this header out of the record.
const char kHiddenType[] = "X-Loopback-Multipart-Type";

// Header names compare ASCII case-insensitively: "content-type" matches "Content-Type", and names
// of different lengths never match.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Value of one hex digit, or -1 so that a malformed escape is kept as typed.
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

// Form decoding: "a%2Fb+c" gives "a/b c"; a '%' without two hex digits after it stays as it is.
std::string percentDecode(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
            continue;
        }
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

// name="value" out of a Content-Disposition line.
std::optional<std::string> dispositionParam(std::string_view line, std::string_view key)
{
    // The needle includes the opening quote, so only quoted values are found, and a value with no
    // closing quote gives none.
    std::string needle = std::string(key) + "=\"";
    std::size_t at = 0;
    while ((at = line.find(needle, at)) != std::string_view::npos) {
        // Only a whole parameter name: "name" must not match inside "filename".
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == ';') {
            auto start = at + needle.size();
            auto end = line.find('"', start);
            if (end == std::string_view::npos)
                return std::nullopt;
            return std::string(line.substr(start, end - start));
        }
        at += needle.size();
    }
    return std::nullopt;
}

std::vector<LoopbackPart> parseMultipart(const std::string& body, const std::string& contentType)
{
    std::vector<LoopbackPart> parts;
    // A type without a boundary parameter gives no parts.
    auto at = contentType.find("boundary=");
    if (at == std::string::npos)
        return parts;
    // Nine is the length of "boundary=": "multipart/form-data; boundary=XyZ; x=1" gives "XyZ" once
    // cut at the ';', and the delimiter becomes "--XyZ".
    std::string boundary = contentType.substr(at + 9);
    if (auto semi = boundary.find(';'); semi != std::string::npos)
        boundary.resize(semi);
    if (boundary.size() >= 2 && boundary.front() == '"')
        boundary = boundary.substr(1, boundary.size() - 2);
    const std::string delimiter = "--" + boundary;
    std::size_t pos = body.find(delimiter);
    while (pos != std::string::npos) {
        pos += delimiter.size();
        // "--" right after a delimiter marks the closing one; nothing after it is parsed.
        if (body.compare(pos, 2, "--") == 0)
            break;
        pos += 2; // CRLF after the delimiter
        auto headEnd = body.find("\r\n\r\n", pos);
        // A part whose headers never end stops parsing; the parts already found are kept.
        if (headEnd == std::string::npos)
            break;
        LoopbackPart part;
        std::string_view head(body.data() + pos, headEnd - pos);
        std::size_t lineStart = 0;
        // Walks the header block line by line at each CRLF; the last line has none and ends the
        // walk.
        while (lineStart <= head.size()) {
            auto lineEnd = head.find("\r\n", lineStart);
            auto line = head.substr(lineStart, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineStart);
            auto colon = line.find(':');
            if (colon != std::string_view::npos) {
                auto name = line.substr(0, colon);
                auto value = line.substr(colon + 1);
                while (!value.empty() && value.front() == ' ')
                    value.remove_prefix(1);
                if (sameName(name, "Content-Disposition")) {
                    // A part without a name parameter gets an empty name; fileName stays unset
                    // when there is no filename parameter.
                    part.name = dispositionParam(value, "name").value_or("");
                    part.fileName = dispositionParam(value, "filename");
                } else if (sameName(name, "Content-Type")) {
                    part.contentType = std::string(value);
                }
            }
            if (lineEnd == std::string_view::npos)
                break;
            lineStart = lineEnd + 2;
        }
        auto contentStart = headEnd + 4;
        // The content ends at the CRLF before the next delimiter, so that CRLF is not part of it;
        // a part with no delimiter after it is dropped.
        auto next = body.find("\r\n" + delimiter, contentStart);
        if (next == std::string::npos)
            break;
        part.content = body.substr(contentStart, next - contentStart);
        parts.push_back(std::move(part));
        // Leaves pos on the next delimiter, which the loop then steps over.
        pos = next + 2;
    }
    return parts;
}

} // namespace

std::optional<std::string> LoopbackRequest::header(std::string_view name) const
{
    // The first header with that name, in any case, wins.
    for (const auto& [key, value] : headers) {
        if (sameName(key, name))
            return value;
    }
    return std::nullopt;
}

std::optional<std::string> LoopbackRequest::formValue(std::string_view name) const
{
    // Walks "key=value" pairs split at '&': with body "a=1&b=x%20y", formValue("b") gives "x y"; a
    // key without '=' gives an empty string, an absent key none.
    std::string_view rest(body);
    while (!rest.empty()) {
        auto amp = rest.find('&');
        auto pair = rest.substr(0, amp);
        auto eq = pair.find('=');
        if (percentDecode(pair.substr(0, eq)) == name)
            return eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1));
        if (amp == std::string_view::npos)
            break;
        rest.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

LoopbackReply LoopbackReply::json(std::string body, int status)
{
    LoopbackReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

struct LoopbackServer::Impl {
    httplib::Server server;
    int port { 0 };
    // Filled in by the socket-options callback; stays -1 if it never runs.
    socket_t listenSocket { -1 };
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable cv;
    LoopbackHandler fallback;
    std::map<std::string, LoopbackHandler> routes;
    std::vector<LoopbackRequest> recorded;
    // The number of replies waiting in serve() right now.
    std::size_t held { 0 };
    // Each releaseHeld() raises it; a held reply waits for a change from the value it saw, so a
    // release made before it began holding never frees it.
    std::uint64_t releaseGeneration { 0 };
    // Once set it frees every held reply and stays set.
    bool stopping { false };
    bool stopped { false };

    void serve(const httplib::Request& req, httplib::Response& res, std::string body)
    {
        LoopbackRequest request;
        request.method = req.method;
        auto question = req.target.find('?');
        // Routes match the path alone: "/a?x=1" gives path "/a" and query "x=1".
        request.path = req.target.substr(0, question);
        if (question != std::string::npos)
            request.query = req.target.substr(question + 1);
        auto hidden = req.get_header_value(kHiddenType);
        for (const auto& [name, value] : req.headers) {
            if (sameName(name, kHiddenType))
                continue;
            bool isType = sameName(name, "Content-Type");
            // Multipart requests get their real Content-Type back in the record.
            request.headers.emplace_back(name, isType && !hidden.empty() ? hidden : value);
        }
        request.body = std::move(body);
        if (auto type = request.header("Content-Type"); type && type->starts_with("multipart/form-data"))
            request.parts = parseMultipart(request.body, *type);

        LoopbackHandler handler;
        {
            std::lock_guard lock(mutex);
            // Recorded before the handler runs, so a test sees a request in requests() while its
            // reply is still held.
            recorded.push_back(request);
            auto route = routes.find(request.path);
            handler = route != routes.end() ? route->second : fallback;
        }
        cv.notify_all();
        // With no route and no fallback the request gets an empty body at LoopbackReply::json's
        // default status.
        LoopbackReply reply = handler ? handler(request) : LoopbackReply::json("");

        if (reply.hold) {
            std::unique_lock lock(mutex);
            // Read under the same lock that raises the held count, so a releaseHeld() made after
            // heldCount() shows this reply does free it.
            auto generation = releaseGeneration;
            ++held;
            cv.notify_all();
            // With holdLimitSeconds at 2 and no release or stop, the reply goes out as given after
            // about two seconds.
            cv.wait_for(lock, std::chrono::duration<double>(reply.holdLimitSeconds),
                [&] { return stopping || releaseGeneration != generation; });
            --held;
        }
        res.status = reply.status;
        res.body = std::move(reply.body);
        if (!reply.contentType.empty())
            res.set_header("Content-Type", reply.contentType);
        // Applied after the content type, so a header here can replace it.
        for (const auto& [name, value] : reply.headers)
            res.set_header(name, value);
    }
};

LoopbackServer::LoopbackServer()
    : m_impl(std::make_unique<Impl>())
{
    auto* impl = m_impl.get();
    // GET takes no content reader; its body, if any, is httplib's own.
    auto plain = [impl](const httplib::Request& req, httplib::Response& res) { impl->serve(req, res, req.body); };
    auto withBody = [impl](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        std::string body;
        // The raw reader, also for multipart bodies, so the exact bytes are kept.
        bool whole = reader([&](const char* data, size_t size) {
            body.append(data, size);
            return true;
        });
        // A body the client gave up on (a file gone while it was sent) is no
        // request: recording it, perhaps after the test moved on, would count
        // it twice.
        if (!whole) {
            // No handler runs and nothing is recorded for it.
            res.status = 400;
            return;
        }
        impl->serve(req, res, std::move(body));
    };
    // httplib parses a multipart body itself and hides the bytes; hiding the
    // type from it keeps the raw body (the recorder parses the parts).
    impl->server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        auto type = req.get_header_value("Content-Type");
        // Matches "multipart/" only at the start of the type.
        if (type.rfind("multipart/", 0) == 0) {
            auto& editable = const_cast<httplib::Request&>(req); // the server's own, non-const request
            editable.headers.erase("Content-Type");
            editable.headers.emplace("Content-Type", "application/octet-stream");
            editable.headers.emplace(kHiddenType, type);
        }
        // Unhandled lets httplib go on to the handlers registered below.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Every path of these methods reaches serve(); routes are chosen there, not by httplib's
    // patterns.
    impl->server.Get(R"(.*)", plain);
    impl->server.Post(R"(.*)", withBody);
    impl->server.Put(R"(.*)", withBody);
    impl->server.Delete(R"(.*)", withBody);
    // One request per connection: an idle kept-alive connection of the
    // client would hold a server thread, and stop() would wait for it.
    impl->server.set_keep_alive_max_count(1);
    // Headers and body go out in separate writes; without this Nagle's rule
    // and delayed ACKs add tens of milliseconds to every reply.
    impl->server.set_tcp_nodelay(true);
    // Enough threads for many requests in flight, some of them held back.
    impl->server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    impl->server.set_socket_options([impl](socket_t sock) {
        httplib::default_socket_options(sock);
        // Keeps the socket this callback is given, the listening one bind makes, so it can be
        // listened on again below.
        impl->listenSocket = sock;
    });
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    // A port of zero or less means the bind failed.
    if (impl->port <= 0)
        throw std::runtime_error("loopback server: no free port");
    // httplib listens with a backlog of 5: a burst of connections overflows
    // it and the dropped ones retry only after a second. Listening again on
    // the same socket raises the backlog.
    if (impl->listenSocket >= 0)
        ::listen(impl->listenSocket, SOMAXCONN);
    // listen_after_bind() serves until server.stop() returns it.
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    // stop() only reaches a server that is already listening; wait for it
    // (a real thread starting, not a delay of the system under test).
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // After ten seconds the wait gives up and the constructor returns anyway.
    while (!impl->server.is_running() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer()
{
    stop();
}

int LoopbackServer::port() const
{
    return m_impl->port;
}

std::string LoopbackServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_impl->port) + "/";
}

std::string LoopbackServer::url(std::string_view path) const
{
    // url("/a/b") and url("a/b") both give the base URL followed by "a/b".
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return baseUrl() + std::string(path);
}

void LoopbackServer::setHandler(LoopbackHandler handler)
{
    std::lock_guard lock(m_impl->mutex);
    // Routes take precedence; this answers only paths with no route.
    m_impl->fallback = std::move(handler);
}

void LoopbackServer::setReply(LoopbackReply reply)
{
    // Every request gets its own copy of the same reply.
    setHandler([reply](const LoopbackRequest&) { return reply; });
}

void LoopbackServer::route(std::string path, LoopbackHandler handler)
{
    std::lock_guard lock(m_impl->mutex);
    // A later route for the same path replaces the earlier one; matching is on the exact path
    // without its query.
    m_impl->routes[std::move(path)] = std::move(handler);
}

std::vector<LoopbackRequest> LoopbackServer::requests() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->recorded;
}

std::size_t LoopbackServer::requestCount() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->recorded.size();
}

void LoopbackServer::clearRequests()
{
    std::lock_guard lock(m_impl->mutex);
    // Held replies still waiting are not affected.
    m_impl->recorded.clear();
}

std::size_t LoopbackServer::heldCount() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->held;
}

void LoopbackServer::releaseHeld()
{
    {
        std::lock_guard lock(m_impl->mutex);
        // Raised under the lock, so a waiter checking its condition cannot miss the change.
        ++m_impl->releaseGeneration;
    }
    m_impl->cv.notify_all();
}

void LoopbackServer::stop()
{
    {
        std::lock_guard lock(m_impl->mutex);
        // A second call returns at once, so the destructor is harmless after an explicit stop().
        if (m_impl->stopped)
            return;
        m_impl->stopped = true;
        // Set before server.stop(), so held replies finish and free their threads for the server
        // to shut down.
        m_impl->stopping = true;
    }
    m_impl->cv.notify_all();
    m_impl->server.stop();
    // Waits for the listening thread once the server has stopped.
    if (m_impl->thread.joinable())
        m_impl->thread.join();
}

} // namespace test
