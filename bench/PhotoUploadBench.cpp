// Sending a 20 MB photo to the demo server's upload path over loopback: the
// multipart request the photo upload sends (the copy streamed from disk by
// the HTTP client), against the curl program sending the same parts to the
// same server. Each run uploads a photo of its own (its first bytes differ),
// announced by an untimed check first, as the server wants. Run with
// repetitions for medians:
//   bench_PhotoUploadBench --benchmark_filter=PhotoUpload --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
//
// Picking a photo for upload: its copy into the upload folder and its queue
// row (LMQUploadQueue::writePhoto), for a photo of 200 MB and one of 1.5 GB
// (sparse files: their holes cost no disk, the copy does). The peak resident
// memory it reports is the process's: one size a run,
//   bench_PhotoUploadBench --benchmark_filter=PickPhoto/1536

#include "BenchHome.h"
#include "BenchProcess.h"

#include "additions/NSDataCRC.h"
#include "manager/LMQPhotoWriteResult.h"
#include "manager/LMQUploadQueue.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/core/MainLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/services/photos/PhotoAlbum.h"
#include "platform/services/photos/PhotoAsset.h"
#include "platform/services/photos/PhotoLibrary.h"

#include "support/DemoServerProcess.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kPhotoBytes = 20 * 1024 * 1024;
constexpr const char* kBox = "86001001";
constexpr const char* kOctets = "application/octet-stream";

DemoServerProcess& server()
{
    static DemoServerProcess instance({ "--upload-cap", "4096" });
    return instance;
}

// A photo of its own for each run: random bytes whose first eight are the run's number.
struct Photo {
    fs::path path;
    std::uint32_t crc { 0 };
    std::int64_t uploadId { 0 };
};

// Photos are never sent twice, whichever way sends them.
std::uint64_t g_photoRuns = 0;

Photo makePhoto(std::uint64_t run)
{
    static std::string bytes = [] {
        std::string data(static_cast<std::size_t>(kPhotoBytes), '\0');
        std::mt19937_64 random(20);
        for (auto& byte : data)
            byte = static_cast<char>(random() & 0xff);
        return data;
    }();
    for (int i = 0; i < 8; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((run >> (8 * i)) & 0xff);
    Photo photo;
    photo.path = fs::temp_directory_path() / ("skarvo-upload-bench-" + std::to_string(::getpid()) + ".jpg");
    std::ofstream(photo.path, std::ios::binary | std::ios::trunc).write(bytes.data(), kPhotoBytes);
    photo.crc = crc32(std::string_view(bytes));
    return photo;
}

// Sends the request and runs the main loop until its reply.
net::HttpResponse exchange(net::HttpRequest request, std::optional<core::Error>& error)
{
    net::HttpResponse reply;
    bool done = false;
    net::HttpClient::sharedInstance()->send(std::move(request),
        [&](const net::HttpResponse& response, const std::optional<core::Error>& failure) {
            reply = response;
            error = failure;
            done = true;
        });
    core::MainLoop::main().runUntil([&] { return done; }, 120.0);
    return reply;
}

// Announces the photo (untimed); false when the server does not take it.
bool check(Photo& photo)
{
    net::HttpRequest request;
    request.method = "POST";
    request.url = server().baseUrl() + "skupload/orvelCheckFile";
    nlohmann::json files = nlohmann::json::array(
        { { { "src", "photo.jpg" }, { "crc", photo.crc }, { "size", kPhotoBytes } } });
    request.setFormFields({ { "type", "0" }, { "openId", kBox }, { "files", files.dump() } });
    request.replyFormat = net::HttpReplyFormat::Raw;
    std::optional<core::Error> error;
    auto response = exchange(std::move(request), error);
    auto reply = nlohmann::json::parse(response.body, nullptr, false);
    if (error || !reply.is_object() || !reply.contains("success"))
        return false;
    photo.uploadId = reply["success"][0].value("uploadId", std::int64_t { 0 });
    return photo.uploadId > 0 && reply["success"][0].value("finished", 1) == 0;
}

bool uploadWithClient(const Photo& photo)
{
    net::HttpRequest request;
    request.method = "POST";
    request.url = server().baseUrl() + "skupload/uploadFile";
    request.setMultipartParts({
        net::MultipartPart::bytes("crc", std::to_string(photo.crc), kOctets, {}),
        net::MultipartPart::bytes("uploadId", std::to_string(photo.uploadId), kOctets, {}),
        net::MultipartPart::bytes("server", "/skupload/files/" + std::to_string(photo.uploadId), kOctets, {}),
        net::MultipartPart::bytes("orvelTag", "true", kOctets, {}),
        net::MultipartPart::file("filename", "photo.jpg", kOctets, photo.path.string(), kPhotoBytes),
    });
    request.replyFormat = net::HttpReplyFormat::Json;
    std::optional<core::Error> error;
    auto response = exchange(std::move(request), error);
    return !error && response.header("check") == std::optional<std::string>("true");
}

bool uploadWithCurl(const Photo& photo)
{
    auto valuePart = [](const char* name, const std::string& value) {
        return std::string(name) + "=@/dev/null;filename=" + value + ";type=" + kOctets;
    };
    std::vector<std::string> args = {
        "curl", "-s", "-o", "/dev/null", "-D", "-",
        "-F", valuePart("crc", std::to_string(photo.crc)),
        "-F", valuePart("uploadId", std::to_string(photo.uploadId)),
        "-F", valuePart("server", "/skupload/files/" + std::to_string(photo.uploadId)),
        "-F", valuePart("orvelTag", "true"),
        "-F", "filename=@" + photo.path.string() + ";filename=photo.jpg;type=" + kOctets,
        server().baseUrl() + "skupload/uploadFile",
    };
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "curl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string headers;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        headers.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    for (auto& c : headers)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return headers.find("\ncheck: true") != std::string::npos;
}

template <bool (*Upload)(const Photo&)>
void BM_PhotoUpload(benchmark::State& bench)
{
    if (!server().isRunning()) {
        bench.SkipWithError("the demo server did not start");
        return;
    }
    for (auto _ : bench) {
        bench.PauseTiming();
        Photo photo = makePhoto(++g_photoRuns);
        const bool announced = check(photo);
        bench.ResumeTiming();
        if (!announced || !Upload(photo)) {
            bench.SkipWithError("the upload failed");
            break;
        }
    }
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations()) * kPhotoBytes);
}

