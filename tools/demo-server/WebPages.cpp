/*
 * Builds the help, share and activity pages as whole HTML documents. Each page goes through
 * document(), which adds the shared style and the bridge script. Every link that opens a programme
 * is built by detailLink(). Text from the sample data is HTML-escaped before it goes into a page,
 * because document() escapes only the title and takes content as ready HTML. share and page return
 * an HTTP status and fill html in both outcomes.
 */
#include "WebPages.h"

#include "DemoCatalog.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace {

const char* const style = R"(<style>
body { font-family: sans-serif; margin: 0; padding: 16px; color: #363636; background: #f5f5f5; }
h1 { font-size: 20px; } h2 { font-size: 16px; margin-top: 20px; }
p, li { font-size: 14px; line-height: 1.6; }
a.play { display: block; margin: 10px 0; padding: 10px; background: #4bb1ff; color: #fff; text-decoration: none;
  border-radius: 4px; text-align: center; }
img { max-width: 100%; }
</style>)";

// The page side of the bridge: window.jsBridge keeps each message under a
// numeric id until the application pops it.
const char* const bridge = R"(<script>
(function () {
  var store = {}, next = 1, handlers = {};
  function signal(url) {
    var frame = document.createElement('iframe');
    frame.style.display = 'none';
    frame.src = url;
    document.body.appendChild(frame);
    setTimeout(function () { document.body.removeChild(frame); }, 0);
  }
  window.jsBridge = {
    popNotificationObject: function (id) {
      var message = store[id];
      delete store[id];
      return message ? JSON.stringify(message) : '';
    },
    trigger: function (name, info) {
      (handlers[name] || []).forEach(function (handler) { handler(info); });
    },
    on: function (name, handler) { (handlers[name] = handlers[name] || []).push(handler); },
    post: function (name, info) {
      var id = next++;
      store[id] = { name: name, userInfo: info || {} };
      signal('jsbridge://PostNotificationWithClass-' + id);
    }
  };
  window.addEventListener('load', function () { signal('jsbridge://NotificationReady'); });
})();
function openDetail(id, source) { jsBridge.post('vdetail_', { id: id, source: source }); return false; }
</script>)";

std::string document(const std::string& title, const std::string& content)
{
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>"
        + WebPages::escape(title) + "</title>" + style + bridge + "</head><body>\n" + content + "\n</body></html>\n";
}

// A link that opens a programme's detail screen in the application. The ids
// come from the sample data but are escaped for the script string anyway.
std::string detailLink(const std::string& text, const std::string& id, const std::string& source)
{
    // Keeps only letters, digits, '_' and '-' and drops every other character, quotes included:
    // "ab'c d" becomes "abcd".
    auto scriptText = [](const std::string& value) {
        std::string out;
        for (char c : value) {
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')
                out.push_back(c);
        }
        return out;
    };
    // onclick returns what openDetail returns, false, so the browser does not follow the '#' href.
    return "<a class=\"play\" href=\"#\" onclick=\"return openDetail('" + scriptText(id) + "', '" + scriptText(source)
        + "')\">" + WebPages::escape(text) + "</a>";
}

} // namespace

WebPages::WebPages(const DemoCatalog& catalog, std::string base)
    : m_catalog(catalog)
    , m_base(std::move(base))
{
}

