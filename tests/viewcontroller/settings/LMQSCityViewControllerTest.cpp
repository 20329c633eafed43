/*
 * Tests the two-column city picker. On opening it shows an overlay and sends "city/list" with an
 * empty body, then fills a city column and a district column from the reply. It marks the city
 * holding the user's stored area id in blue and hands a tapped district to its delegate before
 * closing. openWith runs the shared path: present, answer request 0, wait for the overlay to hide,
 * give the scroll a second, then lay out. Every test that calls it must therefore start with no
 * earlier request at index 0. CityChoiceRecorder stands in for the delegate, and the district
 * helpers tell blue names apart by their label colour.
 */
#include "viewcontroller/settings/LMQSCityViewController.h"

#include "manager/LMQDBManager.h"
#include "manager/LMQHttpReqType.h"
#include "model/LMQCityModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"
#include "viewcontroller/settings/LMQSCityItemOneCell.h"
#include "viewcontroller/settings/LMQSCityItemTwoCell.h"
#include "viewcontroller/settings/LMQSCityViewControllerDelegate.h"

#include "support/LogCapture.h"
#include "support/ScreenFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// kPickerBlue marks the chosen city and the district in use; kPickerGrey is the label colour of
// every other city row, as the test that taps another city checks.
const ui::Color kPickerBlue = ui::Color::rgb(75, 177, 255);
const ui::Color kPickerGrey = ui::Color::rgb(54, 54, 54);

// Builds one reply record with its ids as strings; the district pairs keep the order given, which
// is the order the district rows are expected in.
nlohmann::json cityEntry(const std::string& id, const std::string& name, const std::vector<std::pair<std::string, std::string>>& districts)
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [districtId, districtName] : districts)
        list.push_back({ { "id", districtId }, { "name", districtName } });
    return { { "id", id }, { "name", name }, { "districts", list } };
}

// Twelve cities, so that the list scrolls; the third holds 301 to 303.
nlohmann::json manyCityEntries()
{
    // The three named cities come first, so rows 0 to 2 are fixed and the third (row 2) holds
    // districts 301 to 303.
    nlohmann::json list = nlohmann::json::array({
        cityEntry("1", "澜州市", { { "101", "东湖区" }, { "102", "临江区" } }),
        cityEntry("2", "青岩市", { { "201", "青岩城区" } }),
        cityEntry("3", "白沙市", { { "301", "白沙新区" }, { "302", "望海区" }, { "303", "松林县" } }),
    });
    // Cities 4 to 12 each get one district whose id is the city number times 100 plus 1; for city
    // 12 that is "1201" named 区12, the last row the preselection test scrolls to.
    for (int i = 4; i <= 12; ++i)
        list.push_back(cityEntry(std::to_string(i), "城市" + std::to_string(i), { { std::to_string(i * 100 + 1), "区" + std::to_string(i) } }));
    return { { "list", list } };
}

// Stands in for the picker's delegate and keeps every result it is given.
struct CityChoiceRecorder : LMQSCityViewControllerDelegate {
    void selectCityResult(const std::string& districtId, const std::string& name) override
    {
        // Each call appends, so a repeated choice would show as a second entry rather than
        // replacing the first.
        choices.push_back({ districtId, name });
    }
    std::vector<std::pair<std::string, std::string>> choices;
};

// Adds helpers that open the picker and read its two columns; the recorder lives in the fixture so
// it outlives each screen it is handed to.
class LMQSCityViewControllerTest : public test::ScreenFixture {
protected:
    // Opens the picker and answers its request with `reply`.
    std::shared_ptr<LMQSCityViewController> openWith(const nlohmann::json& reply)
    {
        auto screen = LMQSCityViewController::create(recorder);
        present(screen);
        EXPECT_TRUE(progressOverlay()->isShowing());
        // State 1 means the request is still out; a good reply moves it to 2, as
        // TwoColumnsUnderTheTitle checks.
        EXPECT_EQ(screen->downState(), 1) << "the request runs while the overlay shows";
        // Index 0 only holds while the transport is fresh, which is why the preselection test
        // swaps in a new transport between its cases.
        EXPECT_EQ(pathOf(0), "city/list");
        EXPECT_EQ(sent(0)["body"], nlohmann::json::object());
        answer(0, reply);
        EXPECT_TRUE(waitUntilHidden(progressOverlay()));
        // The picker scrolls the chosen city to the middle with an animation; one second lets it
        // end so cellForRow finds that row.
        advance(1); // the chosen city scrolls to the middle
        window->layoutIfNeeded();
        return screen;
    }

    // The two columns.
    std::shared_ptr<ui::TableView> cities() const { return driver.find<ui::TableView>("cities"); }
    std::shared_ptr<ui::TableView> districtColumn() const { return driver.find<ui::TableView>("districts"); }

