// Reading a large reply and writing it back as text: the system's JSON text
// helpers (toJSONObject, toString) against a plain nlohmann parse and dump.
#include "additions/DictionaryToString.h"
#include "additions/StringtoJSONObject.h"

#include "BenchProcess.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// A catalogue page as the API server sends it, grown to about 1 MB: items
// with Chinese names and descriptions, image URLs, numbers and nested lists.
const std::string& largeReply()
{
    static const std::string text = [] {
        nlohmann::json list = nlohmann::json::array();
        std::size_t size = 0;
        for (int i = 0; size < 1024 * 1024; ++i) {
            nlohmann::json item = {
                { "id", std::to_string(100000 + i) },
                { "name", "第" + std::to_string(i) + "集 城市之光 (高清版)" },
                { "image", "http://img.example.invalid/vod/poster/" + std::to_string(i) + ".jpg?w=240&h=320" },
                { "source", i % 3 == 0 ? "vod" : "varno" },
                { "score", 7.5 + (i % 20) / 10.0 },
                { "year", 1990 + i % 35 },
                { "isNew", i % 7 == 0 },
                { "actors", { "张三", "李四", "王五" } },
                { "desc", "一座城市里的普通人在改变中寻找自己的位置。\"引号\"与\\反斜杠\n第二行。" },
                { "rates", { { { "name", "标清" }, { "rateCode", "SD" }, { "price", 0 } },
                               { { "name", "高清" }, { "rateCode", "HD" }, { "price", 200 } } } },
            };
            size += item.dump().size();
            list.push_back(std::move(item));
        }
        nlohmann::json reply = {
            { "result", { { "code", 1 }, { "msg", "" } } },
            { "body", { { "total", list.size() }, { "pageNo", 1 }, { "list", std::move(list) } } },
        };
        return reply.dump();
    }();
    return text;
}

void BM_ToJSONObjectThenToString(benchmark::State& state)
{
    const auto& text = largeReply();
    for (auto _ : state) {
        Json value = toJSONObject(text);
        std::string out = toString(value);
        benchmark::DoNotOptimize(out.data());
        // A reply the helpers refuse reads as nothing, quickly.
        if (out.size() < text.size()) {
            state.SkipWithError("the helpers did not read the reply");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ToJSONObjectThenToString)->Unit(benchmark::kMillisecond);

void BM_NlohmannParseThenDump(benchmark::State& state)
{
    const auto& text = largeReply();
    for (auto _ : state) {
        auto value = nlohmann::json::parse(text);
        std::string out = value.dump();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_NlohmannParseThenDump)->Unit(benchmark::kMillisecond);

// The same with the indentation toString writes, to separate the cost of
// pretty printing from the helpers' own checks.
void BM_NlohmannParseThenPrettyDump(benchmark::State& state)
{
    const auto& text = largeReply();
    for (auto _ : state) {
        auto value = nlohmann::json::parse(text);
        std::string out = value.dump(2);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_NlohmannParseThenPrettyDump)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
