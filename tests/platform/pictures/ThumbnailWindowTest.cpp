#include "platform/pictures/ThumbnailWindow.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "support/CoreFixture.h"
#include "support/HeldQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using pictures::ThumbnailMaker;
using pictures::ThumbnailWindow;

struct Tile : ui::CollectionViewCell {
    static std::shared_ptr<Tile> create() { return adopt(new Tile); }
    Tile()
    {
        picture = ui::ImageView::create(ui::Rect { 0, 0, 50, 50 });
        contentView()->addSubview(picture);
    }
    std::shared_ptr<ui::ImageView> picture;
};

// A grid of 50-point tiles, two a line, two lines on screen, whose tiles show
// their items through a ThumbnailWindow.
class Grid : public ui::CollectionViewDataSource {
public:
    long numberOfItems(ui::CollectionView&, long) override { return count; }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& list, const ui::IndexPath& path) override
    {
        auto tile = std::dynamic_pointer_cast<Tile>(list.dequeueReusableCell("tile", path));
        if (tile)
            thumbnails->show(tile->picture, path.row, placeholder);
        return tile;
    }
    // The picture the tile of item `index` shows; none when it is off screen.
    std::shared_ptr<ui::Image> shownFor(long index) const
    {
        auto tile = std::dynamic_pointer_cast<Tile>(view->cellForItem({ 0, index }));
        return tile ? tile->picture->image() : nullptr;
    }

    long count { 100 };
    std::shared_ptr<ui::Image> placeholder { ui::Image::filled(2, 2, ui::Color::gray()) };
    std::shared_ptr<ui::CollectionView> view;
    std::shared_ptr<ThumbnailWindow> thumbnails;
};

class ThumbnailWindowTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = ui::Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        grids.clear();
        window.reset();
        CoreFixture::TearDown();
    }

    static ui::Color colourOf(long index) { return ui::Color::rgb(static_cast<int>(index), 100, 200); }
    // Items 3, 13, 23... no longer decode; items from 50 on show a picture
    // that comes another way.
    std::vector<std::optional<ThumbnailWindow::Source>> sourcesAt(const std::vector<long>& indexes)
    {
        std::vector<std::optional<ThumbnailWindow::Source>> sources;
        for (long index : indexes) {
            if (index >= 50) {
                sources.emplace_back();
                continue;
            }
            sources.push_back(ThumbnailWindow::Source { "item" + std::to_string(index), [this, index]() -> std::shared_ptr<ui::Image> {
                ++made;
                if (core::MainLoop::main().isMainThread())
                    madeOnMain = true;
                if (index % 10 == 3)
                    return nullptr;
                return ui::Image::filled(4, 4, colourOf(index));
            } });
        }
        return sources;
    }

    Grid& makeGrid(const std::shared_ptr<ThumbnailMaker>& maker)
    {
        auto grid = std::make_shared<Grid>();
        auto layout = ui::CollectionViewFlowLayout::create();
        layout->setItemSize({ 50, 50 });
        layout->setMinimumLineSpacing(0);
        layout->setMinimumInteritemSpacing(0);
        grid->view = ui::CollectionView::create({ 0, 0, 100, 100 }, layout);
        grid->view->registerCellClass<Tile>("tile");
        grid->thumbnails = ThumbnailWindow::create(grid->view, [this](const std::vector<long>& indexes) { return sourcesAt(indexes); }, maker);
        grid->view->setDataSource(grid);
        window->addSubview(grid->view);
        grid->view->reloadData();
        window->layoutIfNeeded();
        grids.push_back(grid);
        return *grid;
    }
    bool waitIdle(const ThumbnailMaker& maker)
    {
        return core::MainLoop::main().runUntil([&] { return maker.isIdle() && !core::MainLoop::main().hasPending(); });
    }
    static bool shows(const std::shared_ptr<ui::Image>& picture, long index)
    {
        return picture && picture->pixelWidth() == 4 && picture->pixelAt(1, 1) == colourOf(index);
    }

    std::shared_ptr<ui::Window> window;
    std::vector<std::shared_ptr<Grid>> grids;
    std::atomic<int> made { 0 };
    std::atomic<bool> madeOnMain { false };
};

TEST_F(ThumbnailWindowTest, TilesShowTheirPlaceholderThenTheirThumbnailMadeOffTheMainLoopAndKept)
{
    auto maker = ThumbnailMaker::create();
    Grid& grid = makeGrid(maker);
    for (long index = 0; index < 4; ++index)
        EXPECT_EQ(grid.shownFor(index), grid.placeholder) << index;

    ASSERT_TRUE(waitIdle(*maker));
    // The four tiles on screen and three lines below them.
    EXPECT_EQ(made.load(), 4 + 3 * 2);
    EXPECT_FALSE(madeOnMain);
    for (long index : { 0, 1, 2 })
        EXPECT_TRUE(shows(grid.shownFor(index), index)) << index;
    // Nothing made: the placeholder stays.
    EXPECT_EQ(grid.shownFor(3), grid.placeholder);

    // Kept: another view has it at once, made only once; one that does not
    // decode is not tried again.
    auto other = ui::ImageView::create(ui::Rect { 0, 0, 50, 50 });
    EXPECT_TRUE(grid.thumbnails->show(other, 1, grid.placeholder));
    EXPECT_EQ(other->image(), grid.shownFor(1));
    EXPECT_TRUE(grid.thumbnails->show(other, 3, grid.placeholder));
    EXPECT_EQ(other->image(), grid.placeholder);
    ASSERT_TRUE(waitIdle(*maker));
    EXPECT_EQ(made.load(), 10);

    // An item whose picture comes another way: the view is left alone.
    const auto elsewhere = ui::Image::filled(3, 3, ui::Color::red());
    other->setImage(elsewhere);
    EXPECT_FALSE(grid.thumbnails->show(other, 60, grid.placeholder));
    EXPECT_EQ(other->image(), elsewhere);
}

// Two lists over one maker (the album and the upload list over it) wanting
// the same photos: each photo is made once and both lists show it, whether
// it was still waiting, on the worker, or made just before the second list
// asked.
TEST_F(ThumbnailWindowTest, TwoListsOverOneMakerBothShowAThumbnailMadeOnce)
{
    test::HeldQueue worker("thumbnails");
    auto maker = ThumbnailMaker::create(ThumbnailMaker::kDefaultBudgetBytes, worker.queue());
    worker.hold();
    Grid& first = makeGrid(maker);
    core::MainLoop::main().runPending();
    ASSERT_EQ(maker->runningCount(), 2u); // items 0 and 1
    // Items 0 and 1 made, their thumbnails not yet handed to the main loop's
    // maker when the second list shows them.
    worker.release();
    worker.queue()->sync([] {});
    Grid& second = makeGrid(maker);
    EXPECT_EQ(second.shownFor(0), second.placeholder);

    ASSERT_TRUE(waitIdle(*maker));
    EXPECT_EQ(made.load(), 10);
    for (long index : { 0, 1, 2 }) {
        EXPECT_TRUE(shows(first.shownFor(index), index)) << index;
        EXPECT_TRUE(shows(second.shownFor(index), index)) << index;
    }
}

} // namespace
