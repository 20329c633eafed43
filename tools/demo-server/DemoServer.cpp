/*
 * Wires one cpp-httplib server to the demo's API router, web pages, upload service, album state
 * and generated media. bind() must run before run(): it takes the port, chooses how pictures are
 * made, builds the router and pages around the bound address, and only then registers the routes,
 * since every handler uses them. Handlers run on the pool's worker threads and leave their extras
 * for the log line in thread-locals. The logger reads these extras on the same thread once the
 * reply is ready, then clears them. Album photos live in DemoState and are read only inside its
 * update() lock.
 */
#include "DemoServer.h"

#include "AccountApi.h"
#include "ApiParams.h"
#include "ApiRouter.h"
#include "ContentApi.h"
#include "DemoCatalog.h"
#include "DemoOptions.h"
#include "DemoState.h"
#include "MediaStore.h"
#include "RequestLog.h"
#include "UploadService.h"
#include "WebPages.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

// What a handler wants the request log to add to its line. The logger runs
// on the handler's thread right after it, so a thread-local hands it over.
thread_local std::string t_note;
// The head's box or city id of an API request, logged after the status.
thread_local std::string t_link;
// The body of an API request, logged last.
thread_local std::string t_body;

void html(httplib::Response& res, int status, const std::string& text)
{
    res.status = status;
    res.set_content(text, "text/html; charset=utf-8");
}

// "WxH" of an album picture request, kept to a sensible size.
std::pair<int, int> formatOf(const std::string& format)
{
    // With no 'x' or with a side that fails to parse or is not positive, both sides stay 240:
    // "120x90" gives 120x90, while "abcx90" or "0x90" give 240x240.
    int width = 240;
    int height = 240;
    size_t x = format.find('x');
    if (x != std::string::npos) {
        int w = 0;
        int h = 0;
        auto [wEnd, wErr] = std::from_chars(format.data(), format.data() + x, w);
        auto [hEnd, hErr] = std::from_chars(format.data() + x + 1, format.data() + format.size(), h);
        if (wErr == std::errc() && hErr == std::errc() && w > 0 && h > 0) {
            width = w;
            height = h;
        }
    }
    // Each side is held to 16..480 whether parsed or defaulted, so "1000x5" becomes 480x16.
    return { std::clamp(width, 16, 480), std::clamp(height, 16, 480) };
}

// The bytes of --poster-file: a file of at most 64 MB.
bool readPictureFile(const std::string& path, std::string& bytes, std::string& error)
{
    // The size is checked before reading because the whole file is held in memory and served for
    // every picture address; an empty file counts as missing.
    constexpr std::uintmax_t maxBytes = 64u * 1024 * 1024;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in || size == 0 || size > maxBytes) {
        error = "cannot serve the poster file " + path + ": missing, empty or over 64 MB";
        return false;
    }
    // The string is sized first so read() fills it in place; a short read reports failure instead
    // of serving a partial file.
    bytes.assign(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        error = "cannot read the poster file " + path;
        return false;
    }
    return true;
}

} // namespace

// Members are constructed in declaration order, so state exists before account and uploads receive
// it, and catalog is bound before content uses it. They are destroyed in reverse, so server goes
// first, before the router, pages and state its handlers use.
struct DemoServer::Impl {
    Impl(const DemoCatalog& sampleCatalog, RequestLog& requestLog, const DemoOptions& serverOptions)
        : catalog(sampleCatalog)
        , log(requestLog)
        , options(serverOptions)
        , state(sampleCatalog)
        , account(sampleCatalog, state)
        , content(catalog)
        , uploads(catalog, state, serverOptions.uploadCap)
    {
    }

    void routes();

    const DemoCatalog& catalog;
    RequestLog& log;
    // Held by value, so the caller's options need not outlive the server.
    const DemoOptions options;
    DemoState state;
    MediaStore media;
    AccountApi account;
    ContentApi content;
    UploadService uploads;
    // Built in bind(), once the port and so the base address are known.
    std::unique_ptr<ApiRouter> router;
    std::unique_ptr<WebPages> pages;
    httplib::Server server;
    // Stays 0 until bind() succeeds; with port 0 it takes the port the system picked.
    int port { 0 };
};

DemoServer::DemoServer(const DemoCatalog& catalog, RequestLog& log, const DemoOptions& options)
    : m_impl(std::make_unique<Impl>(catalog, log, options))
{
}

DemoServer::~DemoServer() = default;

