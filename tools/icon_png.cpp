// Rasterises the app icon into the PNG sizes of the hicolor icon theme, with the same
// SVG reader as the game, so no picture is committed twice.
// Usage: icon_png ICON.svg OUT_DIR NAME SIZE...   writes OUT_DIR/SIZExSIZE/apps/NAME.png

#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: icon_png ICON.svg OUT_DIR NAME SIZE...\n");
    return 2;
  }
  const std::string svg = argv[1];
  const std::filesystem::path out = argv[2];
  const std::string name = argv[3];
  for (int i = 4; i < argc; ++i) {
    std::string arg = argv[i];
    int size = 0;
    auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
    if (ec != std::errc() || end != arg.data() + arg.size() || size < 8 || size > 1024) {
      std::fprintf(stderr, "icon_png: \"%s\" is not a size from 8 to 1024\n", argv[i]);
      return 2;
    }
    SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
    SDL_Surface* picture = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!picture || picture->w != size || picture->h != size) {
      std::fprintf(stderr, "icon_png: cannot rasterise %s at %d px: %s\n", svg.c_str(), size, IMG_GetError());
      if (picture) SDL_FreeSurface(picture);
      return 1;
    }
    const std::string side = std::to_string(size);
    std::filesystem::path dir = out / (side + "x" + side) / "apps";
    std::error_code err;
    std::filesystem::create_directories(dir, err);
    std::string file = (dir / (name + ".png")).string();
    bool saved = IMG_SavePNG(picture, file.c_str()) == 0;
    SDL_FreeSurface(picture);
    if (!saved) {
      std::fprintf(stderr, "icon_png: cannot write %s: %s\n", file.c_str(), IMG_GetError());
      return 1;
    }
  }
  return 0;
}
