#include "viewcontroller/detail/LMQDetailViewController.h"

#include "manager/LMQAppState.h"
#include "manager/LMQHttpAdepter.h"
#include "model/LMQShowDetailModel.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"

#include <nlohmann/json.hpp>

std::shared_ptr<LMQDetailViewController> LMQDetailViewController::create()
{
    return adopt(new LMQDetailViewController());
}

LMQDetailViewController::LMQDetailViewController()
    : m_reqDetailModel(LMQShowDetailModel::create())
    , m_reqState(LMQReqStateMonitor::create())
{
    setSelectCellRow(0);
    setSelectCellI(0);
    setSeriesV(0);
}

LMQDetailViewController::~LMQDetailViewController()
{
    m_reqState->close();
}

long LMQDetailViewController::reqState() const
{
    return m_reqState->value();
}

void LMQDetailViewController::viewDidLoad()
{
    LMQPlayDataViewController::viewDidLoad();
    setBGColor(ui::Color::rgb(245, 245, 245));
    rootView()->setBackgroundColor(ui::Color::white());
    const double w = rootView()->bounds().size.width;
    m_titleBar = LMQTitleBar::addTo(*this, "详情");

    m_nameLabel = ui::Label::create({ 15, 60, w - 30, 30 });
    m_nameLabel->setFont(ui::Font::boldSystemFont(18));
    m_nameLabel->setTextColor(ui::Color::rgb(54, 54, 54));
    rootView()->addSubview(m_nameLabel);
    m_detailLabel = ui::Label::create({ 15, 100, w - 30, 0 });
    m_detailLabel->setFont(ui::Font::systemFont(14));
    m_detailLabel->setTextColor(ui::Color::rgb(131, 131, 131));
    m_detailLabel->setNumberOfLines(0);
    m_detailLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
    rootView()->addSubview(m_detailLabel);
    showProgramme(*m_reqDetailModel);

    m_progressHUD = addProgressHUD();
    reqDetailData();
}

void LMQDetailViewController::reqDetailData()
{
    m_reqState->set(LMQReqStateRunning);
    m_reqState->showOverlayUntilEnded(*m_progressHUD);
    const auto weak = weakSelf(this);
    const Json body = { { "source", m_source }, { "id", m_reqDetailModel->id() } };
    LMQHttpAdepter::create()->requesetData(LMQTypeGetVODDetail, LMQAppState::sharedInstance()->envelopeText(body),
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const Json& reply) {
            if (auto self = weak.lock())
                self->detailReply(reply);
        },
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            auto self = weak.lock();
            if (!self)
                return;
            SK_LOG_WARN("programme detail failed: %s", error.description.c_str());
            self->m_reqState->set(LMQReqStateFailed);
        });
}

void LMQDetailViewController::detailReply(const Json& body)
{
    auto model = LMQShowDetailModel::fromJSON(body);
    if (!model) {
        SK_LOG_WARN("programme detail reply could not be read");
        m_reqState->set(LMQReqStateBadReply);
        return;
    }
    setVodDetailModel(model);
    setSeriesV(0);
    showProgramme(*model);
    m_reqState->set(LMQReqStateDone);
}

void LMQDetailViewController::showProgramme(const LMQShowDetailModel& model)
{
    m_nameLabel->setText(model.title());
    m_detailLabel->setText(model.detail());
    const double width = m_detailLabel->frame().size.width;
    m_detailLabel->setFrame({ m_detailLabel->frame().origin, { width, m_detailLabel->sizeThatFits({ width, 0 }).height } });
}

void LMQDetailViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    if (auto navigation = navigationController(); navigation && navigation->viewControllers().size() > 1) {
        navigation->popViewController(true);
        return;
    }
    dismissViewController(true);
}
