/*
 * Turns the bytes of a RIFF/WAVE file into interleaved 16-bit samples. DecodeWav walks the chunks
 * in file order, takes the sample layout from the format chunk and returns as soon as it has
 * converted a data chunk, so what follows is not read. Encoding, sample size, channels and rate
 * are checked only when the data chunk is reached, which is why the format chunk has to come
 * first. ReadSample then converts one sample at a time and sends floats through FromFloat.
 */
#include "engine/audio/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// The cast on p[3] keeps a top byte of 0x80 or more from being shifted into the sign bit of an
// int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

int16_t FromFloat(double v) {
  // Caught before the clamp, which would pass it on to lround, where it has no defined result.
  if (!(v == v)) return 0;  // NaN
  v = std::clamp(v, -1.0, 1.0);
  // The scale is symmetric: 1.0 gives 32767, -1.0 gives -32767, and 0.5 gives 16383.5, rounded to
  // 16384.
  return static_cast<int16_t>(std::lround(v * 32767.0));
}

// Relies on DecodeWav having checked `bits`: any other float size is read as 64 bits, any other
// integer size as 32.
int16_t ReadSample(const uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    if (bits == 32) {
      float f;
      uint32_t u = U32(p);
      std::memcpy(&f, &u, 4);
      return FromFloat(f);
    }
    uint64_t u = U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &u, 8);
    return FromFloat(d);
  }
  switch (bits) {
    // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    case 8: return static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);  // 8-bit WAV is unsigned
    case 16: return static_cast<int16_t>(U16(p));
    case 24: return static_cast<int16_t>(U16(p + 1));                        // keep the top 16 bits
    default: return static_cast<int16_t>(U16(p + 2));                        // 32
  }
}

}  // namespace

std::optional<WavData> DecodeWav(std::span<const uint8_t> bytes, std::string* problem) {
  auto fail = [&](const std::string& why) -> std::optional<WavData> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  // Cleared first, so a message next to a returned result can only mean data cut short.
  if (problem) problem->clear();
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a WAV file (no RIFF/WAVE header)");

  // The RIFF size is often wrong in streamed files; the chunks themselves are trusted instead.
  WavData out;
  uint16_t format = 0;
  int blockAlign = 0;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    uint32_t size = U32(chunk + 4);
    size_t body = pos + 8;
    size_t available = bytes.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > available) return fail("broken format chunk");
      const uint8_t* f = bytes.data() + body;
      format = U16(f);
      out.channels = U16(f + 2);
      out.frequency = static_cast<int>(U32(f + 4));
      blockAlign = U16(f + 12);
      out.bitsPerSample = U16(f + 14);
      if (format == kFormatExtensible) {
        if (size < 40) return fail("broken extensible format chunk");
        format = U16(f + 24);  // the first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return fail("data before the format chunk");
      if (format != kFormatPcm && format != kFormatFloat)
        return fail("unsupported sample encoding " + std::to_string(format) + " (only PCM and float)");
      out.isFloat = format == kFormatFloat;
      int bits = out.bitsPerSample;
      bool bitsOk = out.isFloat ? (bits == 32 || bits == 64) : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      if (!bitsOk) return fail("unsupported sample size of " + std::to_string(bits) + " bits");
      if (out.channels < 1 || out.channels > 8) return fail("unsupported channel count " + std::to_string(out.channels));
      if (out.frequency < 1000 || out.frequency > 384000)
        return fail("unsupported sample rate " + std::to_string(out.frequency));
      int frameBytes = out.channels * bits / 8;
      // The loop below steps from sample to sample without gaps, so padded frames are refused.
      // 24-bit stereo needs 2 * 24 / 8 = 6.
      if (blockAlign != frameBytes) return fail("inconsistent block size " + std::to_string(blockAlign));
      size_t length = size;
      if (length > available) {
        length = available;
        if (problem)
          *problem = "data cut short (" + std::to_string(available) + " of " + std::to_string(size) + " bytes)";
      }
      // Rounds down, dropping an incomplete last frame: 10 bytes of 4-byte frames give 2 frames.
      size_t frames = length / static_cast<size_t>(frameBytes);
      out.samples.resize(frames * static_cast<size_t>(out.channels));
      const uint8_t* p = bytes.data() + body;
      int step = bits / 8;
      for (size_t i = 0; i < out.samples.size(); ++i, p += step) out.samples[i] = ReadSample(p, bits, out.isFloat);
      return out;
    }
    pos = body + size + (size & 1);  // chunks are padded to even sizes
    if (pos < body) break;           // a size that wraps around
  }
  return fail(haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace engine
