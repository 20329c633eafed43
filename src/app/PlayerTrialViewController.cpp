/*
 * Lets a scripted run open the player straight from typed text, acting as a play-data screen of
 * its own. viewDidLoad() adds a text field and a status label, and finishing the field calls
 * openFor(). openFor() either builds a live channel model locally or asks the server for the
 * programme. In both cases it stores the model on this controller and presents the player with
 * this controller as its play data.
 */
#include "app/PlayerTrialViewController.h"

#include "manager/LMQAppState.h"
#include "manager/LMQHttpAdepter.h"
#include "model/LMQShowDetailModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "view/TouchView.h"
#include "viewcontroller/player/MobilePlayKitViewController.h"

#include <nlohmann/json.hpp>

std::shared_ptr<PlayerTrialViewController> PlayerTrialViewController::create()
{
    return adopt(new PlayerTrialViewController());
}

void PlayerTrialViewController::viewDidLoad()
{
    LMQPlayDataViewController::viewDidLoad();
    const double width = rootView()->bounds().width();
    m_field = ui::TextField::create({ 20, 40, width - 40, 36 });
    m_field->setPlaceholder(kPlaceholder);
    m_field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    auto weak = weakSelf(this);
    // The handler holds the controller weakly, so the field it owns does not keep it alive.
    m_field->addTarget(ui::ControlEvent::EditingDidEndOnExit, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->openFor(self->m_field->text());
    });
    rootView()->addSubview(m_field);
    m_status = ui::Label::create({ 20, 90, width - 40, 20 });
    m_status->setFont(ui::Font::systemFont(14));
    rootView()->addSubview(m_status);
}

bool PlayerTrialViewController::openFor(const std::string& text)
{
    const auto slash = text.find('/');
    // "vod", "/12" and "vod/" are refused, because the slash needs text on both sides.
    if (slash == std::string::npos || slash == 0 || slash + 1 >= text.size())
        return false;
    const std::string source = text.substr(0, slash);
    std::string id = text.substr(slash + 1);
    // The selection is reset before either kind of opening.
    selectEpisode(0, 5);
    setSelectSourceIndex(0);
    setSeriesV(0);

    if (source == "live") {
        std::string title = id;
        // "live/12/News" plays channel 12 titled News; "live/12" uses 12 as the title too.
        if (const auto second = id.find('/'); second != std::string::npos) {
            title = id.substr(second + 1);
            id = id.substr(0, second);
        }
        auto channel = LMQShowDetailModel::create();
        channel->setSource("live");
        channel->setId(id);
        channel->setTitle(title);
        setVodDetailModel(channel);
        // A live channel needs no request, so the player opens at once.
        presentPlayer(1, true);
        return true;
    }

    m_status->setText("加载 " + text);
    auto weak = weakSelf(this);
    Json body = { { "source", source }, { "id", id } };
    // The body carries the source and id, wrapped by the application state; both callbacks return
    // quietly if the controller is gone.
    LMQHttpAdepter::create()->requesetData(LMQTypeGetVODDetail, LMQAppState::sharedInstance()->envelopeText(body),
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const Json& reply) {
            auto self = weak.lock();
            if (!self)
                return;
            auto programme = LMQShowDetailModel::fromJSON(reply);
            if (!programme) {
                self->m_status->setText("节目无法读取");
                return;
            }
            // A programme of the operator's own lists its episodes once for
            // all its qualities.
            for (const auto& rate : programme->rates()) {
                // Only qualities without their own episodes take the programme's list; qualities
                // that have one keep it.
                if (rate->series().isEmpty() && !programme->series().isEmpty())
                    rate->setSeries(programme->series());
            }
            self->setVodDetailModel(programme);
            self->setSeriesV(programme->series().isEmpty() ? 0 : 2);
            self->m_status->setText({});
            self->presentPlayer(0, false);
        },
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            if (auto self = weak.lock())
                self->m_status->setText(error.msg.value_or("节目加载失败"));
        });
    // True means the request was sent, not that the programme loaded; failures show only in the
    // status label.
    return true;
}

void PlayerTrialViewController::presentPlayer(long episode, bool live)
{
    auto player = MobilePlayKitViewController::create(episode, 1);
    // The player reads its data from this controller, passed by its owning pointer.
    player->setPlayDataVC(std::static_pointer_cast<LMQPlayDataViewController>(sharedController()));
    player->setIsLivePlay(live);
    presentViewController(player, true);
}