// Replaces the five HTML-special characters, so the result can go in page text and in quoted
// attribute values: a<b becomes a&lt;b.
std::string WebPages::escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::string WebPages::help() const
{
    std::string content = "<h1>使用帮助</h1>\n"
                          "<h2>连接机顶盒</h2>\n"
                          "<p>1.请打开Skarvo互动电视，进入“手机互动”页面，屏幕上会显示一个二维码和下方的设备编号。</p>\n"
                          "<p>2.在手机上点击右上角的连接按钮，扫描电视上的二维码；扫描不出来时，点击“若扫描不出来？”手动输入设备编号。</p>\n"
                          "<p>3.连接成功后可以为机顶盒命名（客厅、主卧、次卧或自定义名称）。</p>\n"
                          "<h2>遥控器</h2>\n"
                          "<p>连接机顶盒后，在“我的”页面打开遥控器，即可用手机操作电视。</p>\n"
                          "<h2>手机看、电视看</h2>\n"
                          "<p>在节目详情页选择“手机”在手机上播放，选择“电视”则让已连接的机顶盒播放该节目。</p>\n"
                          "<h2>家庭相册</h2>\n"
                          "<p>把手机里的照片上传到机顶盒，全家人可以在电视上一起看。上传的照片只保存在已连接的机顶盒上。</p>\n"
                          "<h2>试一试</h2>\n";
    // Links to the first home ad that is not an operator page ("define"), has a string id and
    // names a known title. If no ad qualifies, the page has no link.
    const Json& ads = m_catalog.home().at("adList");
    for (const Json& ad : ads) {
        if (ad.value("source", "") == "define" || !ad.contains("id") || !ad["id"].is_string())
            continue;
        const Json* title = m_catalog.title(ad["id"].get<std::string>());
        if (title) {
            content += detailLink("观看《" + title->at("title").get<std::string>() + "》", title->at("id").get<std::string>(),
                title->at("source").get<std::string>());
            break;
        }
    }
    return document("帮助", content);
}

int WebPages::share(const std::map<std::string, std::string>& query, std::string& html) const
{
    auto value = [&](const char* key) {
        auto it = query.find(key);
        return it == query.end() ? std::string() : it->second;
    };
    std::string id = value("id");
    std::string source = value("source");
    // A live source is looked up among the channels. Any other source must match the found title's
    // own source, so an id asked for under the wrong source gets 404.
    if (source == "live") {
        if (const Json* channel = m_catalog.channel(id)) {
            std::string name = channel->at("title").get<std::string>();
            html = document(name, "<h1>" + escape(name) + "</h1>\n<p>正在直播，打开Skarvo客户端即可收看。</p>\n"
                    + detailLink("在客户端中打开", id, source));
            return 200;
        }
    } else if (const Json* title = m_catalog.title(id); title && title->at("source").get<std::string>() == source) {
        std::string name = title->at("title").get<std::string>();
        std::string image = title->at("image").get<std::string>();
        // An image address may start with the six characters "{base}", which are replaced by this
        // server's address: "{base}/media/a.png" becomes m_base followed by "/media/a.png".
        if (image.starts_with("{base}"))
            image = m_base + image.substr(6);
        html = document(name, "<h1>" + escape(name) + "</h1>\n<img src=\"" + escape(image) + "\" alt=\"\">\n<p>"
                + escape(title->at("detail").get<std::string>()) + "</p>\n<p>我正在使用Skarvo手机客户端观看《" + escape(name)
                + "》</p>\n" + detailLink("在客户端中观看", id, source));
        return 200;
    }
    // Reached for an unknown channel or title, or when the source does not match.
    html = document("节目不存在", "<h1>节目不存在或已下线</h1>");
    return 404;
}

int WebPages::page(const std::string& name, std::string& html) const
{
    // Pages are looked up by name in the sample data. Their title, paragraphs and links fields are
    // read with at(), so each of them must be present.
    const Json* page = m_catalog.page(name);
    if (!page) {
        html = document("页面不存在", "<h1>页面不存在</h1>");
        return 404;
    }
    std::string title = page->at("title").get<std::string>();
    std::string content = "<h1>" + escape(title) + "</h1>\n";
    for (const Json& paragraph : page->at("paragraphs"))
        content += "<p>" + escape(paragraph.get<std::string>()) + "</p>\n";
    // Each link becomes a detail button, in data order, after the paragraphs.
    for (const Json& link : page->at("links")) {
        content += detailLink(link.at("text").get<std::string>(), link.at("id").get<std::string>(),
            link.at("source").get<std::string>());
    }
    html = document(title, content);
    return 200;
}
