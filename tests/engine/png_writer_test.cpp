// The picture writer: PNG files made and written on its own thread, whole or not at all.

#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/png_writer.h"

namespace {

using engine::PngWriter;
using engine::ScreenPixels;

ScreenPixels Picture(int w, int h, uint32_t argb) {
  ScreenPixels p;
  p.width = w;
  p.height = h;
  p.argb.assign(static_cast<size_t>(w) * h, argb);
  return p;
}

TEST(PngWriter, WritesEveryQueuedPictureAndAFailedOneLeavesNoFile) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("png_writer_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string red = (dir / "red.png").string(), blue = (dir / "blue.png").string();
  const std::string nowhere = (dir / "missing" / "x.png").string();
  {
    PngWriter writer;
    writer.Write(Picture(8, 4, 0xFFFF0000u), red);
    writer.Write(Picture(3, 5, 0xFF0000FFu), nowhere);
    writer.Flush();
    EXPECT_EQ(writer.written(), 1u);
    EXPECT_EQ(writer.failed(), 1u);
    // Queued just before the writer goes: written all the same.
    writer.Write(Picture(2, 2, 0xFF0000FFu), blue);
  }
  SDL_Surface* s = IMG_Load(red.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 8);
  EXPECT_EQ(s->h, 4);
  SDL_FreeSurface(s);
  EXPECT_TRUE(std::filesystem::exists(blue));
  EXPECT_FALSE(std::filesystem::exists(nowhere));
  std::filesystem::remove_all(dir);
}

}  // namespace
