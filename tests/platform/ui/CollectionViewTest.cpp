/*
 * Tests CollectionView with a flow layout, using Tile cells that count how often they are made and
 * reused, and an Items object that serves as both data source and delegate. Items supplies section
 * counts, optional per-item sizes and a reuse identifier, and it logs selection events.
 * makeCollection registers Tile, wires up Items, adds the view to the fixture's window and reloads
 * it. Tests then check item frames, content size, cell reuse, touch selection and reloads.
 */
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Label.h"

#include "ListFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ui;

struct Tile : CollectionViewCell {
    static std::shared_ptr<Tile> create() { return adopt(new Tile); }
    Tile()
    {
        label = Label::create({ 0, 0, 50, 20 });
        contentView()->addSubview(label);
        // Counts every Tile built in the shared made, which a test resets to put a bound on how
        // many cells exist.
        ++made;
    }
    void prepareForReuse() override
    {
        CollectionViewCell::prepareForReuse();
        // Counts this cell's reuses after the base class has reset it.
        ++reused;
    }
    std::shared_ptr<Label> label;
    static inline int made = 0;
    int reused { 0 };
};

class Items : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    long numberOfSections(CollectionView&) override { return static_cast<long>(counts.size()); }
    long numberOfItems(CollectionView&, long section) override { return counts[static_cast<std::size_t>(section)]; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& path) override
    {
        // A null result, as when no Tile class is registered for the identifier, is returned as it
        // is and places nothing.
        auto cell = std::dynamic_pointer_cast<Tile>(view.dequeueReusableCell(identifier, path));
        if (cell)
            cell->label->setText("item " + path.toString());
        return cell;
    }
    // Items with no entry return nullopt and get the layout's item size.
    std::optional<Size> sizeForItem(CollectionView&, const IndexPath& path) override
    {
        if (auto it = sizes.find(path); it != sizes.end())
            return it->second;
        return std::nullopt;
    }
    void didSelectItem(CollectionView&, const IndexPath& path) override
    {
        selected.push_back(path);
        events.push_back("select " + path.toString());
    }
    void didDeselectItem(CollectionView&, const IndexPath& path) override { events.push_back("deselect " + path.toString()); }

    std::vector<long> counts { 30 };
    std::map<IndexPath, Size> sizes;
    std::vector<IndexPath> selected;
    std::vector<std::string> events;
    std::string identifier { "tile" };
};