int DemoServer::port() const { return m_impl->port; }
bool DemoServer::isRunning() const { return m_impl->server.is_running(); }
void DemoServer::stop() { m_impl->server.stop(); }

bool DemoServer::bind(int port, std::string& error)
{
    httplib::Server& server = m_impl->server;
    // bind_to_any_port returns the chosen port or -1, and bind_to_port returns a bool, so both
    // paths are turned into a port number or -1.
    int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        return false;
    }
    m_impl->port = bound;
    // A poster file wins over a poster size: its bytes are served with size 0. Otherwise the size
    // is passed on, and 0 keeps the usual per-kind sizes.
    if (!m_impl->options.posterFile.empty()) {
        std::string bytes;
        if (!readPictureFile(m_impl->options.posterFile, bytes, error))
            return false;
        m_impl->media.setPictures(0, std::move(bytes));
    } else {
        m_impl->media.setPictures(m_impl->options.posterSize, {});
    }
    std::string base = "http://127.0.0.1:" + std::to_string(bound);
    m_impl->router = std::make_unique<ApiRouter>(m_impl->account, m_impl->content, base);
    // The router takes plain (path, times) pairs, where times 0 means every request.
    std::vector<std::pair<std::string, int>> unavailable;
    for (const auto& entry : m_impl->options.unavailable)
        unavailable.emplace_back(entry.path, entry.times);
    m_impl->router->setUnavailable(unavailable);
    m_impl->pages = std::make_unique<WebPages>(m_impl->catalog, base);
    // Must come last, because the registered handlers dereference router and pages.
    m_impl->routes();
    return true;
}

void DemoServer::prepareMedia()
{
    // The clip is encoded once behind call_once, so calling this before run() keeps the encoding
    // time away from the first video request.
    m_impl->media.clip();
}

bool DemoServer::run()
{
    // Only valid after a successful bind(); it blocks until stop() or a failure.
    return m_impl->server.listen_after_bind();
}

