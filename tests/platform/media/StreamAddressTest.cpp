#include "platform/media/StreamAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using media::StreamAddress;

TEST(StreamAddressTest, OnlyNetworkStreamsWithAHostArePlayable)
{
    struct Case {
        std::string url;
        bool network;
    };
    const std::vector<Case> cases {
        { "http://127.0.0.1:8080/media/play/a.mkv", true },
        { "HTTPS://cdn.example.test/live/1.m3u8?token=x", true },
        { "rtmp://live.example.test/app/stream", true },
        { "rtmps://live.example.test/app", true },
        { "rtsp://cam.example.test:554/1", true },
        { "mms://media.example.test/a", true },
        { "mmsh://media.example.test/a", true },
        { "http://user:pw@example.test/a", true },
        { "http://[::1]:8080/a", true },
        { "file:///etc/passwd", false },
        { "/home/user/video.mp4", false },
        { "av://v4l2:/dev/video0", false },
        { "ytdl://example.test/watch", false },
        { "memory://abc", false },
        { "fd://3", false },
        { "ftp://example.test/a.mp4", false },
        { "javascript:alert(1)", false },
        { "http:/example.test/a", false },
        { "http://", false },
        { "http:///path", false },
        { "http://:80/a", false },
        { "http://[]/a", false },
        { "http://example.test/a b", false },
        { "http://example.test/a\nb", false },
        { "", false },
        { "not a url", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(StreamAddress::isNetwork(c.url), c.network) << c.url;
}

TEST(StreamAddressTest, LogsShowSchemeAndHostButNoPathQueryOrUser)
{
    EXPECT_EQ(StreamAddress::forLog("https://alice:secret@cdn.example.test:8443/live/1.m3u8?token=abc"),
              "https://cdn.example.test:8443");
    EXPECT_EQ(StreamAddress::forLog("rtmp://live.example.test/app?key=k"), "rtmp://live.example.test");
    EXPECT_EQ(StreamAddress::forLog("/etc/passwd"), "(not an address)");
    EXPECT_EQ(StreamAddress::scheme("RTMP://x/y"), "rtmp");
    EXPECT_EQ(StreamAddress::scheme("1http://x"), "");
}

} // namespace
