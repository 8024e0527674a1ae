/*
 * Lays pages out in a row of view-wide slots inside the scroll view's container and turns drags,
 * wheel notches and direct calls into scrolls to a slot. m_current is the page aimed at and
 * changes as soon as a turn is decided. m_resting catches up when the scroll ends, and a
 * difference between the two fires the page callback. Changes to the page list or the view size
 * end in layoutPages, which resizes the container and returns it to m_current.
 */
#include "engine/ui/page_view.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

RefPtr<PageView> PageView::create()
{
    return makeRef<PageView>([](PageView& v) { return v.init(); });
}

RefPtr<PageView> PageView::create(Size viewSize)
{
    return makeRef<PageView>([&](PageView& v) {
        if (!v.init()) {
            return false;
        }
        v.setContentSize(viewSize);
        return true;
    });
}

bool PageView::init()
{
    if (!ScrollView::init()) {
        return false;
    }
    setDirection(Direction::Horizontal);
    setBounceEnabled(true);
    setInertiaScrollEnabled(false);
    setScrollBarEnabled(false);
    return true;
}

void PageView::addPage(RefPtr<Panel> page)
{
    insertPage(std::move(page), int(m_pages.size()));
}

void PageView::insertPage(RefPtr<Panel> page, int index)
{
    if (!page) {
        return;
    }
    index = std::clamp(index, 0, int(m_pages.size()));
    // The list takes its own reference first, because the next line moves `page` away.
    m_pages.insert(m_pages.begin() + index, page);
    addContent(std::move(page));
    layoutPages();
}

void PageView::removePageAtIndex(int index)
{
    if (index < 0 || index >= int(m_pages.size())) {
        return;
    }
    // Keeps the page valid for removeFromParent after erase has dropped the list's reference.
    RefPtr<Panel> page = m_pages[size_t(index)];
    m_pages.erase(m_pages.begin() + index);
    page->removeFromParent();
    layoutPages();
}

void PageView::removeAllPages()
{
    for (const auto& page : m_pages) {
        page->removeFromParent();
    }
    m_pages.clear();
    layoutPages();
}

Panel* PageView::getPage(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)].get() : nullptr;
}

void PageView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    layoutPages();
}

Vec2 PageView::positionOfPage(int index) const
{
    return {-float(index) * getContentSize().width, 0.0f};
}

void PageView::layoutPages()
{
    if (!getInnerContainer()) {
        return;  // during init
    }
    const Size view = getContentSize();
    // With no pages the container still spans one view, and both indices clamp to 0.
    const size_t count = std::max<size_t>(1, m_pages.size());
    // The base class would put the content back at the top-left; pages always sit at y = 0.
    ScrollView::setInnerContainerSize({view.width * float(count), view.height});
    for (size_t i = 0; i < m_pages.size(); ++i) {
        Panel* page = m_pages[i].get();
        const Size size = page->getContentSize();
        const Vec2 anchor = page->getAnchorPoint();
        // Centre of slot i, corrected for the page's anchor. In a 320 wide view, page 0 with width
        // 200 and anchor 0 goes to x = 160 - 100 = 60.
        const Vec2 centre{view.width * (float(i) + 0.5f), view.height * 0.5f};
        page->setPosition(centre.x + (anchor.x - 0.5f) * size.width,
                          centre.y + (anchor.y - 0.5f) * size.height);
    }
    m_current = std::clamp(m_current, 0, std::max(0, int(m_pages.size()) - 1));
    m_resting = std::clamp(m_resting, 0, std::max(0, int(m_pages.size()) - 1));
    // Must follow the resize, which stops any scroll, moves the container and sets the bounds this
    // position is clamped to.
    setInnerContainerPosition(positionOfPage(m_current));
}

void PageView::scrollToPage(int index, float seconds)
{
    if (m_pages.empty()) {
        return;
    }
    // Set before scrolling: with seconds <= 0, scrollTo calls onAutoScrollEnded before it returns,
    // and that compares m_current with m_resting.
    m_current = std::clamp(index, 0, int(m_pages.size()) - 1);
    scrollTo(positionOfPage(m_current), seconds, true);
}

void PageView::setCurrentPageIndex(int index)
{
    if (m_pages.empty()) {
        return;
    }
    stopAutoScroll();
    // Moving both indices together leaves no difference for onAutoScrollEnded to report.
    m_current = m_resting = std::clamp(index, 0, int(m_pages.size()) - 1);
    setInnerContainerPosition(positionOfPage(m_current));
}

void PageView::onDragReleased()
{
    // Positive: the content moved right, towards the previous page.
    const float offset = getInnerContainerPosition().x - positionOfPage(m_current).x;
    const float threshold = m_customThreshold ? m_threshold : getContentSize().width * 0.5f;
    int target = m_current;
    if (offset <= -threshold && m_current + 1 < int(m_pages.size())) {
        target = m_current + 1;
    } else if (offset >= threshold && m_current > 0) {
        target = m_current - 1;
    }
    // Runs even when the page stays the same, to bring the content back to its slot. In a 320 wide
    // view on page 1 (x = -320), a release at -500 gives offset -180, past the threshold of 160,
    // so page 2 is next.
    scrollToPage(target);
}

void PageView::onMouseWheel(Vec2 scroll)
{
    // Positive: towards the next page. Touchpads send fractions of a notch, which add up; a
    // turn the other way starts the count again.
    const float turn = scroll.x != 0.0f ? scroll.x : -scroll.y;
    if ((turn > 0.0f) != (m_wheelTurn > 0.0f)) {
        m_wheelTurn = 0.0f;
    }
    m_wheelTurn += turn;
    if (std::abs(m_wheelTurn) < 1.0f) {
        return;
    }
    const int step = m_wheelTurn > 0.0f ? 1 : -1;
    // The surplus is dropped: 0.4 three times makes 1.2 and turns one page, and the next count
    // starts from 0.
    m_wheelTurn = 0.0f;
    const int target = m_current + step;
    if (target >= 0 && target < int(m_pages.size())) {
        scrollToPage(target);
    }
}

void PageView::onAutoScrollEnded()
{
    ScrollView::onAutoScrollEnded();
    if (m_current != m_resting) {
        m_resting = m_current;
        if (m_pageCallback) {
            // The callback may release this view or replace m_pageCallback, so both are held
            // locally during the call.
            RefPtr<PageView> keep(this);
            PageCallback callback = m_pageCallback;
            callback(this, PageEvent::Turning);
        }
    }
}

}  // namespace engine
