/*
 * Reads the sample-data JSON files of a folder into one Documents bundle, checks every key the
 * server later reads, and builds lookup maps from ids to the JSON objects inside those documents.
 * load does all the reading and checking up front and swaps the new bundle into m_docs only once
 * every check has passed, so the accessors never meet a missing or mistyped key. The accessors
 * return references or pointers straight into the documents, or nullptr when an id has no entry.
 */
#include "DemoCatalog.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace {

// A data file that does not hold what the server relies on.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the whole file as text and parses it without exceptions. A syntax error gives a discarded
// value, and a valid document whose top level is an array or scalar is rejected too, so callers
// can look keys up on the result.
Json readFile(const std::string& dir, const std::string& name)
{
    std::ifstream in(dir + "/" + name, std::ios::binary);
    if (!in)
        throw DataError(name + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    Json value = Json::parse(text.str(), nullptr, false);
    if (value.is_discarded() || !value.is_object())
        throw DataError(name + ": not a JSON object");
    return value;
}

enum class Kind { Text, Integer, Array, Object, Boolean };

// Looks key up in object and returns a reference to its value, which lives as long as object does.
// It throws a DataError naming where and key when the key is absent or of another kind. Integer
// takes only integral JSON numbers, so 3.0 and "3" both fail.
const Json& need(const Json& object, const char* key, Kind kind, const std::string& where)
{
    auto it = object.find(key);
    bool ok = it != object.end();
    if (ok) {
        switch (kind) {
        case Kind::Text: ok = it->is_string(); break;
        case Kind::Integer: ok = it->is_number_integer(); break;
        case Kind::Array: ok = it->is_array(); break;
        case Kind::Object: ok = it->is_object(); break;
        case Kind::Boolean: ok = it->is_boolean(); break;
        }
    }
    if (!ok)
        throw DataError(where + ": \"" + key + "\" missing or of the wrong kind");
    return *it;
}

// Calls check on each element with a location such as "boxes.json boxes[2]", after making sure the
// element is an object; an empty array passes without a call. check gets that location so its own
// errors point at the element.
void needEach(const Json& array, const std::string& where, const auto& check)
{
    for (size_t i = 0; i < array.size(); ++i) {
        std::string at = where + "[" + std::to_string(i) + "]";
        if (!array[i].is_object())
            throw DataError(at + ": not an object");
        check(array[i], at);
    }
}

// Turns an "HH:MM" label into minutes after midnight. It gives -1 unless the label is exactly five
// characters with a colon in the middle, hours 0-23 and minutes 0-59. For example "07:30" gives
// 450, while "7:30" (four characters) and "24:00" give -1.
int minutesOf(const std::string& label)
{
    int h = -1;
    int m = -1;
    if (label.size() != 5 || label[2] != ':' || std::sscanf(label.c_str(), "%2d:%2d", &h, &m) != 2 || h < 0 || h > 23
        || m < 0 || m > 59)
        return -1;
    return h * 60 + m;
}

} // namespace

// Holds the parsed files together with indexes into them. The index maps store pointers to JSON
// values inside these members, so they stay valid only while the members are unchanged.
struct DemoCatalog::Documents {
    Json cities, boxes, album, channels, vod, home, pages, history, service;
    std::map<int64_t, const Json*> districts;
    std::map<int64_t, std::pair<const Json*, std::string>> categories;
    std::map<std::string, const Json*> titles;
    std::map<std::string, std::pair<const Json*, int>> channels_;
    std::map<int64_t, const Json*> boxesById;
    std::map<std::string, const Json*> boxesByCode, boxesByQr;
    std::map<std::string, const Json*> pagesByName;
    std::vector<int> slotMinutes;
    std::vector<std::string> slotLabels;
    int64_t defaultAreaId { 0 };
};

DemoCatalog::DemoCatalog() = default;
DemoCatalog::~DemoCatalog() = default;

