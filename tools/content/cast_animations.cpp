#include <vector>

#include "tools/content/animation_file.hpp"
#include "tools/content/content_groups.hpp"

namespace content {

namespace {

MotionStyle style(ArmStyle arms)
{
    MotionStyle s;
    s.arms = arms;
    return s;
}

// The boys' data sets: the player's, the stick player's, the rival's and the others'.
void addBoySets(std::vector<AnimationDataSet>& sets, const char* boySlot)
{
    sets.push_back({"chara_anime_normal_player", boySlot, "chara_0001_part.png", {}});
    sets.push_back(
        {"chara_anime_stick_player", boySlot, "chara_0100_part.png", style(ArmStyle::Stick)});

    // The rival swaggers: chest out, big swings, hands on his hips when he stands.
    MotionStyle rival;
    rival.lean = 0.08;
    rival.armSwing = 1.1;
    rival.elbow = 0.9;
    rival.akimbo = true;
    sets.push_back({"chara_anime_normal_rival", boySlot, "chara_1000_part.png", rival});

    MotionStyle other;
    other.lean = 0.12;
    other.armSwing = 0.8;
    other.stride = 0.65;
    sets.push_back({"chara_anime_normal_other", boySlot, "chara_1001_part.png", other});
}

// The girls' data sets: the target girls' shared run and the poses of particular girls.
void addGirlSets(std::vector<AnimationDataSet>& sets, const char* girlSlot)
{
    // Girls: a lighter, bouncier run.
    MotionStyle girl = style(ArmStyle::Girly);
    girl.lean = 0.12;
    girl.bob = 0.03;
    girl.stride = 0.6;
    girl.kneeLift = 1.3;
    sets.push_back({"chara_anime_normal_girl", girlSlot, "chara_3001_part.png", girl});

    MotionStyle sprinter = style(ArmStyle::Sprint);
    sprinter.lean = 0.28;
    sprinter.stride = 0.95;
    sprinter.kneeLift = 1.45;
    sprinter.armSwing = 1.15;
    sprinter.elbow = 1.55;
    sprinter.runSeconds = 14.0 / 30.0;
    sets.push_back({"girl_anime_pose_1", "chara_3004_part", "chara_3004_part.png", sprinter});

    MotionStyle folded = style(ArmStyle::Folded);
    folded.lean = 0.05;
    folded.stride = 0.55;
    folded.bob = 0.012;
    sets.push_back({"girl_anime_pose_2", "chara_3032_part", "chara_3032_part.png", folded});

    MotionStyle mouth = style(ArmStyle::HandToMouth);
    mouth.lean = 0.04;
    mouth.stride = 0.5;
    mouth.kneeLift = 0.9;
    mouth.bob = 0.015;
    sets.push_back({"girl_anime_pose_3", "chara_3024_part", "chara_3024_part.png", mouth});

    MotionStyle wave = style(ArmStyle::Wave);
    wave.lean = 0.1;
    wave.stride = 0.6;
    wave.bob = 0.025;
    sets.push_back({"girl_anime_pose_4", "chara_3026_part", "chara_3026_part.png", wave});

    MotionStyle cool = style(ArmStyle::Low);
    cool.lean = 0.06;
    cool.stride = 0.8;
    cool.bob = 0.01;
    cool.runSeconds = 18.0 / 30.0;
    sets.push_back({"girl_anime_pose_5", girlSlot, "chara_3030_part.png", cool});

    MotionStyle bike = style(ArmStyle::Handlebar);
    bike.lean = 0.34;
    bike.stride = 0.55;
    bike.kneeLift = 1.5;
    sets.push_back({"girl_anime_pose_6", "chara_3007_part", "chara_3007_part.png", bike});

    MotionStyle skip = style(ArmStyle::Wide);
    skip.lean = 0.08;
    skip.bob = 0.05;
    skip.stride = 0.6;
    sets.push_back({"girl_anime_pose_7", "chara_3019_part", "chara_3019_part.png", skip});

    // The grand mama: broad, heavy steps, arms swinging wide.
    MotionStyle big;
    big.torsoScale = 1.35;
    big.lean = 0.08;
    big.stride = 0.5;
    big.bob = 0.015;
    big.armSwing = 0.8;
    big.elbow = 0.6;
    big.runSeconds = 20.0 / 30.0;
    sets.push_back({"girl_anime_pose_matuko", girlSlot, "chara_3031_part.png", big});
}

// Every runner data set the game names, with the texture slot its characters' part textures
// go into and the picture the slot holds until then (a character who uses that data).
std::vector<AnimationDataSet> dataSets()
{
    std::vector<AnimationDataSet> sets;
    addBoySets(sets, "chara_0001_part");
    addGirlSets(sets, "chara_3000_part");
    return sets;
}

}  // namespace

void makeCastAnimations(art::ContentWriter& out)
{
    for (const AnimationDataSet& set : dataSets()) {
        out.text("animations/" + set.name + ".json", animationFileText(set));
    }
}

}  // namespace content
