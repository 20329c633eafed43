/*
 * Naming screen for a newly added box: three room buttons, an "其它" button at the bottom, a
 * progress overlay and a popup for a typed name. A room tap, or finishing the popup, goes through
 * sendName. That call starts the request state with the overlay and sends box/rename. A successful
 * answer renames the listed box via LMQBoxRequests::nameListedBox, dismisses the screen, and only
 * afterwards calls the delegate. m_popup holds the popup while it shows and is cleared once it
 * finishes dismissing.
 */
#include "viewcontroller/box/LMQBoxRNViewController.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQAppState.h"
#include "model/LMQBoxModel.h"
#include "model/LMQBoxNameModel.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalPopup.h"
#include "platform/ui/ProgressOverlay.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "viewcontroller/box/LMQBoxRNViewControllerDelegate.h"
#include "viewcontroller/box/LMQBoxRequests.h"
#include "viewcontroller/box/LMQModifyBoxView.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"
#include "viewcontroller/shell/LMQRequester.h"
#include "viewcontroller/shell/LMQScreenKit.h"

#include <nlohmann/json.hpp>

namespace {

// Pictures exist only for tags 0 to 2, which is why the room loop in viewDidLoad stops at
// kOtherTag.
const char* const kRoomPictures[] = { "mine_picture_history/room_1", "mine_picture_history/room_2",
    "mine_picture_history/room_3" };
constexpr int kOtherTag = 3;

} // namespace

const std::vector<std::string>& LMQBoxRNViewController::roomNames()
{
    // The order matches the tags: 0 to 2 are the rooms, and 3 is "其它".
    static const std::vector<std::string> names = { "客厅", "主卧", "次卧", "其它" };
    return names;
}

std::shared_ptr<LMQBoxRNViewController> LMQBoxRNViewController::create(std::shared_ptr<LMQBoxModel> boxModel,
    std::weak_ptr<LMQBoxRNViewControllerDelegate> boxRNDelegate)
{
    return adopt(new LMQBoxRNViewController(std::move(boxModel), std::move(boxRNDelegate)));
}

LMQBoxRNViewController::LMQBoxRNViewController(std::shared_ptr<LMQBoxModel> boxModel,
    std::weak_ptr<LMQBoxRNViewControllerDelegate> boxRNDelegate)
    : m_boxModel(std::move(boxModel))
    , m_boxRNDelegate(std::move(boxRNDelegate))
    , m_downState(LMQReqStateMonitor::create())
{
}

LMQBoxRNViewController::~LMQBoxRNViewController()
{
    // The monitor is closed so a worker still waiting on it lets go. An open popup is dismissed
    // without animation because the screen is going away.
    m_downState->close();
    if (m_popup)
        m_popup->dismiss(false);
}

LMQReqState LMQBoxRNViewController::downState() const
{
    return m_downState->value();
}

// ---- Building the views -----------------------------------------------------------

void LMQBoxRNViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    rootView()->setBackgroundColor(ui::Color::white());
    const double w = rootView()->bounds().size.width;
    const double s = designScale();

    auto titleBar = LMQTitleBar::addTo(*this, "机顶盒命名", LMQTitleBar::kThinDivider);
    titleBar->titleLabel()->setFrame({ (w - 200) / 2, 7, 200, 30 });

    // The rooms follow each other at their scaled height, so no room covers
    // the next on a wider screen.
    for (int tag = 0; tag < kOtherTag; ++tag)
        addRoomButton(tag, LMQTitleBar::kThinBottom + tag * 120 * s, 120 * s);

    // The free-name button sits 70 scaled points above the screen's bottom, so it does not move
    // with the room heights.
    auto other = ui::Button::create(ui::ButtonType::Custom, { 8 * s, screenHeight() - 70 * s, 304 * s, 44 * s });
    other->setTag(kOtherTag);
    other->setIdentifier("room." + std::to_string(kOtherTag));
    other->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_1"));
    other->setTitle(roomNames()[kOtherTag]);
    other->setTitleColor(ui::Color::white());
    other->titleLabel()->setFont(ui::Font::systemFont(18 * s));
    // Taps reach the screen only through weakCall, so a tap after the screen is gone does nothing.
    auto weak = weakSelf(this);
    other->onTouchUpInside(core::weakCall(weak, [](LMQBoxRNViewController& self, ui::Control& sender) {
        self.BtnAction(static_cast<ui::Button&>(sender));
    }));
    rootView()->addSubview(other);

    m_progressHUD = addProgressHUD(weak);
}