// Builds and checks a complete Documents before touching m_docs, so on failure the catalog keeps
// whatever it held before, and error names the file, key and element. Checks run in an order where
// later ones use earlier indexes: for example, categories are indexed before titles name them.
bool DemoCatalog::load(const std::string& dir, std::string& error)
{
    // Allocated on the heap so the JSON values that the index maps point at do not move when
    // ownership passes to m_docs.
    auto docs = std::make_unique<Documents>();
    try {
        Documents& d = *docs;
        d.cities = readFile(dir, "cities.json");
        d.boxes = readFile(dir, "boxes.json");
        d.album = readFile(dir, "album.json");
        d.channels = readFile(dir, "channels.json");
        d.vod = readFile(dir, "vod.json");
        // More on-demand titles, kept in a file of their own (optional):
        // appended to those of vod.json.
        if (std::filesystem::is_regular_file(std::filesystem::path(dir) / "vod-titles.json")) {
            // Appending happens before any title is indexed, because push_back may reallocate the
            // titles array and would leave earlier pointers to titles dangling.
            const Json more = readFile(dir, "vod-titles.json");
            const Json& extra = need(more, "titles", Kind::Array, "vod-titles.json");
            Json& titles = d.vod["titles"];
            if (!titles.is_array())
                throw DataError("vod.json: \"titles\" missing or not an array");
            for (const Json& t : extra)
                titles.push_back(t);
        }
        d.home = readFile(dir, "home.json");
        d.pages = readFile(dir, "pages.json");
        d.history = readFile(dir, "history.json");
        d.service = readFile(dir, "service.json");

        needEach(need(d.cities, "list", Kind::Array, "cities.json"), "cities.json list", [&](const Json& city, const std::string& at) {
            need(city, "id", Kind::Text, at);
            need(city, "name", Kind::Text, at);
            needEach(need(city, "districts", Kind::Array, at), at + " districts", [&](const Json& district, const std::string& dat) {
                need(district, "name", Kind::Text, dat);
                const std::string& id = need(district, "id", Kind::Text, dat).get_ref<const std::string&>();
                // A district id must be the canonical text of a positive number, so atoll and
                // to_string must round-trip: "12" passes, while "012", "0", "-3" and "12a" fail.
                int64_t areaId = std::atoll(id.c_str());
                if (areaId <= 0 || std::to_string(areaId) != id)
                    throw DataError(dat + ": id is not a positive number");
                // A later district with the same id replaces the earlier one in the index.
                d.districts[areaId] = &district;
            });
        });
        // defaultAreaId must be among the district ids just indexed. Text that atoll reads as 0
        // never matches, because every indexed id is positive.
        d.defaultAreaId = std::atoll(need(d.cities, "defaultAreaId", Kind::Text, "cities.json").get<std::string>().c_str());
        if (!d.districts.count(d.defaultAreaId))
            throw DataError("cities.json: defaultAreaId names no district");

        needEach(need(d.boxes, "boxes", Kind::Array, "boxes.json"), "boxes.json boxes", [&](const Json& box, const std::string& at) {
            // Each box is indexed three ways. A later box with the same id, code or qrCode
            // replaces the earlier one in that index without an error.
            d.boxesById[need(box, "id", Kind::Integer, at).get<int64_t>()] = &box;
            d.boxesByCode[need(box, "code", Kind::Text, at).get<std::string>()] = &box;
            d.boxesByQr[need(box, "qrCode", Kind::Text, at).get<std::string>()] = &box;
            need(box, "name", Kind::Text, at);
        });
        // userBoxes entries must name a box by id, so this runs after boxesById is complete.
        needEach(need(d.boxes, "userBoxes", Kind::Array, "boxes.json"), "boxes.json userBoxes", [&](const Json& box, const std::string& at) {
            if (!d.boxesById.count(need(box, "id", Kind::Integer, at).get<int64_t>()))
                throw DataError(at + ": id names no box");
            need(box, "name", Kind::Text, at);
            need(box, "status", Kind::Integer, at);
        });

        needEach(need(d.album, "albums", Kind::Array, "album.json"), "album.json albums", [&](const Json& album, const std::string& at) {
            need(album, "stbNo", Kind::Text, at);
            needEach(need(album, "photos", Kind::Array, at), at + " photos", [&](const Json& photo, const std::string& pat) {
                if (need(photo, "uploadId", Kind::Integer, pat).get<int64_t>() <= 0)
                    throw DataError(pat + ": uploadId must be positive");
                need(photo, "name", Kind::Text, pat);
            });
        });

        // Slot labels must be strictly ascending texts. For example "00:00", "06:00", "18:30"
        // gives minutes 0, 360 and 1110, while a non-text slot, a repeat or a step back fails.
        // slotMinutes and slotLabels stay the same length and order.
        for (const Json& slot : need(d.channels, "slots", Kind::Array, "channels.json")) {
            int minutes = slot.is_string() ? minutesOf(slot.get<std::string>()) : -1;
            if (minutes < 0 || (!d.slotMinutes.empty() && minutes <= d.slotMinutes.back()))
                throw DataError("channels.json slots: times must be ascending HH:MM texts");
            d.slotMinutes.push_back(minutes);
            d.slotLabels.push_back(slot.get<std::string>());
        }
        if (d.slotMinutes.empty() || d.slotMinutes.front() != 0)
            throw DataError("channels.json slots: the first slot must start at 00:00");
        need(d.channels, "hasCondition", Kind::Integer, "channels.json");
        // The index stored with each channel id is its position in the list, 0 for the first.
        int channelIndex = 0;
        needEach(need(d.channels, "list", Kind::Array, "channels.json"), "channels.json list", [&](const Json& ch, const std::string& at) {
            need(ch, "title", Kind::Text, at);
            need(ch, "image", Kind::Text, at);
            int64_t type = need(ch, "type", Kind::Integer, at).get<int64_t>();
            int64_t mode = need(ch, "mode", Kind::Integer, at).get<int64_t>();
            if (type < 1 || type > 3 || mode < 0 || mode > 2)
                throw DataError(at + ": type must be 1-3 and mode 0-2");
            const Json& programmes = need(ch, "programmes", Kind::Array, at);
            if (programmes.empty())
                throw DataError(at + ": no programmes");
            for (const Json& name : programmes) {
                if (!name.is_string())
                    throw DataError(at + ": programmes must be texts");
            }
            // A later channel with the same id replaces the earlier pointer and index.
            d.channels_[need(ch, "id", Kind::Text, at).get<std::string>()] = { &ch, channelIndex++ };
        });

        // Filter sets are checked before sections because each category's filter must name one of
        // them or be "none".
        const Json& filters = need(d.vod, "filters", Kind::Object, "vod.json");
        for (const auto& [name, set] : filters.items()) {
            std::string at = "vod.json filters " + name;
            if (!set.is_object())
                throw DataError(at + ": not an object");
            needEach(need(set, "orders", Kind::Array, at), at + " orders", [&](const Json& order, const std::string& oat) {
                need(order, "id", Kind::Text, oat);
                need(order, "name", Kind::Text, oat);
            });
            needEach(need(set, "conditions", Kind::Array, at), at + " conditions", [&](const Json& row, const std::string& rat) {
                need(row, "field", Kind::Text, rat);
                needEach(need(row, "list", Kind::Array, rat), rat + " list", [&](const Json& value, const std::string& vat) {
                    need(value, "id", Kind::Text, vat);
                    need(value, "name", Kind::Text, vat);
                });
            });
        }
        needEach(need(d.vod, "sections", Kind::Array, "vod.json"), "vod.json sections", [&](const Json& section, const std::string& at) {
            std::string source = need(section, "source", Kind::Text, at).get<std::string>();
            need(section, "name", Kind::Text, at);
            needEach(need(section, "cates", Kind::Array, at), at + " cates", [&](const Json& cate, const std::string& cat) {
                need(cate, "name", Kind::Text, cat);
                need(cate, "image", Kind::Text, cat);
                std::string filter = need(cate, "filter", Kind::Text, cat).get<std::string>();
                if (filter != "none" && !filters.contains(filter))
                    throw DataError(cat + ": unknown filter set " + filter);
                // A later category with the same cateId replaces the earlier one. The section's
                // source is stored beside it so titles and category lookups can compare sources.
                d.categories[need(cate, "cateId", Kind::Integer, cat).get<int64_t>()] = { &cate, source };
            });
        });
        needEach(need(d.vod, "titles", Kind::Array, "vod.json"), "vod.json titles", [&](const Json& t, const std::string& at) {
            std::string source = need(t, "source", Kind::Text, at).get<std::string>();
            auto cate = d.categories.find(need(t, "cateId", Kind::Integer, at).get<int64_t>());
            // A title's cateId must name a category whose section has the same source as the
            // title.
            if (cate == d.categories.end() || cate->second.second != source)
                throw DataError(at + ": cateId names no category of its source");
            for (const char* key : { "title", "display", "caption", "detail", "image", "area" })
                need(t, key, Kind::Text, at);
            for (const char* key : { "year", "hits" })
                need(t, key, Kind::Integer, at);
            // score may be an integer or a floating-point number, so is_number is tested here
            // instead of using need.
            if (!t.contains("score") || !t["score"].is_number())
                throw DataError(at + ": \"score\" missing or not a number");
            need(t, "tags", Kind::Array, at);
            // 0: a title whose episodes are not out yet.
            if (need(t, "episodes", Kind::Integer, at).get<int64_t>() < 0)
                throw DataError(at + ": episodes must not be negative");
            if (t.contains("episodeFormat"))
                need(t, "episodeFormat", Kind::Text, at);
            // A title of source "vod" lists its variants under "rates", each with an optional text
            // price. Every other source lists them under "sources", each with a required icon.
            const char* ratesKey = source == "vod" ? "rates" : "sources";
            const Json& rates = need(t, ratesKey, Kind::Array, at);
            // A "vod" title may have no variants yet; another source needs one to be watched at.
            if (rates.empty() && source != "vod")
                throw DataError(at + ": no " + ratesKey);
            needEach(rates, at + " " + ratesKey, [&](const Json& rate, const std::string& rat) {
                need(rate, "name", Kind::Text, rat);
                need(rate, "rateCode", Kind::Text, rat);
                // A variant's price may not be set yet.
                if (source == "vod") {
                    if (rate.contains("price"))
                        need(rate, "price", Kind::Text, rat);
                } else {
                    need(rate, "icon", Kind::Text, rat);
                }
            });
            // Unlike the other indexes, titles reject a repeated id.
            if (!d.titles.emplace(need(t, "id", Kind::Text, at).get<std::string>(), &t).second)
                throw DataError(at + ": duplicate id");
        });

        need(d.home, "adList", Kind::Array, "home.json");
        need(d.home, "cateList", Kind::Array, "home.json");

        needEach(need(d.pages, "pages", Kind::Array, "pages.json"), "pages.json pages", [&](const Json& page, const std::string& at) {
            need(page, "title", Kind::Text, at);
            for (const Json& p : need(page, "paragraphs", Kind::Array, at)) {
                if (!p.is_string())
                    throw DataError(at + ": paragraphs must be texts");
            }
            needEach(need(page, "links", Kind::Array, at), at + " links", [&](const Json& link, const std::string& lat) {
                for (const char* key : { "text", "id", "source" })
                    need(link, key, Kind::Text, lat);
            });
            d.pagesByName[need(page, "name", Kind::Text, at).get<std::string>()] = &page;
        });

        needEach(need(d.history, "items", Kind::Array, "history.json"), "history.json items", [&](const Json& item, const std::string& at) {
            for (const char* key : { "source", "id", "title", "playEpisode", "time" })
                need(item, key, Kind::Text, at);
            for (const char* key : { "daysAgo", "playTime", "cateId" })
                need(item, key, Kind::Integer, at);
            // The loop above has already made time a text; here it must also be a valid HH:MM
            // label.
            if (minutesOf(item["time"].get<std::string>()) < 0)
                throw DataError(at + ": time is not HH:MM");
        });

        needEach(need(d.service, "conditions", Kind::Array, "service.json"), "service.json conditions", [&](const Json& c, const std::string& at) {
            need(c, "name", Kind::Text, at);
            need(c, "source", Kind::Text, at);
        });
        const Json& version = need(d.service, "version", Kind::Object, "service.json");
        need(version, "forceUpdate", Kind::Integer, "service.json version");
        need(version, "url", Kind::Text, "service.json version");
        need(version, "version", Kind::Text, "service.json version");
        need(d.service, "offerUpdateAtLogin", Kind::Boolean, "service.json");
    } catch (const std::exception& e) {
        // Pointers into the documents die with them: nothing half-read is kept.
        error = std::string("sample data in ") + dir + ": " + e.what();
        return false;
    }
    // Only reached when every check passed. Replacing m_docs frees any earlier documents, so
    // pointers returned by earlier lookups no longer point at live data.
    m_docs = std::move(docs);
    return true;
}

