#pragma once

#include "platform/ui/RefreshControl.h"

#include <functional>
#include <memory>

namespace ui {
class ScrollView;
}

// The application's pull-to-refresh strip above a list and load-more strip
// under it: the platform's RefreshControl with this application's words.
// Each answers the strip the scroll view has already, if any.
std::shared_ptr<ui::RefreshControl> attachRefreshHeader(const std::shared_ptr<ui::ScrollView>& scrollView,
                                                        std::function<void()> action);
std::shared_ptr<ui::RefreshControl> attachLoadMoreFooter(const std::shared_ptr<ui::ScrollView>& scrollView,
                                                         std::function<void()> action);
