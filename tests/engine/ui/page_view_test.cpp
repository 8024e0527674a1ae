/*
 * Drives a horizontally paged view by swipes, wheel notches and direct calls, and checks the page
 * index, the position of the inner container and the turn callback. Page i is in view when the
 * container stands at x = -400 * i. The index changes as soon as a turn is decided, the container
 * slides there over 18 frames, and the callback reports the turn on arrival. Tests therefore read
 * the index first, let the frames pass, and then compare position and log.
 */
#include "engine/ui/page_view.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "ui_test_support.hpp"

namespace engine {
namespace {

using test::UiLog;

// 0.3 s at 60 frames per second.
constexpr int kTurnFrames = 18;

// Builds the view the tests share and writes its turns into the log of the fixture.
class PageViewTest : public test::UiFixture {
protected:
    // A 400 x 300 page view at (100, 100)..(500, 400) with `count` pages of `pageSize`.
    PageView* addPages(int count, Size pageSize = {400, 300})
    {
        RefPtr<PageView> view = PageView::create({400, 300});
        view->setPosition(100, 100);
        for (int i = 0; i < count; ++i) {
            RefPtr<Panel> page = Panel::create(pageSize);
            // The names let a test tell which page sits at an index after an insertion.
            page->setName("page" + std::to_string(i));
            view->addPage(page);
        }
        // The index is read when the callback runs, so the log shows the page the view has settled
        // on.
        view->setPageTurnCallback([this](PageView* sender, PageView::PageEvent) {
            m_log.push_back("turned to " + std::to_string(sender->getCurrentPageIndex()));
        });
        return add(view);
    }
};

TEST_F(PageViewTest, PagesSitCentredInSlotsOneWindowWide)
{
    // Pages smaller than the 400 x 300 window leave a margin of (400 - 300) / 2 = 50 at the sides
    // and (300 - 200) / 2 = 50 above and below.
    PageView* view = addPages(3, {300, 200});
    EXPECT_EQ(view->getPageCount(), 3u);
    EXPECT_EQ(view->getInnerContainerSize(), Size(1200, 300));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view->getPage(i)->getPosition(), Vec2(50 + 400.0f * float(i), 50)) << i;
    }
    // Inserting shifts the later pages one slot on.
    RefPtr<Panel> first = Panel::create({400, 300});
    view->insertPage(first, 0);
    // The new page takes slot 0, and "page0" moves from x = 50 to 450.
    EXPECT_EQ(view->getPage(0), first.get());
    EXPECT_EQ(view->getPage(1)->getName(), "page0");
    EXPECT_EQ(view->getPage(1)->getPosition(), Vec2(450, 50));
}

TEST_F(PageViewTest, ASwipeTurnsOnePageWhenItReachesTheThreshold)
{
    // Half the width is 200 points, so a move of 250 turns the page and 150 falls back. With a
    // custom threshold of 50, a move of 40 is too short and one of exactly 50 is enough. At the
    // first and last page there is nowhere to go, and the content slides back.
    const struct {
        const char* what;
        int startPage;
        float fingerMove;       // along x
        float customThreshold;  // 0 = half the width
        int page;
    } cases[] = {
        {"long swipe left", 0, -250, 0, 1},
        {"short swipe left", 0, -150, 0, 0},
        {"swipe right on the first page", 0, 250, 0, 0},
        {"swipe left on the last page", 2, -250, 0, 2},
        {"swipe right", 1, 250, 0, 0},
        {"a swipe of three widths still turns one page", 0, -1200, 0, 1},
        {"custom threshold reached", 0, -60, 50, 1},
        {"custom threshold missed", 1, 40, 50, 1},
        {"custom threshold, right", 1, 50, 50, 0},
    };
    for (const auto& c : cases) {
        // The log has to start empty, because the check right after the drag would otherwise see
        // the turn of the previous case.
        restart();
        PageView* view = addPages(3);
        if (c.customThreshold > 0) {
            view->setUsingCustomScrollThreshold(true);
            view->setCustomScrollThreshold(c.customThreshold);
        }
        // A jump, which reports nothing, so the start page leaves no trace in the log.
        view->setCurrentPageIndex(c.startPage);
        frame();
        drag({300, 250}, {300 + c.fingerMove, 250});
        // The index is the new one at once; the callback waits for the content to settle.
        EXPECT_EQ(view->getCurrentPageIndex(), c.page) << c.what;
        EXPECT_TRUE(m_log.empty()) << c.what;
        frame(kTurnFrames);
        EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-400.0f * float(c.page), 0)) << c.what;
        // Content that was pulled and fell back to its old page counts as no turn, even though it
        // has moved.
        const UiLog turned =
            c.page == c.startPage ? UiLog{} : UiLog{"turned to " + std::to_string(c.page)};
        EXPECT_EQ(m_log, turned) << c.what;
    }
}

