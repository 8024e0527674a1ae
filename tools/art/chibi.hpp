#pragma once

#include "tools/art/pen.hpp"
#include "tools/art/rgb.hpp"

// Chibi characters from a small set of parts. A look (hair, skin, eyes, outfit) and a pose
// (lean, bob, limb angles) give a figure; the same parts drawn alone give the puppet textures
// of a runner. Every length is relative to the head radius or the figure's height, so one look
// draws the same at any size. Pixels, y down; angles in radians.
namespace art {

enum class HairStyle { Short, Spiky, Bob, Long, TwinTails, Ponytail, Buns };
// BlazerSkirt is the blazer over a pleated skirt; LongSkirt a sailor top with an ankle-long
// skirt; Gown a long evening dress. Hoodie is an open zip hoodie over a T-shirt, jeans with
// turned-up cuffs and sneakers; Jacket a dark open jacket over an open-collared shirt, slim
// trousers and leather shoes. Blazer, Hoodie and Jacket dress the legs in trousers.
enum class Outfit { Blazer, Sailor, Dress, BlazerSkirt, LongSkirt, Gown, Hoodie, Jacket };

// Sleeveless or short-sleeved outfits show the arms; trousers cover the legs to the ankle.
bool showsArms(Outfit outfit);
bool wearsTrousers(Outfit outfit);
// Hurt squeezes the eyes shut (a hit); Tired droops the lids and pants.
enum class Expression { Smile, Grin, Surprised, Determined, Wink, Joy, Hurt, Tired };

struct ChibiLook {
    HairStyle hair = HairStyle::Short;
    Rgb hairColor = Rgb::hex(0x4a3b6e);
    Rgb skin = palette::skinLight;
    Rgb eyeColor = Rgb::hex(0x5a3a8a);
    Outfit outfit = Outfit::Blazer;
    Rgb top = Rgb::hex(0x4a6fc0);     // jacket, blouse or dress
    Rgb inner = palette::white;       // the shirt under an open hoodie or jacket
    Rgb bottom = Rgb::hex(0x6f7898);  // trousers or skirt
    Rgb accent = palette::pink;       // tie, ribbon, hair ties
    Rgb socks = palette::white;
    Rgb shoes = palette::red;
    Expression expression = Expression::Grin;
    bool lashes = false;  // girls get a flick at the eye's outer corner
};

// Limb angles measured from hanging straight down, positive swinging forward (towards +x, the
// direction the figure faces). Elbows bend forward, knees bend backward.
struct ChibiPose {
    double lean = 0.0;  // upper body tilt forward, around the hips
    double bob = 0.0;   // lift of the whole figure, fraction of its height
    double frontArm = 0.0;
    double frontElbow = 0.3;
    double backArm = 0.0;
    double backElbow = 0.3;
    double frontThigh = 0.0;
    double frontKnee = 0.05;
    double backThigh = 0.0;
    double backKnee = 0.05;
    double headTurn = 0.0;  // head tilt, positive nods forward

    static ChibiPose standing();
    // Key `key` of an eight-key run cycle; `dash` leans further and swings wider.
    static ChibiPose run(int key, bool dash = false);
    // Both arms flung up: damage, surprise or cheering.
    static ChibiPose armsUp();
};

// Where a head sits: centre, radius, and how far the face turns towards +x (0 front, 1 profile).
struct HeadFrame {
    double cx = 0.0;
    double cy = 0.0;
    double r = 10.0;
    double facing = 0.35;
};

// The figure's measures for a given height, pixels. Heads are circles of radius r; the hips sit
// `hipHeight` above the soles when the legs hang straight.
struct ChibiBody {
    double r = 10.0;
    double torso = 10.0;  // neck to hips
    double thigh = 5.0;
    double shin = 5.0;
    double hipHeight = 12.0;

    static ChibiBody forHeight(double height, double headShare);
};

// Head parts, back to front.
void drawHairBack(Pen& pen, const ChibiLook& look, const HeadFrame& head);
void drawFace(Pen& pen, const ChibiLook& look, const HeadFrame& head);
void drawHairFront(Pen& pen, const ChibiLook& look, const HeadFrame& head);

// Body parts, in a frame whose origin is the hips and whose y runs down (the torso spans
// -torso..0). Arms hang from `shoulder`, legs from `hip`; angles as in ChibiPose. `facing` turns
// the chest's details like the face.
void drawTorso(Pen& pen, const ChibiLook& look, const ChibiBody& body, double facing);
void drawArm(Pen& pen, const ChibiLook& look, const ChibiBody& body, Point shoulder, double angle,
             double elbow);
void drawLeg(Pen& pen, const ChibiLook& look, const ChibiBody& body, Point hip, double thighAngle,
             double knee);

// The hand at the end of a sleeve and the sleeve's cuff: a shirt cuff over the wrist, or a
// hoodie's ribbed band the hand comes out of. The forearm runs from `elbow` to `wrist`.
void drawSleevedHand(Pen& pen, const ChibiLook& look, Point elbow, Point wrist, double r);

// How wide a trouser leg is drawn, pixels, for a figure of head radius `r`.
double trouserWidth(Outfit outfit, double r);
// What a trouser leg shows at its hem (the jeans' turned-up cuff); the shin runs from `knee`
// to `ankle`.
void drawTrouserHem(Pen& pen, const ChibiLook& look, Point knee, Point ankle, double r);

// A shoe on its ankle (the origin), the toe towards +x, the sole at the bottom; `r` is the
// head radius the figure is measured by.
void drawShoe(Pen& pen, const ChibiLook& look, double r);

// The whole figure standing on (footX, footY), `height` tall including hair. `headShare` is
// the head's part of the height (0.4 for the boy and girl runners, about 0.5 for small girls).
void drawChibi(Pen& pen, const ChibiLook& look, const ChibiPose& pose, double footX, double footY,
               double height, double headShare = 0.42);

}  // namespace art