BENCHMARK_TEMPLATE(BM_PhotoUpload, uploadWithClient)->Name("PhotoUpload/client")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_TEMPLATE(BM_PhotoUpload, uploadWithCurl)->Name("PhotoUpload/curl")->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PickPhoto(benchmark::State& bench)
{
    const std::string home = bench::benchHome();
    const fs::path library = fs::path(home) / "photos";
    fs::create_directories(library);
    const fs::path file = library / "IMG_0001.JPG";
    std::ofstream(file, std::ios::binary) << "\xFF\xD8\xFF\xE0 photo";
    fs::resize_file(file, static_cast<std::uintmax_t>(bench.range(0)) << 20);
    auto photo = services::PhotoLibrary::create(library.string())->savedPhotos()->photoAt(0);
    auto queue = LMQUploadQueue::create();
    queue->setStbid(kBox);
    if (!photo) {
        bench.SkipWithError("the photo was not listed");
        return;
    }
    // Up to the queue's limit the photo is copied and queued; beyond it,
    // refused from its size: anything else measured something else.
    const auto expected = static_cast<std::uint64_t>(photo->size()) <= kLMQMaxPhotoBytes ? LMQPhotoWriteResult::Queued
                                                                                         : LMQPhotoWriteResult::TooLarge;
    int queued = 0;
    for (auto _ : bench) {
        auto item = LMQPhotoItemModel::create();
        item->setIsLocal(true);
        item->setLocalPath(photo->url());
        item->setLength(photo->size());
        const auto result = queue->writePhoto(*photo, item);
        queued += result == LMQPhotoWriteResult::Queued ? 1 : 0;
        if (result != expected) {
            bench.SkipWithError(
                expected == LMQPhotoWriteResult::Queued ? "the photo was not queued" : "the photo was not refused");
            break;
        }
    }
    bench.counters["queued"] = queued;
    bench.counters["peak_rss_MB"] = bench::peakResidentMegabytes();
    fs::remove_all(home);
}

BENCHMARK(BM_PickPhoto)->Name("PickPhoto")->Arg(200)->Arg(1536)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
