/*
 * Shows one picture as a widget and keeps the two sizes in step. Every change ends in relayout(),
 * where the size flows one way or the other: a custom size is handed to the picture, otherwise the
 * picture's size becomes the widget's.
 */
#include "engine/ui/image_view.hpp"

namespace engine {

RefPtr<ImageView> ImageView::create()
{
    return makeRef<ImageView>([](ImageView& v) { return v.init(); });
}

RefPtr<ImageView> ImageView::create(const std::string& name, PictureKind kind)
{
    return makeRef<ImageView>([&](ImageView& v) {
        if (!v.init()) {
            return false;
        }
        v.loadTexture(name, kind);
        return true;
    });
}

bool ImageView::init()
{
    if (!Widget::init()) {
        return false;
    }
    m_picture = PictureNode::create();
    if (!m_picture) {
        return false;
    }
    addChild(m_picture);
    return true;
}

void ImageView::loadTexture(const std::string& name, PictureKind kind)
{
    m_picture->setFrame(loadPictureFrame(name, kind));
    relayout();
}

void ImageView::setNineSliceEnabled(bool enabled)
{
    // Can change the size the picture reports, hence the new layout.
    m_picture->setNineSliceEnabled(enabled);
    relayout();
}

void ImageView::onSizeChanged()
{
    relayout();
}

void ImageView::relayout()
{
    if (hasCustomSize()) {
        m_picture->setBoxSize(getContentSize());
    } else {
        m_picture->setBoxSize({});
        // With no picture there is nothing to measure, and the content size stays as it was.
        if (m_picture->getFrame()) {
            setContentSizeInternal(m_picture->getPictureSize());
        }
    }
    const Size size = getContentSize();
    m_picture->setPosition(size.width * 0.5f, size.height * 0.5f);
}

}  // namespace engine
