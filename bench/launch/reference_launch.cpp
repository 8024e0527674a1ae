// reference_launch CONTENT_DIR
//
// What a small SDL2 game does before its first picture, written plainly: SDL's video, a
// resizable 1136 x 640 window, the accelerated "opengl" renderer with vsync, the TrueType font
// opened and one Japanese line rendered, the four PNGs of our splash screen loaded as
// textures, all drawn and presented once. bench/launch.sh compares the game's time to its
// first picture with this program's.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: reference_launch CONTENT_DIR\n");
        return 2;
    }
    const std::string content = argv[1];
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "reference_launch: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Window* window =
        SDL_CreateWindow("reference_launch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1136,
                         640, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "reference_launch: %s\n", SDL_GetError());
        return 1;
    }

    std::vector<SDL_Texture*> textures;
    for (const char* name :
         {"splash.png", "frame_loading.png", "bar_loading.png", "text_loading.png"}) {
        SDL_Texture* texture = IMG_LoadTexture(renderer, (content + "/" + name).c_str());
        if (texture == nullptr) {
            std::fprintf(stderr, "reference_launch: %s: %s\n", name, IMG_GetError());
            return 1;
        }
        textures.push_back(texture);
    }
    TTF_Font* font = TTF_OpenFont((content + "/fonts/rounded-mplus-2c-bold.ttf").c_str(), 28);
    if (font == nullptr) {
        std::fprintf(stderr, "reference_launch: %s\n", TTF_GetError());
        return 1;
    }
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, "読み込み中…", SDL_Color{255, 255, 255, 255});
    SDL_Texture* text = line ? SDL_CreateTextureFromSurface(renderer, line) : nullptr;
    if (text == nullptr) {
        std::fprintf(stderr, "reference_launch: %s\n", SDL_GetError());
        return 1;
    }

    SDL_RenderClear(renderer);
    int y = 0;
    for (SDL_Texture* texture : textures) {
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        const SDL_Rect where{0, y, w, h};
        SDL_RenderCopy(renderer, texture, nullptr, &where);
        y += h / 4;
    }
    const SDL_Rect where{40, 560, line->w, line->h};
    SDL_RenderCopy(renderer, text, nullptr, &where);
    SDL_RenderPresent(renderer);

    SDL_FreeSurface(line);
    SDL_DestroyTexture(text);
    for (SDL_Texture* texture : textures) {
        SDL_DestroyTexture(texture);
    }
    TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
