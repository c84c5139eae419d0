/*
 * Finds the SVG file of a sprite name in the search folders, reads its text and works out its
 * world size from the opening svg tag. Get keeps each result, failures included, until Clear, so a
 * file is read and a problem logged once. Expect separately gathers names in order, without
 * reading their files. Nothing here takes a lock.
 */
#include "engine/render/sprite_library.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

namespace {

// The value of attribute `attr` inside the tag text, or empty.
std::string_view Attribute(std::string_view tag, std::string_view attr) {
  size_t pos = 0;
  while ((pos = tag.find(attr, pos)) != std::string_view::npos) {
    // Requiring white space before the name and an equals sign after it keeps "width" from
    // matching inside "stroke-width".
    bool startsWord = pos > 0 && (tag[pos - 1] == ' ' || tag[pos - 1] == '\n' || tag[pos - 1] == '\t' || tag[pos - 1] == '\r');
    size_t p = pos + attr.size();
    while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t')) ++p;
    if (startsWord && p < tag.size() && tag[p] == '=') {
      ++p;
      while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t')) ++p;
      if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
        char q = tag[p];
        size_t end = tag.find(q, p + 1);
        if (end == std::string_view::npos) return {};
        return tag.substr(p + 1, end - p - 1);
      }
    }
    pos += attr.size();
  }
  return {};
}

// A leading number of a length ("120", "120px", "12.5"); 0 when none or in other units.
float Length(std::string_view v) {
  // strtof needs a terminated string, which a view into the tag is not.
  std::string s(v);
  char* end = nullptr;
  float f = std::strtof(s.c_str(), &end);
  if (end == s.c_str()) return 0;
  std::string_view unit(end);
  // "120px" gives 120, while "50%" and "10mm" give 0, which the caller treats as no size.
  if (!unit.empty() && unit != "px") return 0;
  return f;
}

// The name becomes part of a file path, so a leading slash, ".." and backslashes are refused. A
// slash inside is allowed and reaches a subfolder.
bool ValidName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) return false;
  return name.find('\\') == std::string_view::npos;
}

}  // namespace

// width and height are written only on success.
bool ParseSvgSize(std::string_view svg, float& width, float& height) {
  size_t start = svg.find("<svg");
  if (start == std::string_view::npos) return false;
  size_t end = svg.find('>', start);
  if (end == std::string_view::npos) return false;
  std::string_view tag = svg.substr(start, end - start);
  std::string_view box = Attribute(tag, "viewBox");
  if (!box.empty()) {
    std::string s(box);
    for (char& ch : s)
      if (ch == ',') ch = ' ';
    std::istringstream in(s);
    float x = 0, y = 0, w = 0, h = 0;
    // "0,0,120,80" gives 120 x 80; the first two numbers are read but not used. A malformed or
    // empty box falls through to the width and height attributes.
    if (in >> x >> y >> w >> h && w > 0 && h > 0) {
      width = w;
      height = h;
      return true;
    }
  }
  float w = Length(Attribute(tag, "width"));
  float h = Length(Attribute(tag, "height"));
  if (w > 0 && h > 0) {
    width = w;
    height = h;
    return true;
  }
  return false;
}

SpriteLibrary& SpriteLibrary::Instance() {
  static SpriteLibrary library;
  return library;
}

void SpriteLibrary::SetSearchPaths(std::vector<std::string> dirs) {
  dirs_ = std::move(dirs);
  Clear();
}

void SpriteLibrary::Expect(std::string_view name) {
  if (name.empty()) return;
  // The set turns away repeats while the vector keeps the order of first mention.
  auto [it, added] = expectedSet_.emplace(name);
  if (added) expected_.push_back(*it);
}

const SpriteSource& SpriteLibrary::Get(std::string_view name) {
  auto it = sources_.find(std::string(name));
  if (it != sources_.end()) return *it->second;
  auto src = std::make_unique<SpriteSource>();
  src->name = name;
  if (!ValidName(name)) {
    Log::Warning("sprite \"", name, "\": not a sprite name; drawn as a placeholder");
  } else {
    for (const std::string& dir : dirs_) {
      std::string path = dir + "/" + std::string(name) + ".svg";
      std::ifstream in(path, std::ios::binary);
      // The first folder with a file that opens wins, even if its text then proves unreadable as
      // SVG.
      if (!in) continue;
      std::ostringstream text;
      text << in.rdbuf();
      src->path = path;
      src->svg = text.str();
      break;
    }
    float w = 0, h = 0;
    if (src->path.empty()) {
      Log::Warning("sprite \"", name, "\": no file ", name, ".svg in the sprite folders; drawn as a placeholder");
    } else if (!ParseSvgSize(src->svg, w, h)) {
      Log::Warning("sprite \"", name, "\": ", src->path, " is not a readable SVG (no <svg> with a viewBox or size); drawn as a placeholder");
    } else {
      // A viewBox of 120 x 80 becomes 1.2 x 0.8 world units.
      src->worldSize = {w / kSvgPixelsPerUnit, h / kSvgPixelsPerUnit};
      src->ok = true;
    }
  }
  // The source lives on the heap, so this reference stays valid after the move and as the map
  // grows, until Clear.
  SpriteSource& ref = *src;
  sources_.emplace(std::string(name), std::move(src));
  return ref;
}

}  // namespace engine
