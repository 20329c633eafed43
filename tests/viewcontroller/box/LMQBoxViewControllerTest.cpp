/*
 * Tests the box list screen against the application state and a fake server. The fixture removes
 * the camera and counts need-update notifications; helpers open the list with or without callBack,
 * swipe rows for their rename and delete buttons, and read each box's status straight from the
 * state. A typical test taps a row or calls codeViewResult, checks the recorded request path and
 * body, and answers it with answerLast. It then checks the state's boxes and link, downState,
 * alerts, the notification count, and whether the list is still presented. Other tests cover edit
 * mode and when the scanner opens by itself.
 */
#include "viewcontroller/box/LMQBoxViewController.h"

#include "model/LMQBoxModel.h"
#include "model/LMQLink.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/camera/Camera.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/SwipeableTableViewCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "viewcontroller/box/LMQBoxRNViewController.h"
#include "viewcontroller/box/LMQBoxViewCell.h"
#include "viewcontroller/box/LMQQRCodeViewController.h"
#include "viewcontroller/box/LMQUserQRCodeViewController.h"
#include "view/LMQTitleBar.h"

#include "support/LogCapture.h"
#include "support/ScreenFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// The user's two boxes, listed 客厅 (linked) then 书房: each one logged in
// goes to the front.
const nlohmann::json kListedBoxes = {
    { { "id", 86001002 }, { "name", "书房" }, { "qrcode_id", "SKARVO-STB:86001002" }, { "status", 0 } },
    { { "id", 86001001 }, { "name", "客厅" }, { "qrcode_id", "SKARVO-STB:86001001" }, { "status", 1 } },
};

class LMQBoxViewControllerTest : public test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // No camera: an opened scanner shows its empty window.
        services::Camera::setInstalledSource(nullptr);
        // The observer is keyed by this and removed in TearDown, so the lambda capturing this
        // never runs after the fixture is gone. Each notification bumps needUpdates, which the
        // tests compare with the number of link changes.
        core::NotificationCenter::defaultCenter().addObserver(this, LMQAppState::kNeedUpdateDataNotification,
            [this](const core::Notification&) { ++needUpdates; });
    }
    void TearDown() override
    {
        core::NotificationCenter::defaultCenter().removeObserver(this);
        ScreenFixture::TearDown();
    }

    std::shared_ptr<LMQBoxViewController> open(bool callBack = false)
    {
        auto screen = LMQBoxViewController::create(callBack);
        present(screen);
        // One loop turn lets the screen's appearance run, which is when an empty list opens the
        // scanner by itself.
        driver.wait(1);
        return screen;
    }

    std::shared_ptr<LMQBoxViewController> openWithBoxes(bool callBack = false)
    {
        state->logInWithBoxes(kListedBoxes);
        return open(callBack);
    }

    std::shared_ptr<ui::TableView> boxTable() const { return driver.find<ui::TableView>("boxes"); }
    std::shared_ptr<ui::Button> editButton() const { return driver.find<ui::Button>("edit"); }

    std::shared_ptr<LMQBoxViewCell> rowOf(long row) const
    {
        // Rows live in section 0; the cast gives null if the cell is not an LMQBoxViewCell.
        return std::dynamic_pointer_cast<LMQBoxViewCell>(boxTable()->cellForRow({ 0, row }));
    }

    // Answers the last request and lets its overlay, the next turns of the
    // loop and any closing run out.
    void answerLast(const nlohmann::json& body, int code = 1)
    {
        auto overlay = progressOverlay();
        ASSERT_TRUE(overlay);
        answer(fake->count() - 1, body, code);
        ASSERT_TRUE(waitUntilHidden(*overlay));
        driver.wait(1);
    }

    // Swipes the row showing `name` and taps its button `button`.
    void tapRowButton(const std::string& name, const std::string& button)
    {
        // A leftward drag of 200 exposes the row's utility buttons, and the loop turn lets them
        // appear before the tap.
        ASSERT_TRUE(driver.swipe(name, -200, 0));
        driver.wait(1);
        ASSERT_TRUE(driver.tap(button));
    }
    // "重命名" on the row showing `name`, the new name typed and taken.
    void renameRow(const std::string& name, const std::string& newName)
    {
        tapRowButton(name, "重命名");
        auto prompt = ui::AlertView::visibleAlert();
        // A failed ASSERT inside this helper ends only the helper, so the calling test carries on.
        ASSERT_TRUE(prompt && prompt->textField());
        prompt->textField()->setText(newName);
        ASSERT_TRUE(driver.pressAlertButton("确定"));
    }
    // "删除" on the row showing `name`, confirmed.
    void deleteRow(const std::string& name)
    {
        tapRowButton(name, "删除");
        ASSERT_TRUE(driver.pressAlertButton("确定"));
    }

    // Reads the state, not the table, in the state's order: status 1 is shown as 已连接 and any other
    // value as 已断开.
    std::vector<std::string> statuses()
    {
        std::vector<std::string> shown;
        for (const auto& box : state->getBoxArray())
            shown.push_back(box->name() + (box->status() == 1 ? " 已连接" : " 已断开"));
        return shown;
    }

    // True only while `screen` is the host's presented controller, that is, while the list has not
    // closed.
    bool isShown(const std::shared_ptr<ui::ViewController>& screen) const { return host->presentedViewController() == screen; }

    int needUpdates { 0 };
};

