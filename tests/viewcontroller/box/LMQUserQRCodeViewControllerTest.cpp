/*
 * Tests the screen for typing a box number, which is reached from the ZBar scanner's help link.
 * SetUp builds the chain host, scanner, entry with no camera installed and focuses the number
 * field, so every test starts typing at once. CodeReceiver stands in for the list: it records each
 * result and whether anything was still presented over the host at that moment. The tests cover
 * the trimmed delivery after both screens close, the return key, the blank-input hint and leaving
 * with back.
 */
#include "viewcontroller/box/LMQUserQRCodeViewController.h"

#include "platform/services/camera/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopTipView.h"
#include "platform/ui/TextField.h"
#include "viewcontroller/box/LMQZBarViewController.h"

#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The box list's side: what reaches it, and whether the screens over it had
// gone by then.
struct CodeReceiver : LMQRCodeViewDelegate {
    // opener is the screen under the scanner; it is kept so each result can be checked against
    // what was covering it at call time.
    explicit CodeReceiver(std::shared_ptr<ui::ViewController> opener)
        : list(std::move(opener))
    {
    }
    void codeViewStart() override { ++starts; }
    void codeViewResult(LMQCodeKind kind, const std::string& Data) override
    {
        codes.emplace_back(kind, Data);
        // This starts true, so the later EXPECT_FALSE passes only if a result actually arrived
        // with nothing left over the list.
        coveredWhenTold = list->presentedViewController() != nullptr;
    }
    std::shared_ptr<ui::ViewController> list;
    int starts { 0 };
    std::vector<std::pair<LMQCodeKind, std::string>> codes;
    bool coveredWhenTold { true };
};

// The code entry over a scanner over the host, as the box list opens it.
class LMQUserQRCodeViewControllerTest : public test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Without a camera source the scanner never reads, so no scanned code can mix with the
        // typed ones.
        services::Camera::setInstalledSource(nullptr);
        receiver = std::make_shared<CodeReceiver>(host);
        scanner = LMQZBarViewController::create(receiver);
        present(scanner);
        // The tap presents the entry, and wait(1) lets the presentation finish before the entry is
        // looked up.
        ASSERT_TRUE(driver.tap("若扫描不出来？"));
        driver.wait(1);
        entry = std::dynamic_pointer_cast<LMQUserQRCodeViewController>(scanner->presentedViewController());
        ASSERT_TRUE(entry);
        // Focusing the field makes driver.type write into it.
        ASSERT_TRUE(driver.tapId("number"));
    }

    std::shared_ptr<CodeReceiver> receiver;
    std::shared_ptr<LMQZBarViewController> scanner;
    std::shared_ptr<LMQUserQRCodeViewController> entry;
};

TEST_F(LMQUserQRCodeViewControllerTest, ATypedNumberReachesTheListTrimmedAfterBothScreensHaveClosed)
{
    for (const char* text : { "连接机顶盒", "1.请进入电视右上角“多屏互动页面”", "下方的数字进行连接。", "确定" })
        EXPECT_TRUE(driver.findView(text)) << text;
    // A leading ASCII space and a trailing ideographic space (U+3000) are both trimmed away,
    // leaving only the digits.
    ASSERT_TRUE(driver.type(" 86001003\u3000"));
    ASSERT_TRUE(driver.tap("确定"));
    // Nothing is delivered right after the tap; wait(2) lets both dismissals run before the result
    // is sent.
    EXPECT_TRUE(receiver->codes.empty()) << "not before the scanner has gone";
    driver.wait(2);
    EXPECT_EQ(receiver->codes, (std::vector<std::pair<LMQCodeKind, std::string>> { { LMQCodeKindTyped, "86001003" } }));
    EXPECT_FALSE(receiver->coveredWhenTold);
    // The typed path never calls codeViewStart.
    EXPECT_EQ(receiver->starts, 0);
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(LMQUserQRCodeViewControllerTest, TheReturnKeyConfirmsLikeTheButtonAndLettersGoAsTyped)
{
    // Letters and the hyphen are delivered as typed, without filtering.
    ASSERT_TRUE(driver.type("ab-12"));
    ASSERT_TRUE(driver.submit());
    driver.wait(2);
    EXPECT_EQ(receiver->codes, (std::vector<std::pair<LMQCodeKind, std::string>> { { LMQCodeKindTyped, "ab-12" } }));
}

TEST_F(LMQUserQRCodeViewControllerTest, ABlankNumberShowsTheHintForASecondOnce)
{
    // Spaces alone trim to nothing, so confirming shows the hint instead of delivering.
    ASSERT_TRUE(driver.type("  "));
    ASSERT_TRUE(driver.tap("确定"));
    auto hint = entry->popTipView();
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->message(), "请正确输入设备编号");
    entry->addBoxAction(nullptr); // a tap would close the bubble first
    EXPECT_EQ(entry->popTipView(), hint) << "no second bubble while one shows";
    // Once kHintSeconds have passed the bubble is gone, and the next tap makes a new one.
    // Meanwhile nothing is delivered and the scanner stays on the host.
    driver.wait(LMQUserQRCodeViewController::kHintSeconds + 0.1);
    EXPECT_FALSE(entry->popTipView());
    ASSERT_TRUE(driver.tap("确定"));
    EXPECT_TRUE(entry->popTipView()) << "shown again once gone";
    EXPECT_TRUE(receiver->codes.empty());
    EXPECT_EQ(host->presentedViewController(), scanner);
}

TEST_F(LMQUserQRCodeViewControllerTest, BackClosesItAndTheScannerAndHandsNothingOver)
{
    // A number is typed but back is used: both screens close and no result is sent.
    ASSERT_TRUE(driver.type("86001003"));
    ASSERT_TRUE(driver.tapId("back"));
    driver.wait(2);
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_TRUE(receiver->codes.empty());
}

} // namespace
