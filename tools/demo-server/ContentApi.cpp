/*
 * Answers the content requests of the API from a DemoCatalog of JSON records. It covers the home
 * page, VOD sections, filtered, sorted and paged category lists, title details, episodes, prices,
 * play addresses, live channel lists and programme bills, and search. Each public method reads the
 * parsed body of an ApiCall and returns the reply body as JSON. Bad or unknown input throws
 * ApiError with a result code and a Chinese message. Titles whose source is "vod" keep their
 * variants under "rates" (with prices); other titles keep them under "sources" (with icons). Live
 * methods build a LiveGuide from the current time to fill in now/next programmes and bills.
 */
#include "ContentApi.h"

#include "ApiCall.h"
#include "ApiError.h"
#include "ApiParams.h"
#include "DemoCatalog.h"
#include "LiveGuide.h"

#include <algorithm>
#include <nlohmann/json.hpp>

using namespace ApiParams;

namespace {

// A larger requested page size is clamped to this value, not rejected.
constexpr int64_t maxPageSize = 500;

// Slice [offset, offset + size) of a list of pageNo/pageSize, without
// overflowing on absurd page numbers.
template <class T>
std::vector<T> pageOf(const std::vector<T>& all, int64_t pageNo, int64_t pageSize)
{
    // pages is the ceiling: 45 items at size 21 give 3 pages, and page 3 is items 42 to 44. A page
    // past the last one, including any page of an empty list, is empty. Because pageNo never
    // exceeds pages here, start stays within total and cannot overflow.
    int64_t total = static_cast<int64_t>(all.size());
    int64_t pages = (total + pageSize - 1) / pageSize;
    if (pageNo > pages)
        return {};
    int64_t start = (pageNo - 1) * pageSize;
    int64_t stop = std::min(total, start + pageSize);
    return std::vector<T>(all.begin() + start, all.begin() + stop);
}

// The page defaults to 1 and the size to defaultSize. Values below 1 are rejected, and sizes above
// 500 are cut to 500.
std::pair<int64_t, int64_t> paging(const Json& body, int64_t defaultSize)
{
    int64_t pageNo = optionalInt(body, "pageNo").value_or(1);
    int64_t pageSize = optionalInt(body, "pageSize").value_or(defaultSize);
    if (pageNo < 1)
        throw ApiError(ResultCode::BadParameter, "参数错误：pageNo");
    if (pageSize < 1)
        throw ApiError(ResultCode::BadParameter, "参数错误：pageSize");
    return { pageNo, std::min(pageSize, maxPageSize) };
}

// The episodes of a title, all sources alike: "第%d集" unless the title names
// its own format; a single programme has one entry.
Json episodesOf(const Json& title)
{
    // With "第%d集", episode 3 gets the name "第3集"; only the first "%d" is replaced. Each code is
    // the episode number as text.
    Json series = Json::array();
    int64_t count = title.at("episodes").get<int64_t>();
    if (title.at("display").get<std::string>() == "1" && count == 1) {
        series.push_back({ { "name", "正片" }, { "code", "1" } });
        return series;
    }
    std::string format = title.value("episodeFormat", "第%d集");
    for (int64_t k = 1; k <= count; ++k) {
        std::string name = format;
        if (size_t at = name.find("%d"); at != std::string::npos)
            name.replace(at, 2, std::to_string(k));
        series.push_back({ { "name", name }, { "code", std::to_string(k) } });
    }
    return series;
}

// vod titles keep their variants under "rates"; other sources keep them under "sources".
const Json& ratesOf(const Json& title)
{
    return title.at(title.at("source").get<std::string>() == "vod" ? "rates" : "sources");
}

// Only ASCII letters are folded; other bytes, such as UTF-8 Chinese, pass through unchanged.
std::string lowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// keyword must already be lowercased. The title matches on a substring; a tag matches only as a
// whole word.
bool titleMatches(const Json& title, const std::string& keyword)
{
    if (lowerAscii(title.at("title").get<std::string>()).find(keyword) != std::string::npos)
        return true;
    for (const Json& tag : title.at("tags")) {
        if (tag.is_string() && lowerAscii(tag.get<std::string>()) == keyword)
            return true;
    }
    return false;
}

Json titleHit(const Json& title)
{
    // Titles get type and mode 0, so title hits and channel hits share one shape.
    return { { "id", title.at("id") }, { "image", title.at("image") }, { "source", title.at("source") },
        { "title", title.at("title") }, { "tags", title.at("tags") }, { "type", 0 }, { "mode", 0 } };
}

Json channelHit(const Json& channel, const std::string& current)
{
    return { { "id", channel.at("id") }, { "image", channel.at("image") }, { "source", "live" },
        { "title", channel.at("title") }, { "tags", Json::array() }, { "current", current },
        { "type", channel.at("type") }, { "mode", channel.at("mode") } };
}

} // namespace