TEST_F(LMQBoxViewControllerTest, RowsShowTheLinkedBoxAsConnectedAndTheRestDisconnected)
{
    auto screen = openWithBoxes();
    EXPECT_EQ(driver.find<ui::Label>("title")->text(), "机顶盒");
    EXPECT_FALSE(boxTable()->isHidden());
    EXPECT_FALSE(editButton()->isHidden());
    EXPECT_TRUE(driver.find("help")->isHidden());
    EXPECT_FALSE(progressOverlay()->isShowing());
    EXPECT_FALSE(driver.isShowingScreen("LMQQRCodeViewController")) << "a listed box keeps the scanner closed";

    auto first = rowOf(0);
    auto second = rowOf(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->nameLabel()->text(), "客厅");
    EXPECT_EQ(first->statusLabel()->text(), "已连接");
    // The connected row's status is drawn in orange with its selection image shown; the
    // disconnected row hides that image.
    EXPECT_EQ(first->statusLabel()->textColor(), ui::Color::rgb(255, 129, 72));
    EXPECT_FALSE(first->selectImgV()->isHidden());
    EXPECT_EQ(second->statusLabel()->text(), "已断开");
    EXPECT_EQ(second->nameLabel()->textColor(), ui::Color::rgb(75, 177, 255));
    EXPECT_TRUE(second->selectImgV()->isHidden());
}

// A city may carry the number of a box: only a box link marks a box connected.
TEST_F(LMQBoxViewControllerTest, ACityLinkWithABoxsNumberConnectsNoBox)
{
    state->logInWithBoxes({ { { "id", 101 }, { "name", "客厅" }, { "status", 0 } } });
    // An area link whose id equals the box's id 101 leaves the box's status at 0, so the box still
    // shows as disconnected.
    state->setCurLMQLink(LMQLinkTypeArea, 0, 101, "东湖区");
    auto screen = open();
    EXPECT_EQ(statuses(), (std::vector<std::string> { "客厅 已断开" }));
}

TEST_F(LMQBoxViewControllerTest, TappingARowConnectsOrDisconnectsItsBox)
{
    auto screen = openWithBoxes();
    ASSERT_TRUE(driver.tap("书房"));
    ASSERT_EQ(fake->count(), 1u);
    EXPECT_EQ(pathOf(0), "box/connect");
    EXPECT_EQ(sent(0)["body"], (nlohmann::json { { "id", 86001002 } }));
    EXPECT_TRUE(progressOverlay()->isShowing());
    // downState is 1 while the connect is pending and 2 after it succeeds.
    EXPECT_EQ(screen->downState(), 1);
    answerLast({ { "id", 86001002 } });
    EXPECT_EQ(screen->downState(), 2);
    EXPECT_EQ(statuses(), (std::vector<std::string> { "客厅 已断开", "书房 已连接" }));
    EXPECT_EQ(state->getCurLMQLink()->deviceID(), 86001002);
    EXPECT_EQ(rowOf(1)->statusLabel()->text(), "已连接");
    // One link change gives one need-update notification.
    EXPECT_EQ(needUpdates, 1);
    EXPECT_TRUE(isShown(screen)) << "without isCallBack the list stays";

    // Tapping the row that is now linked sends box/disconnect with the same id instead.
    ASSERT_TRUE(driver.tap("书房"));
    EXPECT_EQ(pathOf(1), "box/disconnect");
    EXPECT_EQ(sent(1)["body"], (nlohmann::json { { "id", 86001002 } }));
    answerLast({ { "id", 86001002 } });
    EXPECT_EQ(statuses(), (std::vector<std::string> { "客厅 已断开", "书房 已断开" }));
    EXPECT_FALSE(state->isLinkBox());
    EXPECT_EQ(needUpdates, 2);
}