void DemoServer::Impl::routes()
{
    // Allows the largest file part plus 1 MB for the other form fields and the multipart framing;
    // larger bodies are refused by httplib before any handler runs.
    server.set_payload_max_length(UploadService::maxFileSize + 1024 * 1024);
    // Idle and half-open connections let go of their worker soon, and there
    // are enough workers that a few dozen of them do not starve the rest.
    const int workers = options.workers;
    // httplib calls this factory and owns the pool it returns; the option count is passed through
    // unchecked.
    server.new_task_queue = [workers] { return new httplib::ThreadPool(static_cast<size_t>(workers)); };
    server.set_read_timeout(options.readTimeout, 0);
    server.set_write_timeout(options.readTimeout, 0);
    // Keep-alive never outlasts the read timeout: the defaults 2 and 5 give 2 seconds.
    server.set_keep_alive_timeout(std::min(options.keepAliveTimeout, options.readTimeout));

    // The API server.
    server.Post(R"(/orvel-web/api/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        // matches[1] is everything after api/, which the router uses to pick an endpoint.
        ApiRouter::Outcome outcome = router->handle(req.matches[1], req.body);
        res.status = outcome.status;
        res.set_content(outcome.text, "application/json");
        // The logger appends these after the request line, so a failed call shows its type, user,
        // code and any error text.
        t_note = "type=" + std::to_string(outcome.type) + " uid=" + std::to_string(outcome.uid)
            + " code=" + std::to_string(outcome.code);
        t_link = outcome.link;
        t_body = outcome.body;
        if (!outcome.error.empty())
            t_note += " error=" + outcome.error;
        if (!outcome.note.empty())
            t_note += " " + outcome.note;
    });
    // httplib tries handlers in registration order, so these two fixed GET paths must be
    // registered before the catch-all GET pattern below.
    server.Get("/orvel-web/api/help", [this](const httplib::Request&, httplib::Response& res) {
        html(res, 200, pages->help());
    });
    server.Get("/orvel-web/api/share/forward", [this](const httplib::Request& req, httplib::Response& res) {
        // A parameter given twice keeps just one of its values in this map.
        std::map<std::string, std::string> query(req.params.begin(), req.params.end());
        std::string text;
        int status = pages->share(query, text);
        html(res, status, text);
        t_note = "id=" + req.get_param_value("id") + " source=" + req.get_param_value("source");
    });
    server.Get(R"(/orvel-web/api/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        // Any other GET under the API is given the router's wrong-method reply, with its type and
        // code logged.
        ApiRouter::Outcome outcome = router->wrongMethod(req.matches[1]);
        res.status = outcome.status;
        res.set_content(outcome.text, "application/json");
        t_note = "type=" + std::to_string(outcome.type) + " code=" + std::to_string(outcome.code);
    });

    // Pages that home items of source "define" open: the application POSTs
    // its request envelope to them; a browser GETs them.
    auto page = [this](const httplib::Request& req, httplib::Response& res) {
        std::string text;
        int status = pages->page(req.matches[1], text);
        html(res, status, text);
        // The log shows whose envelope a POST carried.
        if (req.method == "POST") {
            // With no callback and exceptions turned off, a body that is not JSON yields a
            // discarded value instead of a throw; it is logged as "no envelope".
            Json envelope = Json::parse(req.body, nullptr, false);
            const Json* head = envelope.is_object() && envelope.contains("head") ? &envelope["head"] : nullptr;
            if (head && head->is_object()) {
                t_note = "uid=" + std::to_string(ApiParams::headInt(*head, "uid"));
                // A box id is preferred over a city id when the head carries both.
                if (head->contains("stbId"))
                    t_link = "stbId=" + std::to_string(ApiParams::headInt(*head, "stbId"));
                else if (head->contains("areaId"))
                    t_link = "areaId=" + std::to_string(ApiParams::headInt(*head, "areaId"));
            } else {
                t_note = "no envelope";
            }
        }
    };
    // One handler serves both methods; only a POST has its envelope logged.
    server.Get(R"(/orvel-web/page/([A-Za-z0-9_-]+))", page);
    server.Post(R"(/orvel-web/page/([A-Za-z0-9_-]+))", page);

    // The photo upload server.
    server.Post("/skupload/orvelCheckFile", [this](const httplib::Request& req, httplib::Response& res) {
        std::string note;
        // The service writes its own note for the log; the reply body is whatever check() returns.
        res.set_content(uploads.check(req.body, note), "text/plain; charset=utf-8");
        t_note = note;
    });
    // The file part is received straight into its own buffer (no copy of
    // the whole body), by at most a few uploads at a time; whatever goes
    // beyond a limit is read and dropped, so the connection stays usable.
    server.Post("/skupload/uploadFile", [this](const httplib::Request& req, httplib::Response& res,
                                            const httplib::ContentReader& reader) {
        // A refused place does not end the request early: the body is still read below, so the
        // connection stays usable.
        const bool receiving = uploads.beginReceiving();
        // The place is given back however the handler ends.
        struct Release {
            UploadService& service;
            bool taken;
            // Runs on every way out of the handler, including an exception, and gives back only a
            // place that was actually taken.
            ~Release()
            {
                if (taken)
                    service.endReceiving();
            }
        } release { uploads, receiving };
        std::multimap<std::string, UploadPart> parts;
        std::string* target = nullptr;
        size_t limit = 0;
        // Starting as dropped when refused makes the part callback store nothing.
        bool dropped = !receiving;
        if (req.is_multipart_form_data()) {
            reader(
                [&](const httplib::MultipartFormData& part) {
                    // Cleared at each part header, so data of a skipped part is not appended to
                    // the previous part.
                    target = nullptr;
                    // Once anything has been dropped, every later part is skipped as well; the
                    // part after maxParts is the first one skipped.
                    if (dropped || parts.size() >= UploadService::maxParts) {
                        dropped = true;
                        return true;
                    }
                    // Only the part named "filename" may grow to the file limit; every other field
                    // has the smaller field limit.
                    limit = part.name == "filename" ? UploadService::maxFileSize : UploadService::maxFieldSize;
                    // A multimap keeps repeated field names, and its nodes never move, so this
                    // pointer stays valid while later parts are added.
                    target = &parts.emplace(part.name, UploadPart { part.filename, {} })->second.content;
                    return true;
                },
                [&](const char* data, size_t length) {
                    if (!target)
                        return true;
                    // The test comes before appending: with limit 10, 8 bytes held and a 4-byte
                    // chunk, 12 > 10 drops the part. Returning true keeps the reader draining the
                    // body.
                    if (target->size() + length > limit) {
                        dropped = true;
                        target = nullptr;
                        return true;
                    }
                    target->append(data, length);
                    return true;
                });
        } else {
            // A body that is not multipart is read and discarded, so parts stays empty.
            reader([](const char*, size_t) { return true; });
        }
        std::string note;
        bool taken = false;
        if (!receiving)
            note = "refused: too many uploads at once";
        else if (dropped)
            note = "refused: a part is too large or there are too many parts";
        else
            taken = uploads.upload(parts, note);
        // The outcome travels only in the "check" header; the body is always "{}".
        res.set_header("check", taken ? "true" : "false");
        res.set_content("{}", "application/json");
        t_note = note;
    });

    // Media the sample data points at.
    server.Get(R"(/media/image/([a-z]+)/([A-Za-z0-9_-]{1,64})\.png)", [this](const httplib::Request& req, httplib::Response& res) {
        // The pattern limits the kind to lowercase letters and the key to 1..64 safe characters;
        // an unknown kind gives empty bytes and so a 404.
        std::string png = media.image(req.matches[1], req.matches[2]);
        if (png.empty()) {
            res.status = 404;
            return;
        }
        res.set_header("Cache-Control", "max-age=86400");
        res.set_content(png, MediaStore::contentTypeOf(png));
    });
    server.Get("/media/photo", [this](const httplib::Request& req, httplib::Response& res) {
        int64_t id = 0;
        std::string idText = req.get_param_value("id");
        t_note = "id=" + idText;
        // The whole text must be a number: "12a" and an empty id fail and give 404.
        auto [end, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        std::optional<AlbumPhoto> photo;
        if (ec == std::errc() && end == idText.data() + idText.size()) {
            // The search runs under the state lock and returns a copy, whose shared bytes stay
            // alive even if the photo is deleted while the reply is still being sent.
            photo = state.update([id](DemoWorld& world) -> std::optional<AlbumPhoto> {
                for (const auto& [stbNo, photos] : world.albums) {
                    for (const AlbumPhoto& p : photos) {
                        if (p.uploadId == id)
                            return p;
                    }
                }
                return std::nullopt;
            });
        }
        if (!photo) {
            res.status = 404;
            return;
        }
        // Only uploaded photos carry bytes; sample photos are drawn below.
        if (auto bytes = photo->bytes) {
            // Served from the shared bytes, without a copy per request.
            res.set_content_provider(bytes->size(), MediaStore::contentTypeOf(*bytes).c_str(),
                [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
                    // Returning false aborts the write when asked for an offset past the end.
                    if (offset > bytes->size())
                        return false;
                    // The last piece is cut short: for 1000 bytes, offset 900 and length 4096
                    // write 100.
                    return sink.write(bytes->data() + offset, std::min(length, bytes->size() - offset));
                });
            return;
        }
        auto [width, height] = formatOf(req.get_param_value("format"));
        // The "photo/" prefix keeps photo pictures apart from the kind/key pictures of
        // /media/image.
        res.set_content(MediaStore::picture("photo/" + photo->name, width, height), "image/png");
    });
    server.Get(R"(/media/play/[A-Za-z0-9_./-]+\.wav)", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(media.tone(), "audio/wav");
    });
    // Byte ranges are answered (players seek with them).
    server.Get(R"(/media/play/[A-Za-z0-9_./-]+\.mkv)", [this](const httplib::Request&, httplib::Response& res) {
        // Encodes on first use if prepareMedia() was not called; a failed encoding stays empty,
        // and the request gets 503.
        const std::string& clip = media.clip();
        if (clip.empty()) {
            res.status = 503;
            return;
        }
        res.set_content(clip, "video/x-matroska");
    });

    server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("Skarvo demo server: API under /orvel-web/api/, uploads under /skupload/.\n", "text/plain; charset=utf-8");
    });

    // Only replies without a body get the text, so a handler's bare 404 still reads "not found".
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty())
            res.set_content("not found\n", "text/plain; charset=utf-8");
    });
    // The exception text goes into the log note, and the client sees only a generic 500.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr failure) {
        res.status = 500;
        res.set_content("server error\n", "text/plain; charset=utf-8");
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            t_note = std::string("error=") + e.what();
        } catch (...) {
            t_note = "error=unknown";
        }
    });
    // Line shape: method, path, note, "->", status, link, then body. The thread-locals are cleared
    // here so the next request on this worker starts empty.
    server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        std::string line = req.method + " " + req.path;
        if (!t_note.empty())
            line += " " + t_note;
        line += " -> " + std::to_string(res.status);
        if (!t_link.empty())
            line += " " + t_link;
        if (!t_body.empty())
            line += " body=" + t_body;
        t_note.clear();
        t_link.clear();
        t_body.clear();
        log.write(line);
    });
}
