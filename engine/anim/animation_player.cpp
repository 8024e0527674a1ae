/*
 * Moves a frame position through one animation of a data set and turns the poses at that frame
 * into textured quads. play picks the animation, update advances m_frame and m_loop, and draw and
 * computePartQuad both run computeStates to fill m_states and then quadFor to read it. m_animation
 * points into m_data and the two texture lists are indexed by its slots and parts, so setData
 * resets them together and has to come before play.
 */
#include "engine/anim/animation_player.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "engine/anim/animation_data_cache.hpp"
#include "engine/render/texture_cache.hpp"

namespace engine {

namespace {

// Time slack when a play's end is compared, in seconds: the engine's durations are sums of
// 1/60 s steps, so a 0.5 s animation ends on frame 30, not 31.
constexpr double kEndSlackSeconds = 1e-5;

// cos and sin of a clockwise angle, exact at quarter turns so that upright rigs stay on whole
// points.
void clockwiseCosSin(float degrees, float& c, float& s)
{
    const float turns = degrees / 90.0f;
    // The bound keeps the cast to int in range; NaN, infinity and larger angles take the path
    // through radians.
    if (turns == std::floor(turns) && std::abs(turns) < 1e6f) {
        static constexpr float kCos[4] = {1.0f, 0.0f, -1.0f, 0.0f};
        static constexpr float kSin[4] = {0.0f, 1.0f, 0.0f, -1.0f};
        // The remainder keeps the sign of a negative number, hence the added 4: -90 degrees is -1
        // turn, which gives index 3, cos 0 and sin -1.
        const int quarter = ((static_cast<int>(turns) % 4) + 4) % 4;
        c = kCos[quarter];
        s = kSin[quarter];
        return;
    }
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    c = static_cast<float>(std::cos(radians));
    s = static_cast<float>(std::sin(radians));
}

// Scale, then turn clockwise, then move to the position: a part's space in its parent's.
AffineTransform partToParent(const PartPose& pose)
{
    float c = 1.0f;
    float s = 0.0f;
    if (pose.rotation != 0.0f) {
        clockwiseCosSin(pose.rotation, c, s);
    }
    AffineTransform t;
    // The x scale sits in a and b and the y scale in c and d, so a part is stretched along its own
    // axes before it turns. At 90 degrees and scale 1 this gives a 0, b -1, c 1, d 0.
    t.a = c * pose.scale.x;
    t.b = -s * pose.scale.x;
    t.c = s * pose.scale.y;
    t.d = c * pose.scale.y;
    t.tx = pose.position.x;
    t.ty = pose.position.y;
    return t;
}

}  // namespace

RefPtr<AnimationPlayer> AnimationPlayer::create()
{
    return makeRef<AnimationPlayer>([](AnimationPlayer& p) { return p.init(); });
}

RefPtr<AnimationPlayer> AnimationPlayer::create(const std::string& dataName)
{
    return makeRef<AnimationPlayer>(
        [&](AnimationPlayer& p) { return p.init() && p.setData(dataName); });
}

bool AnimationPlayer::init()
{
    if (!Node::init()) {
        return false;
    }
    scheduleUpdate();
    return true;
}

bool AnimationPlayer::setData(const std::string& dataName)
{
    // The lookup comes before any member changes, so an unknown name leaves the current play as it
    // was.
    AnimationData* data = AnimationDataCache::getInstance()->getData(dataName);
    if (!data) {
        return false;
    }
    setData(RefPtr<AnimationData>(data));
    return true;
}

// Null is allowed and empties the player. The end callback is kept, but it is not called for the
// play that is cut off here.
void AnimationPlayer::setData(RefPtr<AnimationData> data)
{
    m_data = std::move(data);
    m_slotTextures.clear();
    m_partTextures.clear();
    m_animation = nullptr;
    m_showNothing = false;
    m_playName.clear();
    m_playing = false;
    m_paused = false;
    m_frame = 0.0;
    m_loop = 0;
    if (!m_data) {
        return;
    }
    for (const AnimationTexture& slot : m_data->getTextures()) {
        // A slot gets its entry even if no picture comes back, so that slot indices of m_data stay
        // valid here.
        m_slotTextures.emplace_back(TextureCache::getInstance()->addImage(slot.file));
    }
    m_partTextures.resize(m_data->getParts().size());
}

// Restarts from frame 0 even when the same animation is already playing; the play it replaces ends
// without its callback.
bool AnimationPlayer::play(const std::string& name, int loops)
{
    m_animation = m_data ? m_data->findAnimation(name) : nullptr;
    m_showNothing = m_animation == nullptr;
    m_playing = m_animation != nullptr;
    m_paused = false;
    m_playName = m_playing ? name : std::string();
    m_loops = loops > 0 ? loops : 0;
    m_loop = 0;
    m_frame = 0.0;
    return m_playing;
}

// m_animation and m_frame are left alone, which is what keeps the pose on screen. resumeAnimation
// cannot restart it, as m_playing is false.
void AnimationPlayer::stop()
{
    m_playing = false;
    m_paused = false;
    m_playName.clear();
}

void AnimationPlayer::pauseAnimation()
{
    if (m_playing) {
        m_paused = true;
    }
}

void AnimationPlayer::resumeAnimation()
{
    m_paused = false;
}

const std::string& AnimationPlayer::getPlayName() const
{
    return m_playName;
}

std::string AnimationPlayer::getPlayPackName() const
{
    // Without a slash find returns npos and the whole name is the pack, while getPlayAnimeName
    // returns an empty string.
    return m_playName.substr(0, m_playName.find('/'));
}

std::string AnimationPlayer::getPlayAnimeName() const
{
    const size_t slash = m_playName.find('/');
    return slash == std::string::npos ? std::string() : m_playName.substr(slash + 1);
}

void AnimationPlayer::update(float dt)
{
    // Written as !(dt > 0) so that NaN is refused along with zero and negative steps.
    if (!m_playing || m_paused || !m_animation || !(dt > 0.0f) || !std::isfinite(dt)) {
        return;
    }
    const double frames = m_animation->frames;
    const double slack = kEndSlackSeconds * m_animation->fps;
    m_frame += static_cast<double>(dt) * m_animation->fps;
    if (m_frame + slack < frames) {
        return;
    }
    // One long step may pass several loops: at frame 70 of a 30-frame animation, passed is 2 and
    // frame 10 remains.
    const double passed = std::floor((m_frame + slack) / frames);
    if (m_loops > 0 && m_loop + passed >= m_loops) {
        // The last loop and its end frame are held, so a finished play of 3 loops reports loop 2
        // and keeps its final pose.
        m_loop = m_loops - 1;
        m_frame = frames;
        finish();
        return;
    }
    // The slack is added only to decide the wrap and then taken off again, so it does not build up
    // over the loops. Just short of the end this goes slightly below zero, which the clamp lifts
    // to 0.
    m_frame = std::clamp(std::fmod(m_frame + slack, frames) - slack, 0.0, frames);
    if (m_frame >= frames) {
        m_frame = 0.0;
    }
    // The count stops at INT_MAX rather than overflowing; only endless plays can get there, since
    // counted ones finish first.
    m_loop = passed >= double(INT_MAX - m_loop) ? INT_MAX : m_loop + static_cast<int>(passed);
}

// The playing state is cleared before the callback runs, so a play started inside it is not undone
// afterwards.
void AnimationPlayer::finish()
{
    m_playing = false;
    m_paused = false;
    m_playName.clear();
    if (m_endCallback) {
        // The callback may replace itself or remove this player from its parent.
        RefPtr<AnimationPlayer> self(this);
        // A copy is called because assigning m_endCallback during the call would destroy the
        // function being run. The member stays set and serves later plays too.
        EndCallback callback = m_endCallback;
        callback(*this);
    }
}

bool AnimationPlayer::setPartTexture(const std::string& name, RefPtr<Texture> texture)
{
    if (!m_data) {
        return false;
    }
    // Slots are searched first, so a part that shares its name with a slot cannot be swapped
    // alone.
    const int slot = m_data->findTexture(name);
    if (slot >= 0) {
        const std::string& file = m_data->getTextures()[size_t(slot)].file;
        m_slotTextures[size_t(slot)] =
            texture ? std::move(texture)
                    : RefPtr<Texture>(TextureCache::getInstance()->addImage(file));
        return true;
    }
    const int part = m_data->findPart(name);
    if (part < 0) {
        return false;
    }
    // Null clears the part's own picture, and the part falls back to whatever its slot holds,
    // swapped or not.
    m_partTextures[size_t(part)] = std::move(texture);
    return true;
}

Texture* AnimationPlayer::getPartTexture(const std::string& partName) const
{
    const int part = m_data ? m_data->findPart(partName) : -1;
    if (part < 0) {
        return nullptr;
    }
    if (m_partTextures[size_t(part)]) {
        return m_partTextures[size_t(part)].get();
    }
    const int slot = m_data->getParts()[size_t(part)].texture;
    return slot < 0 ? nullptr : m_slotTextures[size_t(slot)].get();
}

std::optional<PartPose> AnimationPlayer::getPartPose(const std::string& partName) const
{
    const int part = m_data ? m_data->findPart(partName) : -1;
    if (part < 0) {
        return std::nullopt;
    }
    const PartPose& setup = m_data->getParts()[size_t(part)].setup;
    // The pose is relative to the parent part, not to the world.
    return m_animation ? m_animation->sample(size_t(part), m_frame, setup) : setup;
}

// Needs m_data to be set; both callers check it first.
void AnimationPlayer::computeStates(const AffineTransform& nodeToWorld, float rootOpacity) const
{
    const std::vector<AnimationPart>& parts = m_data->getParts();
    m_states.resize(parts.size());
    // The order has to put parents before their children, because a child reads its parent's
    // finished entry in m_states.
    for (const int index : m_data->getEvaluationOrder()) {
        const auto i = size_t(index);
        const AnimationPart& part = parts[i];
        const PartPose pose =
            m_animation ? m_animation->sample(i, m_frame, part.setup) : part.setup;
        PartState& state = m_states[i];
        const bool root = part.parent == AnimationPart::kNoParent;
        const PartState* parent = root ? nullptr : &m_states[size_t(part.parent)];
        state.toWorld = (root ? nodeToWorld : parent->toWorld).concat(partToParent(pose));
        // Opacity multiplies down the chain and stays a float to avoid rounding at each level:
        // under a root opacity of 255, a pose of 128 gives 128, and a child of 128 below it gives
        // about 64.3.
        state.opacity = (root ? rootOpacity : parent->opacity) * pose.opacity / 255.0f;
        // Unlike opacity, this is not inherited: the children of a hidden part can still be drawn.
        state.visible = pose.visible;
        // A borrowed pointer, kept alive by the texture lists; it may dangle after a swap or
        // setData until the states are computed again.
        state.texture = m_partTextures[i]   ? m_partTextures[i].get()
                        : part.texture >= 0 ? m_slotTextures[size_t(part.texture)].get()
                                            : nullptr;
    }
}

bool AnimationPlayer::quadFor(size_t index, Color3B color, Quad& out) const
{
    const AnimationPart& part = m_data->getParts()[index];
    const PartState& state = m_states[index];
    const Rect& rect = part.rect;
    if (!state.visible || !state.texture || rect.size.width <= 0 || rect.size.height <= 0) {
        return false;
    }
    // Clamped before rounding so the value fits a byte; anything below 0.5 becomes 0 and the part
    // is skipped.
    const auto opacity = static_cast<uint8_t>(std::lround(std::clamp(state.opacity, 0.0f, 255.0f)));
    if (opacity == 0) {
        return false;
    }
    const float texW = static_cast<float>(state.texture->getPixelsWide());
    const float texH = static_cast<float>(state.texture->getPixelsHigh());
    if (texW <= 0 || texH <= 0) {
        return false;
    }
    // The picture around its pivot; texture rows run from the top, the part's y axis up.
    const Rect box(-part.pivot.x * rect.size.width, -part.pivot.y * rect.size.height,
                   rect.size.width, rect.size.height);
    // The rectangle is in pixels and is divided by the size of the texture in use, so a swapped
    // picture needs the same pixel layout. With x 32 and width 64 in a texture 256 wide, u runs
    // from 0.125 to 0.375.
    const float u0 = rect.getMinX() / texW;
    const float u1 = rect.getMaxX() / texW;
    const float vTop = rect.getMinY() / texH;
    const float vBottom = rect.getMaxY() / texH;
    out = Quad::fromRect(state.toWorld, box, {u0, vBottom}, {u1, vBottom}, {u0, vTop}, {u1, vTop},
                         Color4B(color, opacity));
    return true;
}

bool AnimationPlayer::computePartQuad(const std::string& partName, Quad& out) const
{
    const int part = m_data ? m_data->findPart(partName) : -1;
    if (part < 0 || m_showNothing) {
        return false;
    }
    // The whole rig is computed for one part, since its transform and opacity depend on its
    // ancestors.
    computeStates(getNodeToWorldTransform(), getDisplayedOpacity());
    return quadFor(size_t(part), getDisplayedColor(), out);
}

void AnimationPlayer::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    if (!m_data || m_showNothing) {
        return;
    }
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) {
        return;
    }
    computeStates(nodeToWorld, opacity);
    const Color3B color = getDisplayedColor();
    Quad quad;
    // Draw order is separate from evaluation order: it decides which parts cover others, whatever
    // their parents are.
    for (const int index : m_data->getDrawOrder()) {
        if (quadFor(size_t(index), color, quad)) {
            renderer.drawQuad(m_states[size_t(index)].texture, quad);
        }
    }
}

}  // namespace engine