// Which answers close a list opened with isCallBack: those after which a box
// has become the link through it.
TEST_F(LMQBoxViewControllerTest, AListOpenedToLinkABoxClosesOnlyOnceABoxIsLinked)
{
    struct Case {
        const char* what;
        std::function<void(LMQBoxViewController&)> act;
        bool closes;
    };
    // Each case opens a new list with callBack true over a new login, so 客厅 is linked again at the
    // start. Only the connect and the add of an already listed box link a box through this list,
    // and only those two close it.
    const std::vector<Case> cases = {
        { "connect", [this](LMQBoxViewController&) {
             driver.tap("书房");
             answerLast({ { "id", 86001002 } });
         }, true },
        { "add of a listed box", [this](LMQBoxViewController& s) {
             // A scanned code of a listed box sends box/add and links that box without opening a
             // naming screen.
             s.codeViewResult(LMQCodeKindScanned, "SKARVO-STB:86001002");
             answerLast({ { "id", 86001002 }, { "name", "86001002" }, { "status", 1 } });
         }, true },
        { "disconnect", [this](LMQBoxViewController&) {
             driver.tap("客厅");
             answerLast({ { "id", 86001001 } });
         }, false },
        { "rename", [this](LMQBoxViewController&) {
             renameRow("书房", "卧室");
             answerLast({ { "id", 86001002 }, { "name", "卧室" } });
         }, false },
        { "delete", [this](LMQBoxViewController&) {
             deleteRow("书房");
             answerLast({ { "id", 86001002 } });
         }, false },
        { "failed connect", [this](LMQBoxViewController&) {
             driver.tap("书房");
             answerLast(nullptr, 1202);
             ui::AlertView::dismissVisibleAlert();
         }, false },
        { "add of a new box, naming abandoned", [this](LMQBoxViewController& s) {
             s.codeViewResult(LMQCodeKindTyped, "86001003");
             answerLast({ { "id", 86001003 }, { "name", "86001003" }, { "status", 1 } });
             // A new box opens the naming screen on the list; dismissing it without a name leaves
             // the list shown.
             auto naming = std::dynamic_pointer_cast<LMQBoxRNViewController>(s.presentedViewController());
             ASSERT_TRUE(naming);
             naming->dismissViewController(false);
         }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = openWithBoxes(true);
        c.act(*screen);
        EXPECT_EQ(isShown(screen), !c.closes);
        // A list that is still shown is dismissed so the next case presents on an empty host.
        if (isShown(screen))
            host->dismissViewController(false);
    }
}

TEST_F(LMQBoxViewControllerTest, AddingANewBoxLinksItAndAsksForItsName)
{
    auto screen = openWithBoxes(true);
    // A typed code is sent under the key code, where a scanned one is sent as qrCode.
    screen->codeViewResult(LMQCodeKindTyped, "86001003");
    EXPECT_EQ(pathOf(0), "box/add");
    EXPECT_EQ(sent(0)["body"], (nlohmann::json { { "code", "86001003" } }));
    // The answer's qrcode_id is empty, and the added box ends up with the typed number as its
    // qrcode_id and type 1.
    answerLast({ { "id", 86001003 }, { "name", "86001003" }, { "qrcode_id", "" }, { "status", 1 } });

    ASSERT_EQ(state->getBoxArray().size(), 3u);
    // The new box goes to the front of the state's list, ahead of 客厅.
    auto added = state->getBoxArray().front();
    EXPECT_EQ(added->id(), 86001003);
    EXPECT_EQ(added->type(), 1);
    EXPECT_EQ(added->qrcode_id(), "86001003");
    EXPECT_EQ(statuses(), (std::vector<std::string> { "86001003 已连接", "客厅 已断开", "书房 已断开" }));
    EXPECT_EQ(state->getCurLMQLink()->deviceID(), 86001003);
    EXPECT_EQ(needUpdates, 1) << "the link changed";

    auto naming = std::dynamic_pointer_cast<LMQBoxRNViewController>(screen->presentedViewController());
    ASSERT_TRUE(naming);
    EXPECT_EQ(naming->boxModel(), added) << "the very box of the list is named";

    // The name is taken: the naming screen closes, then the list.
    ASSERT_TRUE(driver.tap("主卧"));
    EXPECT_EQ(pathOf(1), "box/rename");
    EXPECT_EQ(sent(1)["body"], (nlohmann::json { { "id", 86001003 }, { "name", "主卧" } }));
    answer(1, { { "id", 86001003 }, { "name", "主卧" } });
    // Two loop turns give the naming screen and then the list time to close on this one answer.
    driver.wait(2);
    EXPECT_EQ(statuses(), (std::vector<std::string> { "主卧 已连接", "客厅 已断开", "书房 已断开" }));
    // The link's stored name follows the rename, and that link change notifies a second time.
    EXPECT_EQ(state->getCurLMQLink()->strData(), "主卧");
    EXPECT_EQ(needUpdates, 2);
    EXPECT_FALSE(isShown(screen));
}

// The new box leads the application state's list while the naming screen is
// up; once the user backs out of it, the rows show that list and a tap acts
// on the box its row shows.
TEST_F(LMQBoxViewControllerTest, BackFromNamingTheRowsShowTheNewListAndATapActsOnTheRowsBox)
{
    auto screen = openWithBoxes();
    // The code is entered the user's way: the add button opens the scanner, whose help link
    // presents the number entry screen on top of it.
    ASSERT_TRUE(driver.tap("添加机顶盒"));
    driver.wait(1);
    ASSERT_TRUE(driver.tap("若扫描不出来？"));
    driver.wait(1);
    auto entry = std::dynamic_pointer_cast<LMQUserQRCodeViewController>(
        screen->presentedViewController()->presentedViewController());
    ASSERT_TRUE(entry);
    ASSERT_TRUE(driver.tapId("number"));
    ASSERT_TRUE(driver.type("86001003"));
    ASSERT_TRUE(driver.tap("确定"));
    // After two loop turns the entry's confirm has run and the add request has been sent.
    driver.wait(2);
    ASSERT_EQ(pathOf(0), "box/add");
    // A new id opens the naming screen even though the answer already carries a name.
    answerLast({ { "id", 86001003 }, { "name", "书房二" }, { "status", 1 } });
    auto naming = std::dynamic_pointer_cast<LMQBoxRNViewController>(screen->presentedViewController());
    ASSERT_TRUE(naming);
    ASSERT_TRUE(driver.tapId("back"));
    driver.wait(1);
    ASSERT_FALSE(screen->presentedViewController());

    std::vector<std::string> rows;
    // Rows are read from the table itself, not the state, to show the table was reloaded with the
    // new box on top.
    for (long row = 0; row < boxTable()->numberOfRows(0); ++row)
        rows.push_back(rowOf(row)->nameLabel()->text() + " " + rowOf(row)->statusLabel()->text());
    EXPECT_EQ(rows, (std::vector<std::string> { "书房二 已连接", "客厅 已断开", "书房 已断开" }));

    // 客厅 is now row 1, and its tap sends its own id, so taps follow the new row order.
    ASSERT_TRUE(driver.tap("客厅"));
    ASSERT_EQ(fake->count(), 2u);
    EXPECT_EQ(pathOf(1), "box/connect");
    EXPECT_EQ(sent(1)["body"], (nlohmann::json { { "id", 86001001 } }));
}

TEST_F(LMQBoxViewControllerTest, AddingAListedBoxKeepsItsNameAndOpensNoNaming)
{
    auto screen = openWithBoxes();
    screen->codeViewResult(LMQCodeKindScanned, "SKARVO-STB:86001002");
    EXPECT_EQ(sent(0)["body"], (nlohmann::json { { "qrCode", "SKARVO-STB:86001002" } }));
    // The server's name Box 2 is ignored: the listed box keeps 书房, and the link carries that name.
    answerLast({ { "id", 86001002 }, { "name", "Box 2" }, { "status", 1 } });
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(statuses(), (std::vector<std::string> { "客厅 已断开", "书房 已连接" }));
    EXPECT_EQ(state->getCurLMQLink()->deviceID(), 86001002);
    EXPECT_EQ(state->getCurLMQLink()->strData(), "书房");
    EXPECT_EQ(rowOf(1)->statusLabel()->text(), "已连接");
    EXPECT_EQ(needUpdates, 1);
}

TEST_F(LMQBoxViewControllerTest, DeletingABoxDropsTheLinkOnlyWhenItWasTheLinkedOne)
{
    auto screen = openWithBoxes();
    // Deleting the unlinked box leaves the link on 客厅 and sends no notification.
    deleteRow("书房");
    EXPECT_EQ(pathOf(0), "box/delete");
    EXPECT_EQ(sent(0)["body"], (nlohmann::json { { "id", 86001002 } }));
    answerLast({ { "id", 86001002 } });
    EXPECT_EQ(statuses(), (std::vector<std::string> { "客厅 已连接" }));
    EXPECT_EQ(state->getCurLMQLink()->deviceID(), 86001001);
    EXPECT_EQ(needUpdates, 0);
    EXPECT_EQ(boxTable()->numberOfRows(0), 1);

    // Deleting the linked box, which is also the last one, drops the link, notifies once and
    // empties the table.
    deleteRow("客厅");
    answerLast({ { "id", 86001001 } });
    EXPECT_TRUE(state->getBoxArray().empty());
    EXPECT_FALSE(state->isLinkBox());
    EXPECT_EQ(needUpdates, 1);
    EXPECT_EQ(boxTable()->numberOfRows(0), 0);
    EXPECT_FALSE(editButton()->isHidden()) << "the last delete leaves the edit button";
}

TEST_F(LMQBoxViewControllerTest, RenameAnswersNameTheListedBoxOrSayTheyFailed)
{
    auto screen = openWithBoxes();
    // The name goes out as typed, spaces included, while the row later shows the name from the
    // answer.
    renameRow("书房", " 卧室 ");
    EXPECT_EQ(sent(0)["body"], (nlohmann::json { { "id", 86001002 }, { "name", " 卧室 " } }));
    // The answer's id is a string here and still matches the listed box.
    answerLast({ { "id", "86001002" }, { "name", "卧室" } });
    EXPECT_EQ(statuses(), (std::vector<std::string> { "客厅 已连接", "卧室 已断开" }));
    EXPECT_EQ(rowOf(1)->nameLabel()->text(), "卧室");
    // Renaming an unlinked box changes no link, so nothing is notified.
    EXPECT_EQ(needUpdates, 0);

    // The server answers for a box the list does not have.
    renameRow("卧室", "x");
    EXPECT_EQ(sent(1)["body"], (nlohmann::json { { "id", 86001002 }, { "name", "x" } }));
    answerLast({ { "id", 99 }, { "name", "x" } });
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "重命名失败", "确定" }));
    // An unmatched id alerts 重命名失败, yet downState stays 2, the same value as a success.
    EXPECT_EQ(screen->downState(), 2);
}