ContentApi::ContentApi(const DemoCatalog& catalog)
    : m_catalog(catalog)
{
}

Json ContentApi::indexList(const ApiCall&) const
{
    return m_catalog.home();
}

Json ContentApi::vodIndex(const ApiCall&) const
{
    // Copies only the name, image and cateId of each category.
    Json list = Json::array();
    for (const Json& section : m_catalog.sections()) {
        Json cates = Json::array();
        for (const Json& cate : section.at("cates"))
            cates.push_back({ { "name", cate.at("name") }, { "image", cate.at("image") }, { "cateId", cate.at("cateId") } });
        list.push_back({ { "source", section.at("source") }, { "name", section.at("name") }, { "cates", cates } });
    }
    return { { "list", list } };
}

Json ContentApi::vodList(const ApiCall& call) const
{
    const Json& body = call.body;
    int64_t cateId = requireInt(body, "cateId");
    std::string cateSource;
    // The lookup also reports the category's section source. A source given in the body must equal
    // it, or the category counts as not found.
    const Json* cate = m_catalog.category(cateId, &cateSource);
    auto source = optionalText(body, "source");
    if (!cate || (source && *source != cateSource))
        throw ApiError(ResultCode::NotFound, "分类不存在");
    auto [pageNo, pageSize] = paging(body, 21);
    int64_t order = optionalInt(body, "order").value_or(0);

    std::vector<std::pair<std::string, std::string>> conditions;
    // A missing or null "conditions" means no filter. Each entry must be an object with text
    // "field" and "id".
    if (auto it = body.find("conditions"); it != body.end() && !it->is_null()) {
        if (!it->is_array())
            throw ApiError(ResultCode::BadParameter, "参数错误：conditions");
        for (const Json& entry : *it) {
            if (!entry.is_object())
                throw ApiError(ResultCode::BadParameter, "参数错误：conditions");
            conditions.emplace_back(requireText(entry, "field"), requireText(entry, "id"));
        }
    }

    std::vector<const Json*> hits;
    for (const Json& title : m_catalog.titles()) {
        if (title.at("cateId").get<int64_t>() != cateId)
            continue;
        bool keep = true;
        for (const auto& [field, id] : conditions) {
            // An id of "0" leaves the field unfiltered. A year id of "old" keeps years before
            // 2021; other year ids compare with the year written out, such as "2023".
            if (id == "0")
                continue;
            if (field == "area")
                keep = keep && title.at("area").get<std::string>() == id;
            else if (field == "year" && id == "old")
                keep = keep && title.at("year").get<int64_t>() < 2021;
            else if (field == "year")
                keep = keep && std::to_string(title.at("year").get<int64_t>()) == id;
            // Other fields (the sort row travels as "orders") do not filter.
        }
        if (keep)
            hits.push_back(&title);
    }
    // Sorts by a numeric key from highest to lowest. The sort is stable, so ties keep catalog
    // order. Orders other than 1 to 3 keep catalog order.
    auto byKey = [&](const char* key) {
        std::stable_sort(hits.begin(), hits.end(), [key](const Json* a, const Json* b) {
            return a->at(key).get<double>() > b->at(key).get<double>();
        });
    };
    if (order == 1)
        byKey("year");
    else if (order == 2)
        byKey("hits");
    else if (order == 3)
        byKey("score");

    Json list = Json::array();
    for (const Json* title : pageOf(hits, pageNo, pageSize)) {
        list.push_back({ { "id", title->at("id") }, { "image", title->at("image") }, { "title", title->at("title") },
            { "caption", title->at("caption") } });
    }
    // total counts every hit before paging.
    Json reply = { { "total", static_cast<int64_t>(hits.size()) }, { "list", list } };
    if (optionalInt(body, "getCondition").value_or(0) == 1) {
        // An unknown filter set gives empty orders and conditions.
        const Json* filters = m_catalog.filterSet(cate->at("filter").get<std::string>());
        reply["condition"] = filters ? *filters : Json { { "orders", Json::array() }, { "conditions", Json::array() } };
    }
    return reply;
}