// The accessors dereference m_docs unchecked, so they are only for use after load has returned
// true; their at() calls use keys that load has checked.
const Json& DemoCatalog::home() const { return m_docs->home; }
const Json& DemoCatalog::cities() const { return m_docs->cities; }
int64_t DemoCatalog::defaultAreaId() const { return m_docs->defaultAreaId; }

const Json* DemoCatalog::district(int64_t areaId) const
{
    auto it = m_docs->districts.find(areaId);
    return it == m_docs->districts.end() ? nullptr : it->second;
}

const Json& DemoCatalog::sections() const { return m_docs->vod.at("sections"); }

// Returns nullptr for an unknown cateId. When source is given, it receives the source of the
// section the category came from.
const Json* DemoCatalog::category(int64_t cateId, std::string* source) const
{
    auto it = m_docs->categories.find(cateId);
    if (it == m_docs->categories.end())
        return nullptr;
    if (source)
        *source = it->second.second;
    return it->second.first;
}

// Looks name up in the "filters" object of vod.json. "none" gives nullptr unless a set is actually
// named that.
const Json* DemoCatalog::filterSet(const std::string& name) const
{
    const Json& filters = m_docs->vod.at("filters");
    auto it = filters.find(name);
    return it == filters.end() ? nullptr : &*it;
}