TEST_F(LMQBoxViewControllerTest, ARenameAnswerWithoutTheNameIsLoggedAndRenamesNothing)
{
    auto screen = openWithBoxes();
    test::LogCapture log;
    renameRow("书房", "卧室");
    answerLast({ { "id", 86001002 } });
    // downState 4 marks an answer that could not be read as a box: it gets a log line rather than
    // an alert, and no box is renamed.
    EXPECT_EQ(screen->downState(), 4);
    EXPECT_TRUE(log.contains("error  reqBoxInfo")) << log.text();
    EXPECT_TRUE(visibleAlert().empty());
    EXPECT_EQ(statuses(), (std::vector<std::string> { "客厅 已连接", "书房 已断开" }));
}

TEST_F(LMQBoxViewControllerTest, FailuresShowTheServersMessageOrTheirOwnAndChangeNothing)
{
    auto screen = openWithBoxes();
    for (const auto& [msg, shown] : std::vector<std::pair<std::string, std::string>> {
             { "机顶盒不存在", "机顶盒不存在" }, { "", "数据异常" } }) {
        const std::size_t index = fake->count();
        ASSERT_TRUE(driver.tap("书房"));
        // The response is built by hand so that its result carries a msg. A non-empty msg is shown
        // as it is, and an empty one gives 数据异常.
        fake->respond(index, 200, "application/json",
            nlohmann::json({ { "result", { { "code", 1202 }, { "msg", msg } } }, { "body", nullptr } }).dump());
        // Runs the queued main-loop work so the response is handled before the overlay is awaited.
        core::MainLoop::main().runPending();
        ASSERT_TRUE(waitUntilHidden(progressOverlay()));
        EXPECT_EQ(visibleAlert(), (std::vector<std::string> { shown, "确定" }));
        EXPECT_EQ(screen->downState(), 3);
        ui::AlertView::dismissVisibleAlert();
    }
    EXPECT_EQ(statuses(), (std::vector<std::string> { "客厅 已连接", "书房 已断开" }));
    EXPECT_EQ(state->getCurLMQLink()->deviceID(), 86001001);
    // Neither failure leaves the code flag set.
    EXPECT_FALSE(screen->codeVFlag());
}