    std::shared_ptr<LMQSCityItemOneCell> cityCell(long row) const
    {
        // Null when the row has no cell (scrolled out of view) or the cell is of another class.
        return std::dynamic_pointer_cast<LMQSCityItemOneCell>(cities()->cellForRow({ 0, row }));
    }
    std::shared_ptr<LMQSCityItemTwoCell> districtCell(long row) const
    {
        return std::dynamic_pointer_cast<LMQSCityItemTwoCell>(districtColumn()->cellForRow({ 0, row }));
    }
    // The names in the district column, and which of them are blue.
    std::vector<std::string> districts(std::vector<std::string>* blue = nullptr) const
    {
        std::vector<std::string> names;
        for (long row = 0; row < districtColumn()->numberOfRows(0); ++row) {
            auto cell = districtCell(row);
            // Rows without a cell are skipped, so the result holds only the rows that currently
            // have cells.
            if (!cell)
                continue;
            names.push_back(cell->labelName()->text());
            // The colour must match kPickerBlue exactly; any other colour counts as not blue.
            if (blue && cell->labelName()->textColor() == kPickerBlue)
                blue->push_back(cell->labelName()->text());
        }
        return names;
    }

    std::shared_ptr<CityChoiceRecorder> recorder { std::make_shared<CityChoiceRecorder>() };
};

TEST_F(LMQSCityViewControllerTest, TwoColumnsUnderTheTitle)
{
    auto screen = openWith(manyCityEntries());
    EXPECT_EQ(driver.find<ui::Label>("title")->text(), "选择城市");
    // The columns split the 320-point width into two 160-point halves, both starting at y 45 and
    // 503 high.
    EXPECT_EQ(cities()->frame(), (ui::Rect { 0, 45, 160, 503 }));
    EXPECT_EQ(districtColumn()->frame(), (ui::Rect { 160, 45, 160, 503 }));
    EXPECT_EQ(cities()->rowHeight(), 50);
    EXPECT_EQ(districtColumn()->rowHeight(), 40);
    // After a good reply the state is 2.
    EXPECT_EQ(screen->downState(), 2);
    EXPECT_TRUE(driver.findView("澜州市"));
    EXPECT_TRUE(driver.findView("东湖区"));
}

TEST_F(LMQSCityViewControllerTest, TheDistrictInUseIsPreselected)
{
    // areaId is the stored area, city the row expected to be chosen, listed the district names
    // shown and blue those drawn in blue.
    struct Case {
        std::int64_t areaId;
        long city;
        std::vector<std::string> listed;
        std::vector<std::string> blue;
    };
    // 302 is the second district of the third city, so row 2 is chosen with 望海区 blue. 0 and 999
    // match no district and fall back to row 0 with nothing blue. 1201 sits in the last city, row
    // 11, which must be scrolled into view.
    const std::vector<Case> cases {
        { 302, 2, { "白沙新区", "望海区", "松林县" }, { "望海区" } },
        { 101, 0, { "东湖区", "临江区" }, { "东湖区" } },
        { 0, 0, { "东湖区", "临江区" }, {} },
        { 999, 0, { "东湖区", "临江区" }, {} },
        { 1201, 11, { "区12" }, { "区12" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.areaId);
        // Set before openWith, because the picker reads the area while it loads.
        state->setUserSet(c.areaId, "");
        auto screen = openWith(manyCityEntries());
        EXPECT_EQ(screen->selectCityIndex(), c.city);
        ASSERT_EQ(cities()->indexPathForSelectedRow(), (ui::IndexPath { 0, c.city }));
        auto selected = cityCell(c.city);
        ASSERT_TRUE(selected) << "the chosen city is scrolled into view";
        EXPECT_EQ(selected->labelName()->textColor(), kPickerBlue);
        EXPECT_EQ(selected->backgroundColor(), ui::Color::white());
        std::vector<std::string> blue;
        EXPECT_EQ(districts(&blue), c.listed);
        EXPECT_EQ(blue, c.blue);
        host->dismissViewController(false);
        // A new transport and shared client restart the request count, so the next openWith again
        // finds its request at index 0.
        fake = std::make_shared<test::FakeHttpTransport>();
        net::HttpClient::setSharedInstance(std::make_shared<net::HttpClient>(fake));
    }
}

// Ids are compared as whole numbers: "102x", " 102" and "" never equal 102, so only the fourth
// district matches. The "not a city" entry is dropped, leaving one city row.
TEST_F(LMQSCityViewControllerTest, IdsThatAreNoNumberNeverMatchAndCitiesThatCannotBeReadAreLeftOut)
{
    state->setUserSet(102, "临江区");
    const nlohmann::json reply = { { "list",
        { nlohmann::json("not a city"),
            cityEntry("1", "澜州市", { { "102x", "带字母" }, { " 102", "带空格" }, { "", "无编号" }, { "102", "临江区" } }) } } };
    auto screen = openWith(reply);
    EXPECT_EQ(cities()->numberOfRows(0), 1);
    EXPECT_EQ(screen->selectCityIndex(), 0);
    // 3 is the index of "102" among the four districts of 澜州市.
    EXPECT_EQ(screen->selectSubCityIndex(), 3);
    std::vector<std::string> blue;
    districts(&blue);
    EXPECT_EQ(blue, std::vector<std::string> { "临江区" });
    auto first = cityCell(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->labelName()->text(), "澜州市");
}

TEST_F(LMQSCityViewControllerTest, AnEmptyListAFailedRequestOrAnUnreadableReplyLeaveTwoEmptyColumns)
{
    struct Case {
        const char* name;
        nlohmann::json body;
        int code;
        long state;
    };
    // Each reply shape maps to a state. An empty list is Done with no rows; a null body is Empty;
    // an object without "list" or a bare array is Unreadable; a result code other than 1 is
    // Failed. Every case leaves both columns empty.
    const std::vector<Case> cases {
        { "empty list", { { "list", nlohmann::json::array() } }, 1, LMQReqStateDone },
        { "no body", nullptr, 1, LMQReqStateEmpty },
        { "no list", nlohmann::json::object(), 1, LMQReqStateUnreadable },
        { "not an object", nlohmann::json::array({ 1 }), 1, LMQReqStateUnreadable },
        { "refused", nlohmann::json::object(), 1404, LMQReqStateFailed },
    };
    // The capture spans all cases, so the check at the end only needs one case to have logged the
    // text.
    test::LogCapture log(core::LogLevel::Error);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state->setUserSet(101, "东湖区");
        // No delegate is given; the picker still sends its request and handles the reply.
        auto screen = LMQSCityViewController::create({});
        present(screen);
        // The transport is not replaced between these cases, so the latest request is the last one
        // counted rather than index 0.
        answer(fake->count() - 1, c.body, c.code);
        ASSERT_TRUE(waitUntilHidden(progressOverlay()));
        EXPECT_EQ(screen->downState(), c.state);
        EXPECT_EQ(cities()->numberOfRows(0), 0);
        EXPECT_EQ(districtColumn()->numberOfRows(0), 0);
        EXPECT_FALSE(cities()->indexPathForSelectedRow());
        host->dismissViewController(false);
    }
    EXPECT_TRUE(log.contains("reqVodlistData = ")) << log.text();
}

