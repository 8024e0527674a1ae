/*
 * Drives node properties from keyframe data. Starting binds each track to a node, with m_bound
 * kept parallel to the data's tracks. The play, jump and pause-at-frame calls go through
 * beginPlay, which sets the range and shows a frame; step then turns elapsed time into whole
 * frames, and applyFrame writes the values to the bound nodes. A play may be asked for before
 * there is a target: it is remembered and shown on start.
 */
#include "engine/layout/timeline.hpp"

#include <algorithm>
#include <cmath>

#include "engine/base/assert.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image_view.hpp"

namespace engine {

namespace {

uint8_t toByte(float v)
{
    // Rounded, then clamped before narrowing, so 254.6 gives 255 and -3 gives 0 instead of
    // wrapping around.
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

void setSpriteFrame(Node& node, const PictureRef& picture)
{
    if (auto* image = dynamic_cast<ImageView*>(&node)) {
        image->loadTexture(picture.name, picture.kind);
    } else if (auto* button = dynamic_cast<Button*>(&node)) {
        button->loadTextureNormal(picture.name, picture.kind);
    } else if (auto* sprite = dynamic_cast<Sprite*>(&node)) {
        // A sprite whose picture cannot be loaded keeps the frame it has.
        if (RefPtr<SpriteFrame> frame = loadPictureFrame(picture.name, picture.kind)) {
            sprite->setSpriteFrame(frame);
        }
    }
}

}  // namespace

RefPtr<Timeline> Timeline::create(std::shared_ptr<const TimelineData> data)
{
    if (!data) {
        return nullptr;
    }
    return makeRef<Timeline>([&](Timeline& t) {
        t.m_data = std::move(data);
        // The range spans the whole timeline before any play, so setCurrentFrame can be the first
        // call.
        t.m_end = t.m_data->getLastFrame();
        return true;
    });
}

RefPtr<Action> Timeline::clone() const
{
    // The copy shares the keyframe data but not the range, frame or playing state; it needs a play
    // of its own.
    RefPtr<Timeline> copy = create(m_data);
    copy->m_animatedRoot = m_animatedRoot;
    copy->m_speed = m_speed;
    copy->m_lastFrameCallback = m_lastFrameCallback;
    return copy;
}

void Timeline::setAnimatedRoot(Node* root)
{
    m_animatedRoot = RefPtr<Node>(root);
    if (getTarget()) {
        bind();
        if (m_hasPlay) {
            applyFrame(m_current, true);
        }
    }
}

void Timeline::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    // Counted as a change so that a last-frame callback which restarts the timeline ends the
    // callback loop in step.
    ++m_changes;
    bind();
    if (m_hasPlay) {
        applyFrame(m_current, true);
    }
}

void Timeline::stop()
{
    ++m_changes;
    // Releases the nodes. The range, frame and playing flag stay, so a later start shows the same
    // frame and goes on from it.
    m_bound.clear();
    Action::stop();
}

void Timeline::bind()
{
    // Fresh entries also forget the values applied before, which belonged to the previously bound
    // nodes. A track whose target is not found gets a null node and is skipped by applyFrame.
    m_bound.clear();
    Node* root = m_animatedRoot ? m_animatedRoot.get() : getTarget();
    m_bound.resize(m_data->tracks.size());
    for (size_t i = 0; i < m_data->tracks.size(); ++i) {
        m_bound[i].node = RefPtr<Node>(findNodeByPath(root, m_data->tracks[i].target));
    }
}

Node* Timeline::getTrackNode(size_t trackIndex) const
{
    return trackIndex < m_bound.size() ? m_bound[trackIndex].node.get() : nullptr;
}

// --- playing

void Timeline::beginPlay(int start, int end, int current, bool loop, bool playing)
{
    const int last = m_data->getLastFrame();
    // The order matters, since each clamp uses the bounds settled before it. With a last frame of
    // 59, a request for 70..20 becomes 59..59.
    m_start = std::clamp(start, 0, last);
    m_end = std::clamp(end, m_start, last);
    m_current = std::clamp(current, m_start, m_end);
    m_framesIntoPlay = double(m_current - m_start);
    m_loop = loop;
    m_playing = playing;
    m_hasPlay = true;
    ++m_changes;
    if (getTarget()) {
        applyFrame(m_current, true);
    }
}

void Timeline::gotoFrameAndPlay(int startFrame, bool loop)
{
    beginPlay(startFrame, m_data->getLastFrame(), startFrame, loop, true);
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop)
{
    beginPlay(startFrame, endFrame, startFrame, loop, true);
}

bool Timeline::play(const std::string& rangeName, bool loop)
{
    const TimelineRange* range = m_data->findRange(rangeName);
    if (!range) {
        return false;
    }
    beginPlay(range->start, range->end, range->start, loop, true);
    return true;
}

void Timeline::gotoFrameAndPause(int frame)
{
    // Within the current play when the frame lies in it, else over the whole timeline.
    if (m_hasPlay && frame >= m_start && frame <= m_end) {
        beginPlay(m_start, m_end, frame, m_loop, false);
    } else {
        beginPlay(0, m_data->getLastFrame(), frame, m_loop, false);
    }
}

void Timeline::resume()
{
    // Standing on the end of a play that does not loop counts as ended, even when
    // gotoFrameAndPause put it there.
    const bool ended = !m_loop && m_current == m_end;
    if (m_hasPlay && !ended) {
        m_playing = true;
    }
}

void Timeline::setCurrentFrame(int frame)
{
    beginPlay(m_start, m_end, frame, m_loop, m_playing);
}

void Timeline::setTimeSpeed(float speed)
{
    m_speed = std::max(0.0f, speed);
}

void Timeline::step(float dt)
{
    if (!m_playing || !getTarget() || dt <= 0.0f) {
        return;
    }
    // The callback may drop the last outside reference to this timeline; this one keeps it alive
    // until step returns.
    RefPtr<Timeline> keep(this);
    const int span = m_end - m_start + 1;
    // A little slack so that float frame times add up to whole frames on the intended step.
    const double slack = kActionTimeEpsilon * m_data->fps;
    const long before = long(std::floor(m_framesIntoPlay + slack));
    // At 30 fps and normal speed, a dt of 1/60 adds half a frame, so every second step shows a new
    // one. The fraction is carried over between steps.
    m_framesIntoPlay += double(dt) * m_data->fps * m_speed;
    const long now = long(std::floor(m_framesIntoPlay + slack));
    if (now == before) {
        return;
    }
    if (!m_loop) {
        if (now >= span - 1) {
            // Time beyond the end is dropped. The state is settled before the callback runs, so a
            // play begun inside it is not overwritten.
            m_framesIntoPlay = double(span - 1);
            m_current = m_end;
            m_playing = false;
            applyFrame(m_current, false);
            callLastFrame();
        } else {
            m_current = m_start + int(now);
            applyFrame(m_current, false);
        }
        return;
    }
    // Times the play showed `end` during this step, and whether it wrapped to `start`.
    const long reachedEnd = (now + 1) / span - (before + 1) / span;
    // With a span of 10, going from frame 8 to 21 passes the end twice (22 / 10 - 9 / 10 = 2),
    // completes two plays and shows offset 1.
    const long wholePlays = now / span;
    const bool wrapped = wholePlays != before / span;
    m_current = m_start + int(now % span);
    if (wrapped) {
        // Removes only the completed loops, so the fraction survives and the count stays small.
        m_framesIntoPlay -= double(span) * double(wholePlays);
    }
    applyFrame(m_current, wrapped);
    for (long i = 0; i < reachedEnd; ++i) {
        const unsigned changes = m_changes;
        callLastFrame();
        if (changes != m_changes) {
            return;  // the callback played, jumped or stopped
        }
    }
}

void Timeline::callLastFrame()
{
    if (m_lastFrameCallback) {
        // Called through a copy, because the callback may set another one and so destroy the
        // function being run.
        std::function<void()> callback = m_lastFrameCallback;
        callback();
    }
}

void Timeline::applyFrame(int frame, bool everything)
{
    for (size_t i = 0; i < m_bound.size(); ++i) {
        Bound& bound = m_bound[i];
        Node* node = bound.node.get();
        const TimelineTrack& track = m_data->tracks[i];
        if (!node || track.keys.empty()) {
            continue;
        }
        if (track.property == TimelineProperty::SpriteFrame) {
            const size_t key = track.keyIndexAt(frame);
            // Pictures cannot be blended, so the key's index is compared instead of a value, and
            // the picture is set only when another key takes over.
            if (everything || !bound.applied || key != bound.keyIndex) {
                bound.keyIndex = key;
                bound.applied = true;
                setSpriteFrame(*node, track.keys[key].picture);
            }
            continue;
        }
        const std::array<float, 3> v = track.valueAt(frame);
        // Compared with what this timeline last wrote, not with what the node holds now.
        if (!everything && bound.applied && v == bound.value) {
            continue;
        }
        bound.value = v;
        bound.applied = true;
        switch (track.property) {
            case TimelineProperty::Position:
                node->setPosition(v[0], v[1]);
                break;
            case TimelineProperty::Scale:
                node->setScale(v[0], v[1]);
                break;
            case TimelineProperty::Rotation:
                node->setRotation(v[0]);
                break;
            case TimelineProperty::Opacity:
                node->setOpacity(toByte(v[0]));
                break;
            case TimelineProperty::Visible:
                node->setVisible(v[0] != 0.0f);
                break;
            case TimelineProperty::Color:
                node->setColor({toByte(v[0]), toByte(v[1]), toByte(v[2])});
                break;
            case TimelineProperty::SpriteFrame:
                break;
        }
    }
}

}  // namespace engine