TEST_F(LMQBoxViewControllerTest, AnAddAnswerThatIsNoBoxIsLoggedAndAddsNothing)
{
    auto screen = openWithBoxes();
    // codeViewStart sets codeVFlag, which the unreadable add answer must clear again.
    screen->codeViewStart();
    test::LogCapture log;
    screen->codeViewResult(LMQCodeKindScanned, "SKARVO-STB:86001003");
    answerLast({ { "name", "no id" } });
    EXPECT_EQ(screen->downState(), 4);
    EXPECT_TRUE(log.contains("error  reqBoxInfo")) << log.text();
    EXPECT_TRUE(visibleAlert().empty());
    EXPECT_EQ(state->getBoxArray().size(), 2u);
    EXPECT_FALSE(screen->codeVFlag());
}

TEST_F(LMQBoxViewControllerTest, EditModeBlocksRowTapsAndItsDeleteButtonShowsTheRowButtons)
{
    auto screen = openWithBoxes();
    // 管理 enters edit mode: the button reads 完成 with tag 1, the row shows its delete button and its
    // image moves to x 50, and row taps send nothing.
    ASSERT_TRUE(driver.tap("管理"));
    EXPECT_EQ(editButton()->titleLabel()->text(), "完成");
    EXPECT_EQ(editButton()->tag(), 1);
    auto row = rowOf(1);
    EXPECT_FALSE(row->delButton()->isHidden());
    EXPECT_EQ(row->imgView()->frame().origin.x, 50);
    ASSERT_TRUE(driver.tap("书房"));
    EXPECT_EQ(fake->count(), 0u);

    // The row's delete button opens the same utility buttons a swipe exposes.
    ASSERT_TRUE(driver.tap(row->delButton()));
    driver.wait(1);
    EXPECT_FALSE(row->isUtilityButtonsHidden());
    EXPECT_TRUE(driver.findView("重命名"));

    ASSERT_TRUE(driver.tap("完成"));
    EXPECT_EQ(editButton()->tag(), 0);
    EXPECT_EQ(editButton()->titleLabel()->text(), "管理");
    EXPECT_TRUE(rowOf(1)->delButton()->isHidden());
}