std::shared_ptr<ui::Button> LMQBoxRNViewController::addRoomButton(int tag, double y, double height)
{
    const double s = designScale();
    const double width = screenWidth();
    // Each room spans the full screen width, and its parts are placed in design points times the
    // scale. Touches are turned off on the parts so the button itself takes every tap.
    auto button = ui::Button::create(ui::ButtonType::Custom, { 0, y, width, height });
    button->setTag(tag);
    button->setIdentifier("room." + std::to_string(tag));

    auto picture = ui::ImageView::create(ui::Image::named(kRoomPictures[tag]));
    picture->setFrame({ 40 * s, 17 * s, 165.5 * s, 103 * s });
    picture->setUserInteractionEnabled(false);
    button->addSubview(picture);

    auto name = makeLabel({ 235.5 * s, 58.5 * s, 40 * s, 20 * s }, roomNames()[static_cast<std::size_t>(tag)],
        { .fontSize = 15 * s, .color = selectedBlueColor() });
    name->setUserInteractionEnabled(false);
    button->addSubview(name);

    auto arrow = ui::ImageView::create(ui::Image::named("mine_picture_history/icon_tvbox_arrow1"));
    arrow->setFrame({ width - 40 * s, 53.5 * s, 30 * s, 30 * s });
    arrow->setContentMode(ui::ContentMode::Center);
    arrow->setUserInteractionEnabled(false);
    button->addSubview(arrow);

    auto weak = weakSelf(this);
    button->onTouchUpInside(core::weakCall(weak, [](LMQBoxRNViewController& self, ui::Control& sender) {
        self.BtnAction(static_cast<ui::Button&>(sender));
    }));
    rootView()->addSubview(button);
    return button;
}

// ---- Requests and answers ---------------------------------------------------------

void LMQBoxRNViewController::sendName(const std::string& name)
{
    // Without a box nothing is sent and the state does not change.
    if (!m_boxModel)
        return;
    // The overlay shows until the state is set to done or to the state derived from the error.
    m_downState->startWithOverlay(m_progressHUD);
    const Json body = { { "id", m_boxModel->id() }, { "name", name } };
    requester().send<LMQBoxNameModel>(LMQTypeRenameBox, body,
        [this](std::shared_ptr<LMQBoxNameModel> named) { renameAnswer(*named); },
        [this](const core::Error& error) {
            // An empty or unreadable reply is only logged, while any other failure shows the
            // server's message or "数据异常".
            if (isEmptyOrUnreadable(replyFailureOf(error)))
                SK_LOG_ERROR("error  reqBoxInfo =%s,%d=%s", __FILE__, __LINE__, errorLogText(error).c_str());
            else
                LMQScreenKit::showMessage(error.messageOr("数据异常"));
            m_downState->set(reqStateAfter(error));
        });
}

void LMQBoxRNViewController::renameAnswer(const LMQBoxNameModel& named)
{
    // A name for a box that is no longer listed counts as failed and leaves the screen open.
    if (!LMQBoxRequests::nameListedBox(named)) {
        LMQScreenKit::showMessage("重命名失败");
        m_downState->set(LMQReqStateDone);
        return;
    }
    m_downState->set(LMQReqStateDone);
    // The delegate hears of it once this screen has gone.
    auto self = weakSelf(this).lock();
    // The strong reference keeps the screen alive until the dismissal ends, so the delegate can
    // still read its boxModel().
    dismissViewController(true, [self] {
        if (auto receiver = self->m_boxRNDelegate.lock())
            receiver->selectBoxName(*self);
    });
}

void LMQBoxRNViewController::hudWasHidden(ui::ProgressOverlay& overlay)
{
    (void)overlay;
}

// ---- The user's actions -------------------------------------------------------------

void LMQBoxRNViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    goBack();
}

void LMQBoxRNViewController::BtnAction(ui::Button& sender)
{
    // Tags 0 to 2 send their room name at once, and any other tag opens the popup.
    const long tag = sender.tag();
    if (tag >= 0 && tag < kOtherTag) {
        sendName(roomNames()[static_cast<std::size_t>(tag)]);
        return;
    }
    const double s = designScale();
    // The popup view holds the screen weakly and reports back through finishAction or
    // cancelAction.
    auto popupView = LMQModifyBoxView::create({ 0, 0, 220 * s, 120 * s }, weakSelf(this));
    m_popup = ui::ModalPopup::create(popupView, ui::ModalPopupBackground::Dimmed);
    // However the popup is dismissed, it is dropped afterwards, so popup() is null whenever
    // nothing shows.
    m_popup->didFinishDismissing
        = core::weakCall(weakSelf(this), [](LMQBoxRNViewController& self) { self.m_popup.reset(); });
    m_popup->show(true);
}

void LMQBoxRNViewController::finishAction(LMQModifyBoxView& view, const std::string& Text)
{
    (void)view;
    // The typed text is sent as given, with no check here for an empty name.
    closePopup();
    sendName(Text);
}

void LMQBoxRNViewController::cancelAction()
{
    closePopup();
}

void LMQBoxRNViewController::closePopup()
{
    // The local copy keeps the popup alive if dismissing calls didFinishDismissing, which resets
    // m_popup. The reset afterwards covers a dismissal that does not call back.
    if (auto popup = m_popup)
        popup->dismiss(true);
    m_popup.reset();
}