const Json& ContentApi::titleOf(const Json& body) const
{
    std::string source = requireText(body, "source");
    std::string id = requireText(body, "id");
    const Json* title = m_catalog.title(id);
    // The id must exist and its source must equal the requested one, so a right id with a wrong
    // source is not found.
    if (!title || title->at("source").get<std::string>() != source)
        throw ApiError(ResultCode::NotFound, "节目不存在");
    return *title;
}

// The source or quality variant the body's "rateCode" names; the first one
// when the body names none (or "0", the code sent for "no choice").
const Json& ContentApi::rateOf(const Json& title, const Json& body) const
{
    const Json& rates = ratesOf(title);
    auto code = optionalText(body, "rateCode");
    if (!code || code->empty() || *code == "0")
        return rates.front();
    // A named code that matches no variant is an error.
    for (const Json& rate : rates) {
        if (rate.at("rateCode").get<std::string>() == *code)
            return rate;
    }
    throw ApiError(ResultCode::NotFound, "片源不存在");
}

Json ContentApi::vodDetail(const ApiCall& call) const
{
    const Json& title = titleOf(call.body);
    bool operatorTitle = title.at("source").get<std::string>() == "vod";
    Json reply = { { "id", title.at("id") }, { "source", title.at("source") }, { "title", title.at("title") },
        { "image", title.at("image") }, { "tags", title.at("tags") }, { "detail", title.at("detail") },
        { "display", title.at("display") }, { "cateId", title.at("cateId") } };
    Json rates = Json::array();
    for (const Json& rate : ratesOf(title)) {
        Json entry = { { "name", rate.at("name") }, { "rateCode", rate.at("rateCode") } };
        // Only non-vod variants carry an icon. vod titles get an episode list; other titles get
        // playMode, or an empty array when they have none.
        if (!operatorTitle)
            entry["icon"] = rate.at("icon");
        rates.push_back(entry);
    }
    reply["rates"] = rates;
    if (operatorTitle)
        reply["series"] = episodesOf(title);
    else
        reply["playMode"] = title.value("playMode", Json::array());
    return reply;
}

Json ContentApi::vodSeries(const ApiCall& call) const
{
    const Json& title = titleOf(call.body);
    rateOf(title, call.body); // an unknown source is an error, not an empty list
    return { { "id", title.at("id") }, { "source", title.at("source") }, { "series", episodesOf(title) } };
}

Json ContentApi::vodPrice(const ApiCall& call) const
{
    std::string id = requireText(call.body, "id");
    // The title is looked up by id alone, without a source. Titles without "rates" reply with no
    // prices and leave the codes unchecked. Unknown codes are skipped, and each code yields at
    // most one price.
    const Json* title = m_catalog.title(id);
    if (!title)
        throw ApiError(ResultCode::NotFound, "节目不存在");
    auto codes = call.body.find("rateCode");
    if (codes == call.body.end() || !codes->is_array())
        throw ApiError(ResultCode::BadParameter, "参数错误：rateCode");
    Json prices = Json::array();
    if (title->contains("rates")) {
        for (const Json& code : *codes) {
            if (!code.is_string())
                throw ApiError(ResultCode::BadParameter, "参数错误：rateCode");
            for (const Json& rate : title->at("rates")) {
                if (rate.at("rateCode") == code) {
                    prices.push_back({ { "rateCode", code }, { "price", rate.at("price") } });
                    break;
                }
            }
        }
    }
    return { { "prices", prices } };
}

