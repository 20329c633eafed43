/*
 * Builds the page a search hit opens. liveChannelPage turns every hit of a reply into a live
 * channel item and hands those channels, a live model with the reply's date, and the tapped index
 * to the live detail page. programmePage fills a show detail model from one hit and opens it in
 * the detail page for the hit's source.
 */
#include "viewcontroller/search/LMQSearchHitPage.h"

#include "model/LMQLiveItemModel.h"
#include "model/LMQLiveModel.h"
#include "model/LMQSearchModel.h"
#include "model/LMQShowDetailModel.h"
#include "viewcontroller/detail/LMQDetailViewController.h"
#include "viewcontroller/live/LMQLiveDetailViewController.h"

#include <vector>

std::shared_ptr<ui::ViewController> LMQSearchHitPage::liveChannelPage(const LMQSearchModel& model, std::size_t index)
{
    // Every hit in its place, so that the index names the hit tapped.
    std::vector<std::shared_ptr<LMQLiveItemModel>> channels;
    for (const auto& hit : model.list()) {
        auto channel = LMQLiveItemModel::create();
        channel->setId(hit->id());
        channel->setTitle(hit->title());
        channel->setImage(hit->image());
        channel->setType(hit->type());
        channel->setMode(hit->mode());
        channel->setCurrent(hit->current());
        channels.push_back(channel);
    }
    // The same channel objects go into the live model's list and into the vector passed beside it.
    auto liveModel = LMQLiveModel::create();
    liveModel->setDate(model.date());
    for (const auto& channel : channels)
        liveModel->list().append(channel);

    return LMQLiveDetailViewController::create(liveModel, channels, static_cast<long>(index));
}

std::shared_ptr<ui::ViewController> LMQSearchHitPage::programmePage(const LMQSearchItemModel& item, bool withTags)
{
    auto wanted = LMQShowDetailModel::create();
    wanted->setId(item.id());
    wanted->setTitle(item.title());
    wanted->setImage(item.image());
    // Without `withTags` the detail model gets no tags at all.
    if (withTags)
        wanted->setTags(item.tags());
    return LMQDetailViewController::create(item.source(), std::move(wanted));
}
