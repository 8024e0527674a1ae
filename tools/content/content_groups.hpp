#pragma once

#include <span>
#include <string>

#include "tools/art/content_writer.hpp"

// Every content group is one function that draws its pictures, sheets or sounds and hands them
// to the writer. To add a group, write tools/content/<group>.cpp with its function, declare it
// here and list it in content_groups.cpp.
namespace content {

struct ContentGroup {
    const char* name;
    void (*make)(art::ContentWriter& out);
};

// In the order they run; the order does not change the output.
std::span<const ContentGroup> contentGroups();

void makeSplash(art::ContentWriter& out);          // splash picture and the loading bar's pieces
void makeCommonSheet(art::ContentWriter& out);     // common/common: curtain and shared frames
void makeFonts(art::ContentWriter& out);           // the game's font file
void makeDialogs(art::ContentWriter& out);         // message box, share dialog, veil
void makeSounds(art::ContentWriter& out);          // sound effects
void makeMusic(art::ContentWriter& out);           // the music loops
void makePuppets(art::ContentWriter& out);         // the runners' part textures
void makeSmallGirls(art::ContentWriter& out);      // girls/small_girls: walk and run frames
void makeCastAnimations(art::ContentWriter& out);  // the runners' animation data sets
void makeStaminaGauge(art::ContentWriter& out);    // chara/stamina_gauge: the runners' gauge

// "characters/chara_%04d_part.png": where a runner's part texture is written.
std::string partTextureName(int charaId);

// The run: run_layer/common (stage objects, aura), run_layer/stage%d and the maps' tilesets.
void makeRunCommonSheet(art::ContentWriter& out);
void makeStageSheets(art::ContentWriter& out);
void makeRunStrings(art::ContentWriter& out);       // run_layer/string_image: the runners' words
void makeTargetIcons(art::ContentWriter& out);      // the girl runner's off-screen cursor
void makeHeartAnimations(art::ContentWriter& out);  // "heart_anime" and "heart" data sets

// The menus.
void makeResultScreen(art::ContentWriter& out);  // result_layer: the result screen and its card
void makeMainLayer(art::ContentWriter& out);     // main_layer: the stage select

// The run's HUD: its sheet status_layer (hearts, buttons, bubbles, banners), the counters' digit
// strips, the first stage's tutorial pictures, and the clear and failure animations.
void makeStatusLayer(art::ContentWriter& out);
void makeCounterFonts(art::ContentWriter& out);
void makeTutorials(art::ContentWriter& out);
void makeStageEndAnimations(art::ContentWriter& out);

}  // namespace content