// Includes the titles appended from vod-titles.json, which follow vod.json's own in file order.
const Json& DemoCatalog::titles() const { return m_docs->vod.at("titles"); }

const Json* DemoCatalog::title(const std::string& id) const
{
    auto it = m_docs->titles.find(id);
    return it == m_docs->titles.end() ? nullptr : it->second;
}

const Json& DemoCatalog::channels() const { return m_docs->channels.at("list"); }

// index receives the channel's position in the channels.json list, counting from 0. It is left
// untouched when the id is unknown.
const Json* DemoCatalog::channel(const std::string& id, int* index) const
{
    auto it = m_docs->channels_.find(id);
    if (it == m_docs->channels_.end())
        return nullptr;
    if (index)
        *index = it->second.second;
    return it->second.first;
}

const std::vector<int>& DemoCatalog::slotMinutes() const { return m_docs->slotMinutes; }
const std::vector<std::string>& DemoCatalog::slotLabels() const { return m_docs->slotLabels; }
// Only the value 1 counts as true; any other integer gives false.
bool DemoCatalog::hasCondition() const { return m_docs->channels.at("hasCondition").get<int64_t>() == 1; }

const Json& DemoCatalog::boxes() const { return m_docs->boxes.at("boxes"); }

const Json* DemoCatalog::boxById(int64_t id) const
{
    auto it = m_docs->boxesById.find(id);
    return it == m_docs->boxesById.end() ? nullptr : it->second;
}

const Json* DemoCatalog::boxByCode(const std::string& code) const
{
    auto it = m_docs->boxesByCode.find(code);
    return it == m_docs->boxesByCode.end() ? nullptr : it->second;
}

const Json* DemoCatalog::boxByQrCode(const std::string& qrCode) const
{
    auto it = m_docs->boxesByQr.find(qrCode);
    return it == m_docs->boxesByQr.end() ? nullptr : it->second;
}

const Json& DemoCatalog::userBoxes() const { return m_docs->boxes.at("userBoxes"); }
const Json& DemoCatalog::albums() const { return m_docs->album.at("albums"); }
const Json& DemoCatalog::historySeed() const { return m_docs->history.at("items"); }

const Json* DemoCatalog::page(const std::string& name) const
{
    auto it = m_docs->pagesByName.find(name);
    return it == m_docs->pagesByName.end() ? nullptr : it->second;
}

const Json& DemoCatalog::conditions() const { return m_docs->service.at("conditions"); }
const Json& DemoCatalog::version() const { return m_docs->service.at("version"); }
bool DemoCatalog::offerUpdateAtLogin() const { return m_docs->service.at("offerUpdateAtLogin").get<bool>(); }
