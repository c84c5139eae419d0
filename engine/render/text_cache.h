#pragma once
// Text textures (SDL2_ttf): rendered white once per text, font size and wrap width, and
// tinted when drawn, so a colour change costs nothing. Textures unused for a while go.
//
// The font must have every Turkish letter. First choice is a font file set by the app
// (assets/fonts), then Andika (fonts-sil-andika), then DejaVu Sans (fonts-dejavu-core),
// looked up under the XDG data folders.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace engine {

enum class TextAlignment { Left, Center, Right };

struct TextTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;  // pixels
};

class TextCache {
 public:
  explicit TextCache(SDL_Renderer* renderer);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Uses this font file instead of the default (an empty path: back to the default).
  void SetFontFile(std::string path);
  // The font file in use; empty (logged once) when none could be found.
  const std::string& fontFile();
  // The first font of the default search that exists; empty when none.
  static std::string FindDefaultFont();

  // The texture of `text` at `pixelSize` (the font's em size in pixels), wrapped at
  // `wrapWidth` pixels when above 0, lines aligned by `align`. Null for empty text or
  // when no font can be opened (logged once).
  const TextTexture* Get(std::string_view text, int pixelSize, int wrapWidth = 0,
                         TextAlignment align = TextAlignment::Left);
  // True when the font has a glyph for every code point of the UTF-8 text.
  bool HasGlyphs(std::string_view utf8Text, int pixelSize = 32);

  // Call once a frame: drops textures unused for about ten seconds.
  void EndFrame();
  void Clear();
  int renders() const { return renders_; }
  size_t size() const { return entries_.size(); }

 private:
  _TTF_Font* Font(int pixelSize);
  struct Entry {
    TextTexture tex;
    int64_t lastUsed = 0;
  };
  SDL_Renderer* renderer_;
  std::string fontFile_;
  bool fontResolved_ = false;
  bool fontFailed_ = false;
  std::map<int, _TTF_Font*> fonts_;
  std::unordered_map<std::string, Entry> entries_;
  int64_t frame_ = 0;
  int renders_ = 0;
};

}  // namespace engine