TEST_F(LMQSCityViewControllerTest, TheReplyIsKeptInTheCacheUnderNoLink)
{
    auto screen = openWith(manyCityEntries());
    // The reply is stored under the city-list type with no link and "0", and the cached text
    // parses back equal to what the server sent.
    const auto cached = LMQDBManager::getData(LMQTypeGetCityList, nullptr, "0");
    ASSERT_TRUE(cached);
    EXPECT_EQ(nlohmann::json::parse(*cached), manyCityEntries());
}

// Tapping another city moves the selection and the blue label, but selectSubCityIndex keeps its
// old value 0. Area 101 is not in 白沙市, so none of its districts is blue. The unchosen city turns
// grey on a 245 grey background.
TEST_F(LMQSCityViewControllerTest, AnotherCityListsItsDistrictsWithNoneBlueUnlessInUse)
{
    state->setUserSet(101, "东湖区");
    auto screen = openWith(manyCityEntries());
    ASSERT_TRUE(driver.tap("白沙市"));
    EXPECT_EQ(screen->selectCityIndex(), 2);
    EXPECT_EQ(screen->selectSubCityIndex(), 0) << "the district index stays";
    std::vector<std::string> blue;
    EXPECT_EQ(districts(&blue), (std::vector<std::string> { "白沙新区", "望海区", "松林县" }));
    EXPECT_TRUE(blue.empty());
    EXPECT_EQ(cityCell(2)->labelName()->textColor(), kPickerBlue);
    EXPECT_EQ(cityCell(0)->labelName()->textColor(), kPickerGrey);
    EXPECT_EQ(cityCell(0)->backgroundColor(), ui::Color::rgb(245, 245, 245));
    EXPECT_EQ(cities()->indexPathForSelectedRow(), (ui::IndexPath { 0, 2 }));

    // Back on the first city its district in use is blue again.
    ASSERT_TRUE(driver.tap("澜州市"));
    blue.clear();
    districts(&blue);
    EXPECT_EQ(blue, std::vector<std::string> { "东湖区" });
    // Switching cities never calls the delegate; only a district tap does.
    EXPECT_TRUE(recorder->choices.empty());
}

TEST_F(LMQSCityViewControllerTest, ADistrictGoesToTheDelegateAndClosesThePicker)
{
    auto screen = openWith(manyCityEntries());
    ASSERT_TRUE(driver.tap("青岩市"));
    ASSERT_TRUE(driver.tap("青岩城区"));
    // The delegate gets the district's id and name as strings, the screen keeps the id in cId, and
    // the picker dismisses itself.
    EXPECT_EQ(recorder->choices, (std::vector<std::pair<std::string, std::string>> { { "201", "青岩城区" } }));
    EXPECT_EQ(screen->cId(), "201");
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(LMQSCityViewControllerTest, BackClosesWithoutAResult)
{
    auto screen = openWith(manyCityEntries());
    ASSERT_TRUE(driver.tapId("back"));
    // Back dismisses the picker without calling the delegate.
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_TRUE(recorder->choices.empty());
}

} // namespace