Json ContentApi::vodUrl(const ApiCall& call) const
{
    const Json& body = call.body;
    std::string source = requireText(body, "source");
    std::string id = requireText(body, "id");
    Json list = Json::array();
    auto entry = [&list](const std::string& name, const std::string& path, bool preferred) {
        // The URL keeps the literal "{base}" text. "defalut" is 1 only for the preferred entry.
        list.push_back({ { "name", name }, { "url", "{base}/media/play/" + path + ".mkv" }, { "defalut", preferred ? 1 : 0 } });
    };

    // Live only checks that the channel exists, then offers two fixed qualities with HD preferred.
    if (source == "live") {
        if (!m_catalog.channel(id))
            throw ApiError(ResultCode::NotFound, "频道不存在");
        entry("标清", "live/" + id + "/sd", false);
        entry("高清", "live/" + id + "/hd", true);
        return { { "list", list } };
    }

    const Json& title = titleOf(body);
    const Json& chosen = rateOf(title, body);
    std::string series = optionalText(body, "seriesCode").value_or("1");
    int64_t episodes = title.at("episodes").get<int64_t>();
    int64_t episode = 0;
    // The whole seriesCode must parse as a number: "2" gives 2, while "2a", "" or an overflowing
    // value give 0 and so not found. The default "1" asks for the first episode.
    try {
        size_t used = 0;
        episode = std::stoll(series, &used);
        if (used != series.size())
            episode = 0;
    } catch (const std::exception&) {
        episode = 0;
    }
    if (episode < 1 || episode > episodes)
        throw ApiError(ResultCode::NotFound, "剧集不存在");

    std::string base = source + "/" + id + "/";
    // vod lists one address per variant, marking the chosen one by identity; this works because
    // rateOf returns a reference into the same array. Source vod, id t1, rate sd and episode 2
    // give "{base}/media/play/vod/t1/sd/2.mkv". Other sources get two qualities of the chosen
    // variant, with HD preferred.
    if (source == "vod") {
        for (const Json& rate : title.at("rates")) {
            std::string code = rate.at("rateCode").get<std::string>();
            entry(rate.at("name").get<std::string>(), base + code + "/" + std::to_string(episode), &rate == &chosen);
        }
    } else {
        std::string code = chosen.at("rateCode").get<std::string>();
        entry("流畅", base + code + "/" + std::to_string(episode) + "-ld", false);
        entry("高清", base + code + "/" + std::to_string(episode) + "-hd", true);
    }
    return { { "list", list } };
}

Json ContentApi::liveList(const ApiCall& call) const
{
    // type 0 to 3 and mode 0 to 2 are accepted, with 0 meaning any.
    int64_t type = optionalInt(call.body, "type").value_or(0);
    int64_t mode = optionalInt(call.body, "mode").value_or(0);
    if (type < 0 || type > 3)
        throw ApiError(ResultCode::BadParameter, "参数错误：type");
    if (mode < 0 || mode > 2)
        throw ApiError(ResultCode::BadParameter, "参数错误：mode");

    LiveGuide guide(m_catalog, std::time(nullptr));
    Json list = Json::array();
    int index = 0;
    for (const Json& channel : m_catalog.channels()) {
        // The index counts every channel, filtered or not, so the guide sees the same index that
        // liveBill and search pass for that channel.
        int channelIndex = index++;
        int64_t channelType = channel.at("type").get<int64_t>();
        int64_t channelMode = channel.at("mode").get<int64_t>();
        if (type != 0 && channelType != type)
            continue;
        // A channel that plays on both belongs to either mode.
        if (mode != 0 && channelMode != mode && channelMode != 0)
            continue;
        auto [current, next] = guide.nowAndNext(channel, channelIndex);
        list.push_back({ { "id", channel.at("id") }, { "title", channel.at("title") }, { "current", current },
            { "next", next }, { "type", channelType }, { "mode", channelMode }, { "image", channel.at("image") } });
    }
    return { { "total", static_cast<int64_t>(list.size()) }, { "hasCondition", m_catalog.hasCondition() ? 1 : 0 },
        { "list", list }, { "date", guide.dateList() } };
}

