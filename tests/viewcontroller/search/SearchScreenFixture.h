#pragma once

#include "platform/core/MainLoop.h"

#include "support/LogCapture.h"
#include "support/ScreenFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace test {

// The search, voice and play history screens' tests: ScreenFixture's
// window, host screen, driver and fake state. Posters and icons the screens
// ask for are answered at once with "not found", so the API requests are
// the only ones left to answer; apiRequests() finds them.
class SearchScreenFixture : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        answerPictures(Pictures::NotFound);
    }
    // The body of the last API request to `path` (null when none was sent).
    nlohmann::json lastBody(const std::string& path) const
    {
        const auto found = apiRequests(path);
        return found.empty() ? nlohmann::json() : sent(found.back())["body"];
    }
    // Answers the last request to `path` with `body`.
    void answerLast(const std::string& path, const nlohmann::json& body)
    {
        const auto found = apiRequests(path);
        ASSERT_FALSE(found.empty()) << "no request to " << path;
        answer(found.back(), body);
    }
    // Answers the last request to `path` with the server's refusal.
    void refuseLast(const std::string& path, int code, const std::string& msg)
    {
        const auto found = apiRequests(path);
        ASSERT_FALSE(found.empty()) << "no request to " << path;
        const nlohmann::json reply { { "result", { { "code", code }, { "msg", msg } } }, { "body", nlohmann::json::object() } };
        fake->respond(found.back(), 200, "application/json", reply.dump());
        core::MainLoop::main().runPending();
    }
    // Fails the last request to `path` as a lost connection would.
    void failLast(const std::string& path)
    {
        const auto found = apiRequests(path);
        ASSERT_FALSE(found.empty()) << "no request to " << path;
        fake->fail(found.back(), core::Error { core::kHttpClientErrorDomain, core::kErrorCannotConnect, {}, {}, "refused" });
        core::MainLoop::main().runPending();
    }

    // The text of the first label in `view` or below it (empty when none).
    static std::string labelText(const ui::View& view)
    {
        if (auto text = automation::Driver::textOf(view))
            return *text;
        for (const auto& sub : view.subviews()) {
            auto text = labelText(*sub);
            if (!text.empty())
                return text;
        }
        return {};
    }

    // `count` hits of a search reply, "t1"... with their titles "节目1"...
    static nlohmann::json hits(int count, const std::string& source = "vod", int from = 1)
    {
        nlohmann::json list = nlohmann::json::array();
        for (int i = from; i < from + count; ++i) {
            list.push_back({ { "id", "t" + std::to_string(i) }, { "title", "节目" + std::to_string(i) },
                { "image", "http://img.test/p" + std::to_string(i) + ".png" }, { "source", source },
                { "tags", { "剧情" } }, { "current", "正在播出" + std::to_string(i) }, { "type", 1 }, { "mode", 0 } });
        }
        return list;
    }
    static nlohmann::json reply(const nlohmann::json& list, const std::string& recommend = "0")
    {
        return { { "recommend", recommend }, { "total", std::to_string(list.size()) }, { "source", "vod" },
            { "list", list }, { "date", { { { "code", "d0" }, { "name", "今天" }, { "current", "1" } } } } };
    }
};

} // namespace test
