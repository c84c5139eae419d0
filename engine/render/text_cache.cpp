/*
 * Turns strings into white textures and keeps them, so that text drawn again costs a map lookup.
 * Get looks for the string with its layout; on a miss it takes a font from Font, which opens each
 * pixel size once, and stores the outcome even when it failed. EndFrame advances the frame counter
 * that Get stamps on entries, and drops the stale ones. The cache owns its textures and fonts but
 * not the renderer, which must outlive it.
 */
#include "engine/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {

// In EndFrame calls. The sweep runs every 60th call, so an entry last used at frame 0 survives the
// sweep at 600 (600 is not above 600) and goes at 660.
constexpr int64_t kUnusedFrames = 600;

std::vector<std::string> DataDirs() {
  std::vector<std::string> dirs;
  const char* env = std::getenv("XDG_DATA_DIRS");
  std::string list = env && *env ? env : "/usr/local/share:/usr/share";
  size_t start = 0;
  // `<=` lets an empty tail end the loop normally; empty pieces are skipped, so "/a::/b" gives
  // "/a" and "/b".
  while (start <= list.size()) {
    size_t colon = list.find(':', start);
    std::string d = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!d.empty()) dirs.push_back(d);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return dirs;
}

// Decodes one code point; advances `i`. Invalid bytes come out as U+FFFD.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  // The lead byte's high bits give the number of bytes that follow; -1 marks a byte that cannot
  // start a character.
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || (extra > 0 && i + extra >= s.size())) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload. For C5 9F, `extra` is 1: C5 & 1F is 5, and (5 << 6) |
  // 1F gives U+015F.
  uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so decoding resumes at the very next byte and a valid
      // character there is not lost.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
  if (!TTF_WasInit() && TTF_Init() != 0) Log::Error("cannot start SDL_ttf: ", TTF_GetError());
}

TextCache::~TextCache() {
  Clear();
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
}

void TextCache::Clear() {
  for (auto& [key, e] : entries_)
    if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
  entries_.clear();
}

std::string TextCache::FindDefaultFont() {
  static const char* kCandidates[] = {"fonts/truetype/andika/Andika-Regular.ttf", "fonts/truetype/dejavu/DejaVuSans.ttf"};
  for (const char* rel : kCandidates)
    for (const std::string& dir : DataDirs()) {
      std::string path = dir + "/" + rel;
      if (std::ifstream(path, std::ios::binary)) return path;
    }
  return {};
}

void TextCache::SetFontFile(std::string path) {
  // Textures made with the old font must go too, as the key does not name the font.
  Clear();
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
  fontFile_ = std::move(path);
  // An empty path leaves this false, so the next fontFile() call runs the default search.
  fontResolved_ = !fontFile_.empty();
  fontFailed_ = false;
}

const std::string& TextCache::fontFile() {
  if (!fontResolved_) {
    fontResolved_ = true;
    fontFile_ = FindDefaultFont();
    if (fontFile_.empty()) Log::Error("no font for text: install fonts-sil-andika or fonts-dejavu-core, or ship one in assets/fonts");
  }
  return fontFile_;
}

_TTF_Font* TextCache::Font(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  // One failed open blocks every size not yet open until SetFontFile; sizes already open are still
  // served above.
  if (fontFailed_ || fontFile().empty()) return nullptr;
  TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), pixelSize);
  if (!f) {
    Log::Error("cannot open the font ", fontFile_, ": ", TTF_GetError(), "; text is not drawn");
    fontFailed_ = true;
    return nullptr;
  }
  fonts_[pixelSize] = f;
  return f;
}

const TextTexture* TextCache::Get(std::string_view text, int pixelSize, int wrapWidth, TextAlignment align) {
  if (text.empty() || !renderer_) return nullptr;
  pixelSize = std::clamp(pixelSize, 4, 512);
  // The text comes last, so colons in it cannot make two keys alike: "Hi" at 32, unwrapped and
  // centred, is "32:0:1:Hi".
  std::string key = std::to_string(pixelSize) + ':' + std::to_string(wrapWidth) + ':' +
                    std::to_string(static_cast<int>(align)) + ':' + std::string(text);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    return it->second.tex.texture ? &it->second.tex : nullptr;
  }
  Entry e;
  e.lastUsed = frame_;
  if (TTF_Font* font = Font(pixelSize)) {
    const SDL_Color white{255, 255, 255, 255};
    std::string s(text);
    SDL_Surface* surface = nullptr;
    if (wrapWidth > 0) {
      // Alignment is state of the font, which labels of the same size share, so it is set before
      // each wrapped render.
      TTF_SetFontWrappedAlign(font, align == TextAlignment::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                    : align == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_LEFT);
      surface = TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), white, static_cast<Uint32>(wrapWidth));
    } else {
      surface = TTF_RenderUTF8_Blended(font, s.c_str(), white);
    }
    ++renders_;
    if (!surface) {
      Log::Warning("text \"", text, "\" not drawn: ", TTF_GetError());
    } else {
      e.tex.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      e.tex.width = surface->w;
      e.tex.height = surface->h;
      SDL_FreeSurface(surface);
      if (e.tex.texture) {
        SDL_SetTextureBlendMode(e.tex.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.tex.texture, SDL_ScaleModeLinear);
      }
    }
  }
  // A failure is stored with a null texture, so text requested every frame is neither rendered nor
  // logged again. The returned pointer survives later insertions, but not Clear, SetFontFile or
  // the entry's removal in EndFrame.
  auto& stored = entries_.emplace(std::move(key), e).first->second;
  return stored.tex.texture ? &stored.tex : nullptr;
}

bool TextCache::HasGlyphs(std::string_view text, int pixelSize) {
  TTF_Font* font = Font(pixelSize);
  if (!font) return false;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = NextCodePoint(text, i);
    // U+FFFD counts as missing even when the text really contains it, since it also stands for
    // invalid bytes.
    if (cp == 0xFFFD || TTF_GlyphIsProvided32(font, cp) == 0) return false;
  }
  return true;
}

void TextCache::EndFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kUnusedFrames) {
      if (it->second.tex.texture) SDL_DestroyTexture(it->second.tex.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