Json ContentApi::liveBill(const ApiCall& call) const
{
    std::string id = requireText(call.body, "id");
    int channelIndex = 0;
    const Json* channel = m_catalog.channel(id, &channelIndex);
    if (!channel)
        throw ApiError(ResultCode::NotFound, "频道不存在");
    LiveGuide guide(m_catalog, std::time(nullptr));
    auto code = optionalText(call.body, "date");
    // No date means today. A date outside the guide gives a null day.
    const GuideDay* day = code ? guide.day(*code) : &guide.today();
    // The guide covers seven days; any other day has no programmes.
    if (!day)
        return { { "list", Json::array() } };
    return { { "list", guide.bill(*channel, channelIndex, *day) } };
}

Json ContentApi::search(const ApiCall& call) const
{
    // The keyword is trimmed and lowercased before any matching; a blank one is rejected.
    std::string keyword = lowerAscii(trimmed(requireText(call.body, "keyWord")));
    if (keyword.empty())
        throw ApiError(ResultCode::BadParameter, "请输入搜索关键字");
    std::string source = optionalText(call.body, "source").value_or("");
    if (!source.empty() && source != "vod" && source != "live" && source != "varno")
        throw ApiError(ResultCode::BadParameter, "参数错误：source");
    auto [pageNo, pageSize] = paging(call.body, 20);

    LiveGuide guide(m_catalog, std::time(nullptr));
    // With all set, every channel is returned (used for the fallback picks). Otherwise a channel
    // matches on its title or its current programme.
    auto channelHits = [&](bool all) {
        std::vector<Json> hits;
        int index = 0;
        for (const Json& channel : m_catalog.channels()) {
            auto [current, next] = guide.nowAndNext(channel, index++);
            if (all || lowerAscii(channel.at("title").get<std::string>()).find(keyword) != std::string::npos
                || lowerAscii(current).find(keyword) != std::string::npos)
                hits.push_back(channelHit(channel, current));
        }
        return hits;
    };
    auto titleHits = [&](const std::string& from) {
        std::vector<Json> hits;
        for (const Json& title : m_catalog.titles()) {
            if (title.at("source").get<std::string>() == from && titleMatches(title, keyword))
                hits.push_back(titleHit(title));
        }
        return hits;
    };

    // Hits are ordered vod titles first, then live channels, then varno titles.
    std::vector<Json> hits;
    if (source.empty() || source == "vod")
        hits = titleHits("vod");
    if (source.empty() || source == "live") {
        auto more = channelHits(false);
        hits.insert(hits.end(), more.begin(), more.end());
    }
    if (source.empty() || source == "varno") {
        auto more = titleHits("varno");
        hits.insert(hits.end(), more.begin(), more.end());
    }

    // The reply's source is the requested one; without one it is the first hit's source, or "vod"
    // when nothing matched.
    std::string replySource = !source.empty() ? source : hits.empty() ? "vod" : hits.front().at("source").get<std::string>();
    Json reply = { { "recommend", "0" }, { "total", std::to_string(hits.size()) }, { "source", replySource },
        { "date", guide.dateList() } };
    // Any request with hits, or for a page past the first, gets a plain page, possibly empty. Only
    // page 1 with no hits falls through to the picks.
    if (!hits.empty() || pageNo > 1) {
        Json list = Json::array();
        for (const Json& hit : pageOf(hits, pageNo, pageSize))
            list.push_back(hit);
        reply["list"] = list;
        return reply;
    }

    // Nothing matched: the most watched of that source instead.
    std::vector<Json> picks;
    // For live, the picks are all channels in catalog order. Otherwise they are that source's
    // titles, stably sorted by hits from highest to lowest. At most six are kept.
    if (replySource == "live") {
        picks = channelHits(true);
    } else {
        std::vector<const Json*> titles;
        for (const Json& title : m_catalog.titles()) {
            if (title.at("source").get<std::string>() == replySource)
                titles.push_back(&title);
        }
        std::stable_sort(titles.begin(), titles.end(),
            [](const Json* a, const Json* b) { return a->at("hits").get<int64_t>() > b->at("hits").get<int64_t>(); });
        for (const Json* title : titles)
            picks.push_back(titleHit(*title));
    }
    if (picks.size() > 6)
        picks.resize(6);
    reply["recommend"] = "1";
    reply["total"] = std::to_string(picks.size());
    reply["list"] = Json(picks);
    return reply;
}