class CollectionViewTest : public test::ListFixture {
protected:
    std::shared_ptr<CollectionView> makeCollection(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    {
        auto view = CollectionView::create(frame, std::move(layout));
        view->registerCellClass<Tile>("tile");
        view->setDataSource(items);
        view->setDelegate(items);
        window->addSubview(view);
        view->reloadData();
        advance(0);
        return view;
    }

    std::shared_ptr<Items> items = std::make_shared<Items>();
};

TEST_F(CollectionViewTest, ScaledTilesMakeThreeARowAtAnyWidth)
{
    for (double width : { 320.0, 375.0, 414.0 }) {
        SCOPED_TRACE(width);
        // Everything scales by width/320; at 320, 8 + 3*96 + 2*8 + 8 = 320, so three items fill a
        // row exactly at every width.
        const double s = width / 320;
        auto layout = CollectionViewFlowLayout::create();
        layout->setItemSize({ 96 * s, 96 * s });
        layout->setMinimumLineSpacing(8 * s);
        layout->setMinimumInteritemSpacing(8 * s);
        layout->setSectionInset({ 8 * s, 8 * s, 8 * s, 8 * s });
        items->counts = { 7 };
        auto view = makeCollection({ 0, 0, width, 500 }, layout);
        // Item 2 starts at 8 + 2*(96+8) = 216; item 3 opens the second row at x 8 and y 8 + 96 + 8
        // = 112.
        EXPECT_NEAR(view->rectForItem({ 0, 2 }).x(), 216 * s, 1e-9);
        EXPECT_NEAR(view->rectForItem({ 0, 3 }).x(), 8 * s, 1e-9);
        EXPECT_NEAR(view->rectForItem({ 0, 3 }).y(), (8 + 96 + 8) * s, 1e-9);
        EXPECT_NEAR(view->rectForItem({ 0, 6 }).y(), (8 + 2 * (96 + 8)) * s, 1e-9);
        // 7 items make rows of 3, 3 and 1: 8 + 3*96 + 2*8 + 8 = 320 tall at width 320.
        EXPECT_NEAR(view->contentSize().height, (8 + 3 * 96 + 2 * 8 + 8) * s, 1e-9);
        view->removeFromSuperview();
    }
}

TEST_F(CollectionViewTest, FullLinesSpreadTheirItemsAndSectionsFollowEachOther)
{
    auto layout = CollectionViewFlowLayout::create();
    layout->setItemSize({ 90, 40 });
    layout->setSectionInset({ 5, 0, 5, 0 });
    items->counts = { 5, 1 };
    items->sizes[{ 0, 1 }] = { 90, 60 }; // taller: its line grows, the others centre in it
    auto view = makeCollection({ 0, 0, 300, 500 }, layout);

    // 90 + 10 + 90 + 10 + 90 fits 300: three a line, spread to 15 apart.
    EXPECT_EQ(view->rectForItem({ 0, 0 }), Rect(0, 15, 90, 40));
    // Item 1 is 60 tall, so the line is 60 high from y 5 and the 40-tall items centre at 5 + 10 =
    // 15; the 30 spare points split over two gaps of 15 give x 0, 105 and 210.
    EXPECT_EQ(view->rectForItem({ 0, 1 }), Rect(105, 5, 90, 60));
    EXPECT_EQ(view->rectForItem({ 0, 2 }), Rect(210, 15, 90, 40));
    // The last line keeps the minimum spacing.
    EXPECT_EQ(view->rectForItem({ 0, 3 }), Rect(0, 75, 90, 40));
    EXPECT_EQ(view->rectForItem({ 0, 4 }), Rect(100, 75, 90, 40));
    // Section 1 starts after the second line (75 + 40), section 0's bottom inset of 5 and its own
    // top inset of 5.
    EXPECT_EQ(view->rectForItem({ 1, 0 }), Rect(0, 75 + 40 + 5 + 5, 90, 40));
    // The content height adds section 1's single line and its bottom inset: 125 + 40 + 5 = 170.
    EXPECT_EQ(view->contentSize(), Size(300, 75 + 40 + 5 + 5 + 40 + 5));
    // An item past the section's count gets an empty rect.
    EXPECT_EQ(view->rectForItem({ 1, 1 }), Rect());
    // 150,30 falls in item 1, which spans x 105 to 195 and y 5 to 65.
    EXPECT_EQ(view->indexPathForItemAtPoint({ 150, 30 }), IndexPath(0, 1));
}

TEST_F(CollectionViewTest, CellsOnlyForItemsOnScreenAndReusedAfterwards)
{
    Tile::made = 0;
    auto layout = CollectionViewFlowLayout::create();
    layout->setItemSize({ 100, 100 });
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    items->counts = { 300 };
    auto view = makeCollection({ 0, 0, 300, 300 }, layout);
    // With zero spacing, 100-square items form a 3 by 3 grid that fills the 300-square view: nine
    // cells, items 0 to 8.
    EXPECT_EQ(view->visibleCells().size(), 9u);
    EXPECT_TRUE(view->cellForItem({ 0, 8 }));
    EXPECT_FALSE(view->cellForItem({ 0, 9 }));

    // At offset 1000, rows 10 to 12 are on screen, item 30 being the first of row 10; cells from
    // the top rows are reused for them.
    view->setContentOffset({ 0, 1000 });
    EXPECT_FALSE(view->cellForItem({ 0, 0 }));
    auto cell = std::dynamic_pointer_cast<Tile>(view->cellForItem({ 0, 30 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->label->text(), "item 0.30");
    EXPECT_EQ(view->indexPathForCell(*cell), IndexPath(0, 30));
    EXPECT_GT(cell->reused, 0);
    // At most 12 Tiles are ever built, even for 300 items.
    EXPECT_LE(Tile::made, 12);
}

TEST_F(CollectionViewTest, ATapSelectsAnItem)
{
    auto layout = CollectionViewFlowLayout::create();
    layout->setItemSize({ 100, 100 });
    auto view = makeCollection({ 0, 0, 320, 500 }, layout);
    tapAt({ 50, 50 });
    // 160,160 hits the second line's middle item, index 4.
    tapAt({ 160, 160 });
    EXPECT_EQ(items->selected, (std::vector<IndexPath> { { 0, 0 }, { 0, 4 } }));
    // The delegate hears of the item that lost the selection too.
    EXPECT_EQ(items->events, (std::vector<std::string> { "select 0.0", "deselect 0.0", "select 0.4" }));
    EXPECT_EQ(view->indexPathForSelectedItem(), IndexPath(0, 4));
    EXPECT_TRUE(view->cellForItem({ 0, 4 })->isSelected());
    EXPECT_FALSE(view->cellForItem({ 0, 0 })->isSelected());
}

TEST_F(CollectionViewTest, AnItemThatWentAwayUnderTheFingerIsNotSelected)
{
    auto layout = CollectionViewFlowLayout::create();
    layout->setItemSize({ 100, 100 });
    auto view = makeCollection({ 0, 0, 320, 500 }, layout);
    down({ 160, 160 });
    // Holding for 0.3 seconds highlights the cell under the finger.
    advance(0.3);
    EXPECT_TRUE(view->cellForItem({ 0, 4 })->isHighlighted());
    // The data shrinks while the finger rests on item 4.
    items->counts = { 3 };
    // Setting the data source again takes in the shrunk counts, so item 4 no longer exists when
    // the finger lifts.
    view->setDataSource(items);
    up({ 160, 160 });
    EXPECT_TRUE(items->events.empty());
    // Neither select nor deselect is sent, and nothing ends up selected.
    EXPECT_FALSE(view->indexPathForSelectedItem());
}

TEST_F(CollectionViewTest, ReloadFollowsTheDataAndUnknownClassesPlaceNothing)
{
    auto layout = CollectionViewFlowLayout::create();
    auto view = makeCollection({ 0, 0, 320, 500 }, layout);
    // 30 is Items' default count for its one section.
    EXPECT_EQ(view->numberOfItems(0), 30);
    items->counts = { 2 };
    view->reloadData();
    EXPECT_EQ(view->visibleCells().size(), 2u);

    test::LogCapture logs;
    // No class is registered for this identifier, so dequeue yields no Tile, no cell is placed and
    // the reload logs the missing identifier.
    items->identifier = "nobody";
    items->counts = { 3 };
    view->reloadData();
    EXPECT_TRUE(view->visibleCells().empty());
    EXPECT_TRUE(logs.contains("no cell class registered for \"nobody\""));
}

} // namespace
