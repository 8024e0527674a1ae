#pragma once

#include <functional>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/scroll_view.hpp"

namespace engine {

// Pages side by side, one window wide each, swiped sideways one page at a time.
//
// Page i fills slot i of the inner container (x from i * view width), centred in it whatever
// its own size. Releasing a drag that moved the content at least the scroll threshold (half the
// view's width, or the custom threshold when that is on) turns to the neighbouring page in that
// direction; a shorter drag returns to the current page. A wheel notch over the view turns one
// page (down or right: the next one; up or left: the previous one). The current page index changes
// at once (on release, or when scrollToPage is called); the page-turn callback is called when the
// content comes to rest on a page other than the one it rested on before. Dragging beyond the
// first or last page meets resistance and springs back.
class PageView : public ScrollView {
public:
    enum class PageEvent { Turning };
    using PageCallback = std::function<void(PageView* sender, PageEvent event)>;

    static constexpr float kPageScrollSeconds = 0.3f;

    [[nodiscard]] static RefPtr<PageView> create();
    [[nodiscard]] static RefPtr<PageView> create(Size viewSize);
    [[nodiscard]] bool init() override;

    void addPage(RefPtr<Panel> page);
    // index is clamped to 0 .. page count.
    void insertPage(RefPtr<Panel> page, int index);
    void removePageAtIndex(int index);
    void removeAllPages();
    const std::vector<RefPtr<Panel>>& getPages() const { return m_pages; }
    size_t getPageCount() const { return m_pages.size(); }
    Panel* getPage(int index) const;

    int getCurrentPageIndex() const { return m_current; }
    // Scrolls to the page (clamped) in `seconds`; the index is the new one at once.
    void scrollToPage(int index, float seconds = kPageScrollSeconds);
    // Shows the page at once, without a page-turn callback.
    void setCurrentPageIndex(int index);

    void setUsingCustomScrollThreshold(bool enabled) { m_customThreshold = enabled; }
    bool isUsingCustomScrollThreshold() const { return m_customThreshold; }
    // Points of drag that turn a page (with the custom threshold on).
    void setCustomScrollThreshold(float points) { m_threshold = points; }
    float getCustomScrollThreshold() const { return m_threshold; }

    void setPageTurnCallback(PageCallback callback) { m_pageCallback = std::move(callback); }

    PageView() = default;

protected:
    void onSizeChanged() override;
    void onDragReleased() override;
    void onAutoScrollEnded() override;
    void onMouseWheel(Vec2 scroll) override;

private:
    void layoutPages();
    Vec2 positionOfPage(int index) const;

    std::vector<RefPtr<Panel>> m_pages;
    int m_current = 0;
    int m_resting = 0;         // the page the content last came to rest on
    float m_wheelTurn = 0.0f;  // notches towards the next page not yet spent on a turn
    bool m_customThreshold = false;
    float m_threshold = 0.0f;
    PageCallback m_pageCallback;
};

}  // namespace engine