TEST_F(LMQBoxViewControllerTest, TheRowButtonsRenameAndDeleteTheSwipedRowsBox)
{
    auto screen = openWithBoxes();
    ASSERT_TRUE(driver.swipe("书房", -200, 0));
    driver.wait(1);
    ASSERT_TRUE(driver.tap("重命名"));
    auto prompt = ui::AlertView::visibleAlert();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title(), "机顶盒命名");
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    EXPECT_EQ(fake->count(), 0u) << "an empty name is not sent";

    ASSERT_TRUE(driver.swipe("书房", -200, 0));
    driver.wait(1);
    ASSERT_TRUE(driver.tap("重命名"));
    // Two spaces are not treated as empty here, unlike on the naming screen, and go out untrimmed.
    ui::AlertView::visibleAlert()->textField()->setText("  ");
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    ASSERT_EQ(fake->count(), 1u);
    EXPECT_EQ(sent(0)["body"], (nlohmann::json { { "id", 86001002 }, { "name", "  " } })) << "sent as typed";
    // Refused, so the row keeps 书房 for the delete that follows.
    answerLast(nullptr, 1002);
    ui::AlertView::dismissVisibleAlert();

    ASSERT_TRUE(driver.swipe("书房", -200, 0));
    driver.wait(1);
    ASSERT_TRUE(driver.tap("删除"));
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "你确认删除吗？", "取消", "确定" }));
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    EXPECT_EQ(pathOf(1), "box/delete");
    EXPECT_EQ(sent(1)["body"], (nlohmann::json { { "id", 86001002 } }));
}

