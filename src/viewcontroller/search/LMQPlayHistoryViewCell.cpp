/*
 * Builds one play-history row and fills it from a history item: a divider line, an icon, the
 * title, the episode and the play time as text. didCreate makes the views once at their design
 * positions. playHistory sets their texts for each item, hiding the episode label and moving the
 * time label into its place when there is no episode.
 */
#include "viewcontroller/search/LMQPlayHistoryViewCell.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "model/LMQPlayHistoryItemModel.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cstdio>

namespace {

// Formats up to three counts into a 64-byte buffer. A format uses only the values it names, and
// snprintf cuts off longer text.
std::string playTimeFormatted(const char* format, long long a, long long b = 0, long long c = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

} // namespace

std::shared_ptr<LMQPlayHistoryViewCell> LMQPlayHistoryViewCell::create()
{
    return adopt(new LMQPlayHistoryViewCell());
}

LMQPlayHistoryViewCell::LMQPlayHistoryViewCell()
    : ui::TableViewCell(kReuseIdentifier)
{
}

void LMQPlayHistoryViewCell::didCreate()
{
    ui::TableViewCell::didCreate();
    const double s = designScale();
    const LabelStyle textStyle { .fontSize = 13 * s, .color = secondaryTextColor() };
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    auto line = ui::ImageView::create(ui::Image::named("live/image_ondemand_line1"));
    line->setFrame({ 27 * s, 0, 1 * s, 40 * s });
    contentView()->addSubview(line);
    m_iconView = ui::ImageView::create({ 15 * s, 7.5 * s, 24 * s, 25 * s });
    contentView()->addSubview(m_iconView);
    m_titleLabel = makeLabel({ 44 * s, 7.5 * s, 120 * s, 25 * s }, {}, textStyle);
    contentView()->addSubview(m_titleLabel);
    m_jiLabel = makeLabel({ 169 * s, 7.5 * s, 65 * s, 25 * s }, {}, textStyle);
    contentView()->addSubview(m_jiLabel);
    m_timeLabel = makeLabel({ 239 * s, 7.5 * s, 80 * s, 25 * s }, {}, textStyle);
    contentView()->addSubview(m_timeLabel);
}

void LMQPlayHistoryViewCell::playHistory(const std::shared_ptr<LMQPlayHistoryItemModel>& item)
{
    const double s = designScale();
    m_playHistoryModel = item;
    m_titleLabel->setText(item ? item->title() : std::string());
    const std::string episode = item ? item->playEpisode() : std::string();
    // Reused cells keep the last item's layout, so each branch sets the hidden state and frames
    // that the other branch changes.
    if (!episode.empty()) {
        m_jiLabel->setHidden(false);
        m_jiLabel->setText(episode);
        m_jiLabel->setFrame({ 169 * s, 7.5 * s, 65 * s, 25 * s });
        m_timeLabel->setFrame({ 239 * s, 7.5 * s, 80 * s, 25 * s });
    } else {
        m_jiLabel->setHidden(true);
        m_timeLabel->setFrame({ 169 * s, 7.5 * s, 65 * s, 25 * s });
    }
    // A null item counts as 0 seconds and shows empty text.
    m_timeLabel->setText(playTimeText(item ? item->playTime() : 0));
}

std::string LMQPlayHistoryViewCell::playTimeText(std::int64_t seconds)
{
    const long long t = seconds;
    // Zero or negative time gives empty text. Otherwise: 45 gives 45秒, 120 gives 2分钟, and 90 gives
    // 1分30秒. Any time from 3600 to 3659 gives 1小时, so the seconds are dropped. 3720 gives 1小时2分钟,
    // and 3725 gives 1时2分5秒.
    if (t <= 0)
        return {};
    if (t < 60)
        return playTimeFormatted("%lld秒", t);
    if (t < 3600)
        return t % 60 == 0 ? playTimeFormatted("%lld分钟", t / 60) : playTimeFormatted("%lld分%lld秒", t / 60, t % 60);
    if (t % 3600 < 60)
        return playTimeFormatted("%lld小时", t / 3600);
    if (t % 60 == 0)
        return playTimeFormatted("%lld小时%lld分钟", t / 3600, (t % 3600) / 60);
    return playTimeFormatted("%lld时%lld分%lld秒", t / 3600, (t % 3600) / 60, t % 60);
}
