#include "viewcontroller/search/ISRDataHelper.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace {

// Walks the parser's events and keeps the texts found at
// root."ws"[i]."cw"[j]."w"; everything else is skipped.
class DictationWordsReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit DictationWordsReader(std::string& text)
        : m_text(text)
    {
    }

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }

    bool string(string_t& text) override
    {
        if (m_key == "w" && onWordPath())
            m_text += text;
        return value();
    }

    bool start_object(std::size_t) override
    {
        m_path.push_back({ Level::Object, m_key });
        m_key.clear();
        return true;
    }
    bool key(string_t& key) override
    {
        m_key = key;
        return true;
    }
    bool end_object() override { return close(); }

    bool start_array(std::size_t) override
    {
        // The root must be an object: a root array is not looked into.
        if (m_path.empty())
            return false;
        m_path.push_back({ Level::Array, m_key });
        m_key.clear();
        return true;
    }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    enum class Level { Object, Array };
    struct Step {
        Level level;
        std::string key; // the key this level was reached under
    };

    // root {} > "ws" [] > {} > "cw" [] > {}, a text under "w" there.
    bool onWordPath() const
    {
        return m_path.size() == 5 && m_path[1].level == Level::Array && m_path[1].key == "ws"
            && m_path[2].level == Level::Object && m_path[3].level == Level::Array && m_path[3].key == "cw"
            && m_path[4].level == Level::Object;
    }

    bool value()
    {
        m_key.clear();
        return !m_path.empty();
    }

    bool close()
    {
        if (!m_path.empty())
            m_path.pop_back();
        m_key.clear();
        // One root value only: its end ends the reading.
        return !m_path.empty();
    }

    std::string& m_text;
    std::vector<Step> m_path;
    std::string m_key;
};

} // namespace

ISRDataHelper& ISRDataHelper::shareInstance()
{
    static ISRDataHelper helper;
    return helper;
}

std::string ISRDataHelper::getResultFromJson(std::string_view json) const
{
    std::string text;
    DictationWordsReader reader(text);
    // Stops at the end of the root object, or at the first fault; the words
    // read until then stay.
    nlohmann::json::sax_parse(json.begin(), json.end(), &reader, nlohmann::json::input_format_t::json, false);
    return text;
}