TEST_F(LMQBoxViewControllerTest, AnEmptyListOpensTheScannerOnceByItself)
{
    state->logInWithBoxes(nlohmann::json::array());
    auto screen = open();
    // startFlag 1 records that the scanner was opened on the first appearance, and it is presented
    // with a horizontal flip.
    EXPECT_EQ(screen->startFlag(), 1);
    auto scanner = std::dynamic_pointer_cast<LMQQRCodeViewController>(screen->presentedViewController());
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->modalTransitionStyle(), ui::ModalTransitionStyle::FlipHorizontal);

    ASSERT_TRUE(driver.tapId("back"));
    driver.wait(1);
    EXPECT_FALSE(screen->presentedViewController()) << "closed without a code, the scanner stays closed";
    // With no boxes the table is hidden and the help button is shown.
    EXPECT_TRUE(boxTable()->isHidden());
    EXPECT_FALSE(driver.find("help")->isHidden());
    // The overlay's worker hands the end of its wait back on the main loop.
    ASSERT_TRUE(waitUntilHidden(progressOverlay())) << "the first appearance ended the load-time wait";
    // Only the automatic opening happens once; the add button still opens the scanner.
    ASSERT_TRUE(driver.tap("添加机顶盒"));
    driver.wait(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<LMQQRCodeViewController>(screen->presentedViewController()));
}

TEST_F(LMQBoxViewControllerTest, AListStillOnItsWayIsAwaitedAndOpensTheScannerWhenEmpty)
{
    // Whether the list arrives loaded or failed, an empty list ends the wait by opening the
    // scanner.
    for (const auto& [arrived, scanner] : std::vector<std::pair<LMQBoxListState, bool>> {
             { LMQBoxListLoaded, true }, { LMQBoxListFailed, true } }) {
        state->logInWithBoxes(nlohmann::json::array());
        // While the state's flag says loading, the list shows its own listProgress overlay and
        // holds the scanner back.
        state->setLinkBoxFlag(LMQBoxListLoading);
        auto screen = open();
        auto listOverlay = driver.find<ui::ProgressOverlay>("listProgress");
        ASSERT_TRUE(listOverlay);
        EXPECT_TRUE(listOverlay->isShowing());
        EXPECT_FALSE(screen->presentedViewController());
        state->setLinkBoxFlag(arrived);
        driver.wait(1);
        EXPECT_FALSE(listOverlay->isShowing());
        EXPECT_EQ(screen->presentedViewController() != nullptr, scanner);
        host->dismissViewController(false);
    }

    state->logInWithBoxes(nlohmann::json::array());
    state->setLinkBoxFlag(LMQBoxListLoading);
    auto screen = open();
    // A login with boxes during the wait fills the table and keeps the scanner closed.
    state->logInWithBoxes(kListedBoxes);
    driver.wait(1);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_FALSE(boxTable()->isHidden());
    EXPECT_TRUE(driver.findView("书房"));
}

// The scanner's reappearance of the list while it closes with a code does
// not open it again.
TEST_F(LMQBoxViewControllerTest, ACodeOnItsWayKeepsTheScannerClosed)
{
    state->logInWithBoxes(nlohmann::json::array());
    auto screen = LMQBoxViewController::create(false);
    // Calling codeViewStart before presenting sets codeVFlag, and with it set the first appearance
    // opens no scanner and the flag stays set.
    screen->codeViewStart();
    present(screen);
    driver.wait(1);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_TRUE(screen->codeVFlag());
}

TEST_F(LMQBoxViewControllerTest, TheHelpButtonOpensTheHelpPage)
{
    state->logInWithBoxes(nlohmann::json::array());
    auto screen = LMQBoxViewController::create(false);
    screen->codeViewStart(); // keeps the scanner away
    present(screen);
    // Waits for the load-time overlay to hide before tapping help.
    ASSERT_TRUE(waitUntilHidden(progressOverlay()));
    ASSERT_TRUE(driver.tapId("help"));
    driver.wait(1);
    EXPECT_TRUE(driver.isShowingScreen("LMQPWebViewController"));
    // The help page is presented by the list itself, with a cross-dissolve.
    EXPECT_EQ(screen->presentedViewController()->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
}

} // namespace