TEST_F(PageViewTest, DraggingPastTheFirstPageMeetsResistance)
{
    PageView* view = addPages(2);
    frame();
    down({300, 250});
    frame();
    move({400, 250});
    // The finger went 100 points to the right, but past the first page the content moves half as
    // far.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(50, 0));
    up({400, 250});
    frame(kTurnFrames);
    // Released, the content springs back within the time of a page turn, and as the index is
    // unchanged there is no report.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    EXPECT_TRUE(m_log.empty());
}

TEST_F(PageViewTest, ScrollToPageChangesTheIndexAtOnceAndReportsTheTurnOnArrival)
{
    PageView* view = addPages(4);
    view->scrollToPage(2);
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    // One frame short of the 0.3 s, so the report must come with the very next frame.
    frame(kTurnFrames - 1);
    EXPECT_TRUE(m_log.empty());
    frame();
    EXPECT_EQ(m_log, (UiLog{"turned to 2"}));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-800, 0));

    // Out of range is clamped; a jump reports nothing.
    view->scrollToPage(9);
    // Four pages end at index 3. The scroll there is still under way when the next line jumps to
    // page 0; the jump has to stop it, or "turned to 3" would show up in the log.
    EXPECT_EQ(view->getCurrentPageIndex(), 3);
    view->setCurrentPageIndex(0);
    frame(kTurnFrames);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    EXPECT_EQ(m_log, (UiLog{"turned to 2"}));
}

TEST_F(PageViewTest, AButtonOnAPageClicksOnATapAndGivesWayToASwipe)
{
    // In the swipe, the button still hears the move that makes the touch a drag and is then
    // cancelled, so there is neither an end nor a click. The 250 points are over half the width,
    // which turns the page.
    const struct {
        const char* what;
        float fingerMove;
        UiLog expected;
    } cases[] = {
        {"tap", 0, {"stage began", "stage ended", "stage click"}},
        {"swipe starting on the button",
         -250,
         {"stage began", "stage moved", "stage cancelled", "turned to 1"}},
    };
    for (const auto& c : cases) {
        restart();
        PageView* view = addPages(2);
        RefPtr<Button> button = Button::create();
        button->setContentSize({100, 60});
        button->setPosition(200, 150);  // the middle of the first page: world (300, 250)
        view->getPage(0)->addChild(button);
        record(button.get(), "stage");
        frame();
        // A tap is sent as a bare down and up, with no moves in between to appear in the log.
        if (c.fingerMove == 0) {
            down({300, 250});
            up({300, 250});
        } else {
            drag({300, 250}, {300 + c.fingerMove, 250});
        }
        frame(kTurnFrames);
        EXPECT_EQ(m_log, c.expected) << c.what;
    }
}

TEST_F(PageViewTest, RemovingPagesKeepsTheIndexInRange)
{
    PageView* view = addPages(3);
    view->setCurrentPageIndex(2);
    // The current page is the one removed, so the index drops to the new last page and the
    // container follows at once, with no frames run.
    view->removePageAtIndex(2);
    EXPECT_EQ(view->getPageCount(), 2u);
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-400, 0));
    view->removeAllPages();
    EXPECT_EQ(view->getPageCount(), 0u);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    // Asking for a page that does not exist gives null.
    EXPECT_EQ(view->getPage(0), nullptr);
}

TEST_F(PageViewTest, AWheelNotchTurnsOnePage)
{
    // Negative y is down and positive x is right; both lead to the next page. Fractions are saved
    // up until they make a whole notch: three times 0.4 is 1.2, which turns one page. A change of
    // direction drops what was saved, so steps of 0.6 back and forth reach no whole notch.
    const struct {
        const char* what;
        int startPage;
        std::vector<Vec2> notches;
        int page;
    } cases[] = {
        {"down: the next page", 0, {{0, -1}}, 1},
        {"up: the previous page", 1, {{0, 1}}, 0},
        {"right: the next page", 1, {{1, 0}}, 2},
        {"up on the first page", 0, {{0, 1}}, 0},
        {"down on the last page", 2, {{0, -1}}, 2},
        {"two notches at once turn two pages", 0, {{0, -1}, {0, -1}}, 2},
        {"touchpad fractions add up", 0, {{0, -0.4f}, {0, -0.4f}, {0, -0.4f}}, 1},
        {"fractions the other way start again", 1, {{0, -0.6f}, {0, 0.6f}, {0, -0.6f}}, 1},
    };
    for (const auto& c : cases) {
        restart();
        PageView* view = addPages(3);
        view->setCurrentPageIndex(c.startPage);
        frame();
        for (Vec2 n : c.notches) {
            wheel({300, 250}, n);
        }
        // The index is already right before any frame has passed, which lets a second notch build
        // on the first.
        EXPECT_EQ(view->getCurrentPageIndex(), c.page) << c.what;
        frame(kTurnFrames);
        EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-400.0f * float(c.page), 0)) << c.what;
        // Two quick notches lead to one report, for the page where the content comes to rest.
        const UiLog turned =
            c.page == c.startPage ? UiLog{} : UiLog{"turned to " + std::to_string(c.page)};
        EXPECT_EQ(m_log, turned) << c.what;
    }
}

}  // namespace
}  // namespace engine
