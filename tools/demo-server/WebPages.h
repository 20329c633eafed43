#pragma once

#include <map>
#include <string>

class DemoCatalog;

// The HTML pages the application shows in its web view: the help page, the
// share page of a programme and the operator's activity pages that home
// items of source "define" point at. Pages that open a programme do so
// through the page bridge ("jsbridge://" signals with the message
// "vdetail_").
class WebPages {
public:
    WebPages(const DemoCatalog& catalog, std::string base);

    std::string help() const;
    // share/forward?id=&source=&uid=&platform=; status 404 for an unknown programme.
    int share(const std::map<std::string, std::string>& query, std::string& html) const;
    // page/<name>; status 404 for an unknown page.
    int page(const std::string& name, std::string& html) const;

    static std::string escape(const std::string& text);

private:
    const DemoCatalog& m_catalog;
    std::string m_base; // this server's address, for the sample data's "{base}"
};
