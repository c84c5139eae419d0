/*
 * Tests the engine's audio from WAV bytes up to a playing device. Byte-building helpers make small
 * WAV files, which go straight to the decoder or into a temporary folder for the clip library to
 * read. The source tests share a fixture with a runtime, a scene and a silent device: commands
 * given to a source reach that device when a frame runs, so a test gives commands, steps frames
 * and then reads the device's events. Log checks switch capture on first, and taking the captured
 * text empties it. The last two tests run SDL_mixer on its dummy driver, and the synthesiser
 * program, whose output is decoded and measured.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>

#include "engine/audio/audio_library.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/audio/wav_reader.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// One step at 60 frames a second. A clip of 0.5 seconds therefore lasts 30 frames, and the frame
// counts in the source tests rest on that.
constexpr float kFrame = 1.0f / 60;

AudioClipPtr ToneClip(const std::string& name, double seconds, int frequency = 44100, int channels = 1) {
  // The size is frames times channels, so 0.5 seconds at 44100 Hz in mono gives 22050 values.
  // Rounding keeps a product that falls just under a whole number from losing a frame.
  std::vector<int16_t> samples(static_cast<size_t>(std::lround(seconds * frequency)) * channels);
  // The subtraction is done in size_t and wraps below zero; the cast to 16 bits brings the
  // negative value back. The ramp runs from -5000 to 4900 and repeats after 100 samples.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 100) * 100 - 5000);
  return AudioClip::FromSamples(name, frequency, channels, std::move(samples));
}

// A folder of its own for one test, gone afterwards.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "school_audio_XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters in place, hence the mutable string.
    // If it fails, the path stays empty.
    path = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
  }
  ~TempDir() {
    std::error_code ec;
    // This overload reports a failure in ec; the other one would throw, and an exception leaving a
    // destructor ends the program.
    fs::remove_all(path, ec);
  }
};

void WriteFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete when the caller goes on.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// --- WAV files made to order ---

void Put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  // Lowest byte first, as WAV wants it: Put(b, 0x1234, 2) appends 0x34 and then 0x12. At most 4
  // bytes may be asked for, since v has 32 bits and a wider shift is undefined.
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// Describes one WAV file, well-formed by default, so a test names only what it wants different.
// Designated initialisers must follow the order of declaration, which ties the order of these
// fields to the cases below.
struct WavFile {
  uint16_t format = 1;
  int channels = 1;
  int rate = 44100;
  int bits = 16;
  int blockAlign = -1;        // -1: the right one
  bool extensible = false;
  bool oddChunkFirst = false;  // a 3-byte chunk (padded) before the format
  bool withFormat = true;
  bool withData = true;
  std::vector<uint8_t> data;
  int64_t claimedDataBytes = -1;  // -1: the real size

  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put(b, 0, 4);  // readers must not trust this
    PutTag(b, "WAVE");
    if (oddChunkFirst) {
      PutTag(b, "LIST");
      // The chunk states 3 bytes but takes up 4: RIFF chunks start at even offsets and the pad
      // byte is not counted. A reader that skips only 3 looks for the next tag one byte early.
      Put(b, 3, 4);
      b.insert(b.end(), {'a', 'b', 'c', 0});
    }
    if (withFormat) {
      PutTag(b, "fmt ");
      // The plain body is 16 bytes. The extensible one adds 24: a 2-byte extension size, 2 bytes
      // of valid bits, 4 of channel mask and a 16-byte GUID. The tag then says only "extensible",
      // and the real encoding moves into the GUID.
      Put(b, extensible ? 40 : 16, 4);
      Put(b, extensible ? 0xFFFE : format, 2);
      Put(b, static_cast<uint32_t>(channels), 2);
      Put(b, static_cast<uint32_t>(rate), 4);
      Put(b, static_cast<uint32_t>(rate * channels * bits / 8), 4);
      Put(b, static_cast<uint32_t>(blockAlign >= 0 ? blockAlign : channels * bits / 8), 2);
      Put(b, static_cast<uint32_t>(bits), 2);
      if (extensible) {
        // Counts what follows this field: 2 + 4 + 16 bytes.
        Put(b, 22, 2);
        Put(b, static_cast<uint32_t>(bits), 2);
        Put(b, 0, 4);
        Put(b, format, 2);  // the sub-format GUID starts with the encoding
        // With the two encoding bytes this fills the GUID's 16. The extensible case must decode
        // with these left at zero, so the decoder has to go by the first two bytes and not insist
        // on the usual tail.
        b.insert(b.end(), 14, 0);
      }
    }
    if (withData) {
      PutTag(b, "data");
      // A claimed size above the real one makes a file cut short: the case below states 100 bytes
      // and holds 6.
      Put(b, static_cast<uint32_t>(claimedDataBytes >= 0 ? claimedDataBytes : static_cast<int64_t>(data.size())), 4);
      b.insert(b.end(), data.begin(), data.end());
    }
    return b;
  }
};

std::vector<uint8_t> Le16(std::initializer_list<int16_t> values) {
  std::vector<uint8_t> b;
  // Negative samples keep their two's complement pattern: -7 becomes the bytes F9 FF.
  for (int16_t v : values) Put(b, static_cast<uint16_t>(v), 2);
  return b;
}

}  // namespace

// --- reading WAV files ---

TEST(WavReader, DecodesWhatItShouldAndRefusesWhatItCannot) {
  auto floats = [](std::initializer_list<float> values) {
    std::vector<uint8_t> b;
    for (float f : values) {
      uint32_t u;
      // Copying the bytes gets the bit pattern without breaking the aliasing rules. 0.5f is
      // 0x3F000000, so the file holds 00 00 00 3F.
      std::memcpy(&u, &f, 4);
      Put(b, u, 4);
    }
    return b;
  };
  struct Case {
    const char* what;
    WavFile file;
    bool decodes;
    std::vector<int16_t> samples;  // when it decodes
    const char* problem;           // a part of the reason, or "" for none
  };
  // The expected samples can be worked out by hand. For 8 bits, 128 is the middle: (255 - 128) *
  // 256 = 32512 and (0 - 128) * 256 = -32768. For 24 bits, 00 34 12 is 0x123400, whose upper 16
  // bits are 0x1234. Floats are scaled by 32767 and rounded, so 0.5 gives 16384, while 2.0 is held
  // at 32767. A cut-short file both decodes and reports a problem, which is why the two are
  // separate fields.
  const Case cases[] = {
      {"16-bit mono", {.data = Le16({0, 1000, -32768, 32767})}, true, {0, 1000, -32768, 32767}, ""},
      {"8-bit is unsigned", {.bits = 8, .data = {128, 255, 0}}, true, {0, 32512, -32768}, ""},
      {"24-bit stereo keeps the top bits", {.channels = 2, .bits = 24, .data = {0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF}},
       true, {0x1234, -1}, ""},
      {"32-bit float", {.format = 3, .bits = 32, .data = floats({0.5f, -1.0f, 2.0f})}, true, {16384, -32767, 32767}, ""},
      {"extensible PCM", {.extensible = true, .data = Le16({7, -7})}, true, {7, -7}, ""},
      {"odd chunk padded before the format", {.oddChunkFirst = true, .data = Le16({5})}, true, {5}, ""},
      {"data cut short keeps what is there", {.data = Le16({1, 2, 3}), .claimedDataBytes = 100}, true, {1, 2, 3}, "cut short"},
      {"half a frame at the end is dropped", {.channels = 2, .data = Le16({1, 2, 3})}, true, {1, 2}, ""},
      {"no format", {.withFormat = false, .data = Le16({1})}, false, {}, "data before the format"},
      {"no data", {.withData = false}, false, {}, "no data chunk"},
      {"no channels", {.channels = 0, .data = Le16({1})}, false, {}, "channel count"},
      {"wrong block size", {.blockAlign = 3, .data = Le16({1})}, false, {}, "block size"},
      {"compressed encoding", {.format = 2, .data = Le16({1})}, false, {}, "encoding"},
      {"12-bit samples", {.bits = 12, .data = Le16({1})}, false, {}, "12 bits"},
      {"absurd rate", {.rate = 5, .data = Le16({1})}, false, {}, "sample rate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string problem;
    std::vector<uint8_t> bytes = c.file.Build();
    std::optional<WavData> wav = DecodeWav(bytes, &problem);
    ASSERT_EQ(wav.has_value(), c.decodes) << problem;
    // Searching for "" succeeds at position 0, so this line passes for a case without a problem
    // whatever the text says; the check after it is what demands an empty one.
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    if (std::string(c.problem).empty()) {
      EXPECT_EQ(problem, "");
    }
    if (wav) {
      EXPECT_EQ(wav->samples, c.samples);
    }
  }

  std::string problem;
  // Six bytes are fewer than the 12 of a RIFF header, and the empty input has none at all: both
  // must be refused without reading past the end.
  const uint8_t junk[] = {'R', 'I', 'F', 'F', 1, 2};
  EXPECT_FALSE(DecodeWav(junk, &problem));
  EXPECT_NE(problem.find("not a WAV file"), std::string::npos);
  EXPECT_FALSE(DecodeWav({}, &problem));
}

// --- the clip cache ---

TEST(AudioLibrary, ReadsEachClipOnceAndLogsEachFailureOnce) {
  TempDir dir;
  WriteFile(dir.path / "pop.wav", WavFile{.rate = 22050, .data = Le16({1, 2, 3, 4})}.Build());
  WriteFile(dir.path / "broken.wav", {'n', 'o', 'p', 'e'});
  Log::SetCapture(true);
  AudioLibrary library(dir.path.string());

  AudioClipPtr pop = library.Get("pop");
  EXPECT_FALSE(pop->isSilent());
  EXPECT_EQ(pop->name(), "pop");
  EXPECT_EQ(pop->frequency(), 22050);
  EXPECT_EQ(pop->samples(), 4);
  // Compares pointers: the second call hands out the very same clip, not an equal one.
  EXPECT_EQ(library.Get("pop"), pop);
  EXPECT_EQ(library.Get("pop.wav")->samples(), 4);  // an own extension is kept
  EXPECT_EQ(Log::TakeCaptured(), "");

  struct Case {
    const char* name;
    const char* logMentions;
  };
  // Three ways to fail: no such file, a file that does not decode, and a name that climbs out of
  // the folder. The last is refused for its name, not for what the path leads to.
  const Case failures[] = {{"missing", "missing.wav"}, {"broken", "not a WAV file"}, {"../pop", "not a name inside"}};
  for (const Case& c : failures) {
    SCOPED_TRACE(c.name);
    AudioClipPtr clip = library.Get(c.name);
    ASSERT_NE(clip, nullptr);
    // A clip's file is read at the first question about its sound, so the log is taken only after
    // this call. The caller gets a silent clip of length 0 and never null.
    EXPECT_TRUE(clip->isSilent());
    EXPECT_EQ(clip->length(), 0);
    std::string log = Log::TakeCaptured();
    EXPECT_NE(log.find(c.logMentions), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // The failure is cached like a success: the same silent clip comes back and the file is not
    // tried again.
    EXPECT_EQ(library.Get(c.name), clip);
    EXPECT_EQ(Log::TakeCaptured(), "") << "a failure is told once";
  }

  AudioLibrary nowhere((dir.path / "absent").string());
  // Taken before any clip is asked for, so the missing folder must be reported by the constructor
  // itself.
  std::string log = Log::TakeCaptured();
  EXPECT_NE(log.find("not found"), std::string::npos) << log;
  EXPECT_TRUE(nowhere.Get("pop")->isSilent());
  EXPECT_TRUE(nowhere.Get("keci")->isSilent());
  EXPECT_EQ(Log::TakeCaptured(), "") << "a missing folder is told once, not once a clip";
  Log::SetCapture(false);
}

// Naming a recording reads nothing: a scene names every sound it may ever play.
TEST(AudioLibrary, ReadsAFileAtTheFirstQuestionAboutItsSound) {
  TempDir dir;
  // When the clips are named, late.wav does not decode and broken.wav does not exist yet. Reading
  // either one too early would leave a line in the log.
  WriteFile(dir.path / "late.wav", {'n', 'o', 'p', 'e'});
  Log::SetCapture(true);
  AudioLibrary library(dir.path.string());
  AudioClipPtr late = library.Get("late");
  AudioClipPtr broken = library.Get("broken");
  EXPECT_EQ(late->name(), "late");
  EXPECT_EQ(Log::TakeCaptured(), "") << "nothing is read when a clip is named";
  // The file as it is at the first use counts, not as it was when named.
  WriteFile(dir.path / "late.wav", WavFile{.rate = 22050, .data = Le16({1, 2, 3, 4})}.Build());
  WriteFile(dir.path / "broken.wav", {'n', 'o', 'p', 'e'});
  EXPECT_FALSE(late->isSilent());
  EXPECT_EQ(late->samples(), 4);
  EXPECT_EQ(late->frequency(), 22050);
  EXPECT_EQ(Log::TakeCaptured(), "");
  EXPECT_TRUE(broken->isSilent());
  EXPECT_EQ(broken->length(), 0);
  std::string log = Log::TakeCaptured();
  EXPECT_NE(log.find("not a WAV file"), std::string::npos) << log;
  EXPECT_TRUE(broken->isSilent());
  EXPECT_EQ(Log::TakeCaptured(), "") << "decoded once";
  Log::SetCapture(false);
}

// --- sources on the silent device ---

namespace {

// Gives each test a runtime with one active scene and an audio system on a silent device. The
// audio system owns the device, so the plain device pointer is good only as long as audio is; the
// runtime owns the scene in the same way.
struct AudioFixture : ::testing::Test {
  Runtime runtime;
  SilentAudioBackend* device = nullptr;
  std::unique_ptr<AudioSystem> audio;
  Scene* scene = nullptr;
  AudioClipPtr halfSecond = ToneClip("plink", 0.5);  // 30 frames

  void SetUp() override {
    auto backend = std::make_unique<SilentAudioBackend>();
    // Taken before the move, which leaves backend null. The scene pointer below is taken early for
    // the same reason.
    device = backend.get();
    audio = std::make_unique<AudioSystem>(std::move(backend));
    runtime.AddSystem(audio.get());
    auto owned = std::make_unique<Scene>("Test");
    scene = owned.get();
    runtime.ActivateScene(std::move(owned));
  }
  void TearDown() override {
    // The runtime was given a plain pointer and outlives audio, which is declared after it and so
    // destroyed first. Unless removed here, the runtime would be left with a dangling pointer.
    // audio is null when a test has already taken it down.
    if (audio) runtime.RemoveSystem(audio.get());
  }

  AudioSource* Source(const std::string& name, AudioClipPtr clip, bool loop = false) {
    AudioSource* s = scene->CreateObject(name)->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    return s;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(kFrame);
  }
  std::string Kinds() const {
    std::string s;
    // A space follows every kind, the last one too, which is why the expected strings end in one.
    for (const AudioEvent& e : device->events()) s += std::string(ToString(e.kind)) + " ";
    return s;
  }
};

}  // namespace

TEST_F(AudioFixture, PlayPauseUnPauseStop) {
  AudioSource* s = Source("Bin", halfSecond);
  s->Play();
  EXPECT_TRUE(s->isPlaying()) << "answers at once, before the device hears of it";
  EXPECT_EQ(Kinds(), "");
  Frames(1);
  ASSERT_EQ(Kinds(), "play ");
  const AudioEvent& play = device->events()[0];
  EXPECT_EQ(play.clip, "plink");
  EXPECT_EQ(play.source, "Bin");
  EXPECT_FALSE(play.loop);
  EXPECT_EQ(play.frame, 1);

  s->Pause();
  EXPECT_FALSE(s->isPlaying()) << "a paused source is not playing";
  EXPECT_TRUE(s->isPaused());
  // These frames pass while paused and must leave no trace: the list checked below holds one pause
  // and one unpause.
  Frames(5);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  Frames(1);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->isPaused());
  Frames(1);
  EXPECT_EQ(Kinds(), "play pause unpause stop ");
  EXPECT_EQ(audio->activeSourceCount(), 0u);

  s->UnPause();  // nothing to continue
  s->Pause();    // nothing to pause
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Kinds(), "play pause unpause stop ");
}

TEST_F(AudioFixture, ClipEndsByItselfAfterItsLengthNotCountingPauses) {
  struct Case {
    int pauseAfter, pauseFor;
  };
  for (Case c : {Case{0, 0}, Case{10, 12}, Case{28, 1}}) {
    SCOPED_TRACE(testing::Message() << "paused after " << c.pauseAfter << " frames for " << c.pauseFor);
    AudioSource* s = Source("Ball", halfSecond);
    s->Play();
    Frames(1);  // starts here
    int ended = -1;
    // i counts the frames after the starting one. With Case{10, 12} the pause comes before frame
    // 11 and the unpause before frame 23; ten frames have sounded and twenty remain, so the end
    // falls on frame 42, which is 30 + 12. The limit of 100 keeps a clip that never ends from
    // hanging the test.
    for (int i = 1; i <= 100 && ended < 0; ++i) {
      if (c.pauseFor > 0 && i == c.pauseAfter + 1) s->Pause();
      if (c.pauseFor > 0 && i == c.pauseAfter + c.pauseFor + 1) s->UnPause();
      Frames(1);
      // A paused source also says it is not playing, so both are asked; otherwise the pause would
      // be taken for the end.
      if (!s->isPlaying() && !s->isPaused()) ended = i;
    }
    EXPECT_EQ(ended, 30 + c.pauseFor);
    EXPECT_EQ(device->voiceCount(), 0);
    s->Pause();  // an ended source does not pause
    EXPECT_FALSE(s->isPaused());
    Destroy(s->gameObject());
    Frames(1);
  }
}

TEST_F(AudioFixture, LoopingKeepsPlayingUntilStopped) {
  AudioSource* s = Source("WateringCan", halfSecond, true);
  s->Play();
  Frames(200);  // more than six lengths
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(device->events()[0].loop);
  s->Stop();
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Kinds(), "play stop ");
}

TEST_F(AudioFixture, PlayStartsOverButContinuesAPausedSource) {
  AudioSource* s = Source("Knife", halfSecond);
  s->Play();
  Frames(20);
  s->Play();  // starts over: the whole length again
  // The first of these frames starts the clip again and the end comes 30 frames later, so it still
  // plays after 30 and is over after 31. Without the restart it would have ended after 11.
  Frames(30);
  EXPECT_TRUE(s->isPlaying());
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
  // Starting over stops the old voice before the new one begins. A clip that runs out by itself
  // adds no event, so no stop follows the last play.
  EXPECT_EQ(Kinds(), "play stop play ");

  device->ClearEvents();
  s->Play();
  Frames(10);
  s->Pause();
  Frames(5);
  s->Play();  // continues: 20 frames are left
  // Of the ten frames before the pause the first only started the clip, so nine of its thirty have
  // passed. It still plays after 20 more and ends with the 21st.
  Frames(20);
  EXPECT_TRUE(s->isPlaying());
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
  // The second Play reaches the device as an unpause; a stop and a play here would mean that the
  // clip had begun again.
  EXPECT_EQ(Kinds(), "play pause unpause ");

  s->Play();
  Frames(1);
  s->Pause();
  // The paused voice still belongs to the old clip, so continuing it would sound the wrong one.
  // Play has to compare clips before it resumes.
  s->clip = ToneClip("other", 0.5);
  s->Play();  // a new clip starts from its beginning
  Frames(1);
  EXPECT_EQ(device->events().back().clip, "other");
}

TEST_F(AudioFixture, CommandsOfOneFrameReachTheDeviceTogether) {
  // The band's way: start every loop, then silence it, in the same frame.
  AudioSource* guitar = Source("GuitarSeat", halfSecond, true);
  guitar->Play();
  guitar->volume = 0;
  // Two rows of one name: both start in turn; the last one is what plays.
  AudioSource* table = Source("Table", halfSecond);
  table->Play();
  table->clip = ToneClip("second", 0.5);
  table->Play();
  Frames(1);
  // One play for each source, in the order guitar, table. The table's first Play is replaced
  // within the frame and never reaches the device.
  ASSERT_EQ(Kinds(), "play play ");
  EXPECT_EQ(device->events()[0].volume, 0) << "never heard at full volume";
  EXPECT_EQ(device->events()[1].clip, "second");

  // Volume follows while playing, kept within 0 to 1.
  struct Case {
    float set, sent;
  };
  // NaN needs a case of its own: it compares false with everything, so an ordinary clamp lets it
  // through. It must arrive as 0.
  for (Case c : {Case{0.5f, 0.5f}, Case{1.5f, 1.0f}, Case{-1, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    // Going by way of 0.25 makes each round produce an event of its own. -1 and NaN both end at 0,
    // so the NaN round could otherwise pass on the event left by the round before.
    guitar->volume = 0.25f;
    Frames(1);
    guitar->volume = c.set;
    Frames(1);
    EXPECT_EQ(device->events().back().kind, AudioEvent::Kind::Volume);
    EXPECT_EQ(device->events().back().volume, c.sent) << c.set;
  }
}

TEST_F(AudioFixture, NothingToHearPlaysNothing) {
  AudioSource* s = Source("Goat", nullptr);
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  s->clip = AudioClip::Silent("keci");  // what a missing file gives
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  // Frames are run before looking, since a command reaches the device only then and an unwanted
  // one would show up here.
  Frames(3);
  EXPECT_EQ(Kinds(), "");

  // A playing source told to play silence falls quiet.
  s->clip = halfSecond;
  s->Play();
  Frames(1);
  s->clip = AudioClip::Silent("keci");
  s->Play();
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Kinds(), "play stop ");
}

TEST_F(AudioFixture, SwitchedOffCopiedOrDestroyedSources) {
  AudioSource* s = Source("Globe", halfSecond, true);
  s->volume = 0.7f;
  s->Play();
  Frames(1);

  SceneObject* copy = runtime.Instantiate(*s->gameObject());
  auto* c = copy->GetComponent<AudioSource>();
  EXPECT_FALSE(c->isPlaying()) << "a copy takes the settings, not the playback";
  EXPECT_EQ(c->clip, halfSecond);
  EXPECT_TRUE(c->loop);
  EXPECT_EQ(c->volume, 0.7f);

  // The source falls silent at once, but the device hears of the stop with the next frame.
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->Play();  // switched off: refused
  EXPECT_FALSE(s->isPlaying());
  Frames(1);
  EXPECT_EQ(Kinds(), "play stop ");

  c->Play();
  Frames(1);
  // The copy loops and is playing. If its end did not stop the voice, the sound would go on with
  // no source left to stop it.
  Destroy(copy);
  Frames(1);
  EXPECT_EQ(Kinds(), "play stop play stop ");
  EXPECT_EQ(device->voiceCount(), 0);
  EXPECT_EQ(audio->activeSourceCount(), 0u);
}

TEST_F(AudioFixture, MuteSilencesWithoutStopping) {
  AudioSource* s = Source("Theme", halfSecond, true);
  s->Play();
  Frames(1);
  // Muting goes to the device straight away, without waiting for a frame as a source's commands
  // do.
  audio->SetMuted(true);
  EXPECT_TRUE(device->muted());
  Frames(10);
  EXPECT_TRUE(s->isPlaying());
  AudioSource* t = Source("Click", halfSecond);
  t->Play();
  // A source started under mute still gets a voice, so it is already running when the sound comes
  // back.
  Frames(1);
  EXPECT_TRUE(device->events().back().muted);
  audio->SetMuted(false);
  EXPECT_FALSE(device->muted());
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioFixture, SourcesOutliveTheirAudioSystem) {
  AudioSource* s = Source("Bus", halfSecond, true);
  s->Play();
  Frames(1);
  // Removal comes before the reset, or the runtime would call a destroyed system in its next
  // frame. From the reset on, device points at nothing and must not be used.
  runtime.RemoveSystem(audio.get());
  audio.reset();
  EXPECT_FALSE(s->isPlaying());
  Log::SetCapture(true);
  s->Play();  // no system: nothing plays, told once
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  std::string log = Log::TakeCaptured();
  Log::SetCapture(false);
  // Two refused calls may leave one line at most; none passes as well.
  EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 1) << log;
  // The scene must still run with a source whose system is gone.
  Frames(1);
}

// --- the SDL device, on SDL's silent "dummy" driver ---

TEST(SdlMixerBackend, PlaysOnTheDummyDriverAndFallsBackWhenItCannotOpen) {
  {
    // SDL's audio device is shared by the whole process, so the block ends this backend's life
    // before another driver is tried.
    std::unique_ptr<AudioBackend> sdl = OpenSdlMixerBackend({.driver = "dummy"});
    ASSERT_NE(sdl, nullptr);
    EXPECT_EQ(sdl->name(), "sdl_mixer");
    // A rate and layout unlike the device's, so the clip is converted.
    VoiceId v = sdl->Start({.clip = ToneClip("hum", 5.0, 22050, 1), .loop = true, .volume = 0.5f, .source = "Test"});
    // 0 stands for no voice, which is also what the silent clip gets further down.
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(sdl->IsAlive(v));
    sdl->Pause(v);
    EXPECT_TRUE(sdl->IsAlive(v)) << "paused is alive";
    sdl->Resume(v);
    sdl->SetMuted(true);
    sdl->SetVolume(v, 0.2f);
    // More voices than the first set of channels.
    std::vector<VoiceId> many;
    // All forty are started before any is checked, so a start that took over an earlier voice's
    // channel would show. Each clip lasts 5 seconds and loops, so none can run out meanwhile.
    for (int i = 0; i < 40; ++i) many.push_back(sdl->Start({.clip = ToneClip("tick", 5.0), .loop = true}));
    for (VoiceId m : many) EXPECT_TRUE(sdl->IsAlive(m));
    sdl->Stop(v);
    EXPECT_FALSE(sdl->IsAlive(v));
    sdl->Stop(v);  // twice is harmless
    EXPECT_EQ(sdl->Start({.clip = AudioClip::Silent("none")}), 0u);
    sdl->Update();
  }
  Log::SetCapture(true);
  // SDL has no driver of this name, so opening fails. The caller still gets a usable backend, and
  // the log has to tell both the failure and its result.
  std::unique_ptr<AudioBackend> fallback = MakeAudioBackend({.kind = AudioBackendKind::SdlMixer, .driver = "no-such-driver"});
  std::string log = Log::TakeCaptured();
  Log::SetCapture(false);
  EXPECT_EQ(fallback->name(), "silent");
  EXPECT_NE(log.find("cannot"), std::string::npos) << log;
  EXPECT_NE(log.find("silently"), std::string::npos) << log;
}

// --- the recordings the synthesiser makes ---

TEST(SoundSynth, WritesEveryRecordingOfTheSoundTable) {
  const std::vector<std::string> names = {
      "ahsaptiksesi", "basketfilesi", "baskettopu",  "bateri",         "bicakkesme",   "mainTheme",   "copkutusu",
      "copkutusuacilma", "copkutusukapanma", "donmesesi", "dugmesesi",  "dugmesesi_1",  "dugmesesi_2", "elakin",
      "flut",         "gitar",        "kaydirak",    "keci",           "keciyemek",    "keman",       "kitapacilma",
      "kitapcekilme", "marakas",      "masteredTheme", "meyveYenilme", "nesnedusme",   "ottutami",    "oyuncakgicirti",
      "parsomen",     "pouring",      "ritimcubugu", "saat",           "salincak",     "sudokulme",   "suicilme",
      "sulamakabi",   "tahtarevalli", "takvimsesi",  "topsesi",        "yemdokme"};
  ASSERT_EQ(names.size(), 40u);
  // These sets pick the checks for each recording. Band, themes and loops are repeated, so their
  // ends must join; everything else is a short effect that starts and ends at zero. Band loops are
  // also held to a common length and loudness.
  const std::set<std::string> band = {"gitar", "keman", "flut", "marakas", "ritimcubugu", "bateri"};
  const std::set<std::string> themes = {"mainTheme", "masteredTheme"};
  const std::set<std::string> loops = {"donmesesi", "pouring", "sulamakabi", "yemdokme"};

  TempDir dir;
  std::string command = std::string(SCHOOL_SOUND_SYNTH) + " " + dir.path.string() + " > /dev/null";
  // std::system returns the shell's status, and 0 means that the program ran and reported success.
  ASSERT_EQ(std::system(command.c_str()), 0);

  // Besides the table's rows: the chewing a child's head plays, the camera button's shutter.
  const std::vector<std::string> extras = {"cigneme", "deklansor"};
  size_t files = std::distance(fs::directory_iterator(dir.path), fs::directory_iterator());
  // Counting the files as well as looking for each name also catches a recording that neither list
  // mentions.
  EXPECT_EQ(files, names.size() + extras.size());
  for (const std::string& name : extras) EXPECT_TRUE(fs::exists(dir.path / (name + ".wav"))) << name;
  int64_t bandLength = -1;
  std::map<std::string, double> bandRmsDb;
  std::vector<int> together;  // the six loops mixed at full volume
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    fs::path file = dir.path / (name + ".wav");
    std::vector<uint8_t> bytes = ReadBytes(file);
    EXPECT_EQ(bytes, ReadBytes(fs::path(SCHOOL_SOUNDS_DIR) / (name + ".wav"))) << "the same as the build's: deterministic";
    std::string problem;
    std::optional<WavData> wav = DecodeWav(bytes, &problem);
    ASSERT_TRUE(wav) << problem;
    EXPECT_EQ(problem, "");
    EXPECT_EQ(wav->frequency, 44100);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->bitsPerSample, 16);
    EXPECT_FALSE(wav->isFloat);
    // 12 bytes of RIFF header, 24 of format chunk and 8 of data header make 44, with 2 bytes for
    // each sample. Any extra chunk would break the sum.
    EXPECT_EQ(bytes.size(), 44 + wav->samples.size() * 2) << "a plain 44-byte header";

    const std::vector<int16_t>& s = wav->samples;
    ASSERT_GT(s.size(), 4000u);
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    // Decibels below full scale: a peak of 23198 is about -3 dB. An all-zero recording gives minus
    // infinity and fails either branch below.
    double peakDb = 20 * std::log10(peak / 32768.0);
    double seconds = static_cast<double>(s.size()) / 44100;
    if (band.count(name)) {
      if (bandLength < 0) bandLength = static_cast<int64_t>(s.size());
      EXPECT_EQ(static_cast<int64_t>(s.size()), bandLength) << "the instrument loops play in step";
      // Band loops are matched by average loudness further down, so their peaks only have to lie
      // in a range, roughly 2068 to 23198. The other recordings are set by their peak alone.
      EXPECT_LT(peakDb, -3.0);
      EXPECT_GT(peakDb, -24.0);
      double sum = 0;
      for (int16_t v : s) sum += static_cast<double>(v) * v;
      // The mean square is already a power, hence 10 and not 20 before the logarithm.
      bandRmsDb[name] = 10 * std::log10(sum / static_cast<double>(s.size()) / (32768.0 * 32768.0));
      together.resize(s.size());
      // Summed as int because six samples can reach 196608, far beyond 16 bits. The resize has an
      // effect only for the first loop as long as all lengths agree.
      for (size_t i = 0; i < s.size(); ++i) together[i] += s[i];
    } else {
      EXPECT_NEAR(peakDb, -3.0, 0.1);
    }
    if (themes.count(name)) {
      EXPECT_GE(seconds, 16.0);
      EXPECT_LE(seconds, 24.0);
    }
    if (band.count(name) || themes.count(name) || loops.count(name)) {
      // Round the seam: no bigger step than the sound takes anywhere else.
      int biggestStep = 0;
      for (size_t i = 1; i < s.size(); ++i) biggestStep = std::max(biggestStep, std::abs(s[i] - s[i - 1]));
      // When a loop repeats, its last sample is followed by its first. That step may be at most
      // half the largest one inside, in whole numbers: a largest step of 2001 allows 1000.
      EXPECT_LE(std::abs(s.front() - s.back()), biggestStep / 2);
    } else {
      EXPECT_EQ(s.front(), 0) << "starts in silence";
      EXPECT_EQ(s.back(), 0) << "ends in silence";
      EXPECT_LT(seconds, 2.5) << "effects are short";
    }
  }
  // Sixteen beats of 0.6 seconds make 9.6 seconds, or 423360 samples. The tolerance is far smaller
  // than one sample, so the length must be exact.
  EXPECT_NEAR(static_cast<double>(bandLength) / 44100, 9.6, 1e-9) << "4 bars at 100 beats a minute";
  // Each instrument alone as loud as the others (the shakers and sticks once fell far behind),
  // and all six together never clip.
  ASSERT_EQ(bandRmsDb.size(), band.size());
  // Indexing would insert a missing key in the middle of the loop. The size check above rules that
  // out, because only band names are ever put in.
  for (const auto& [name, db] : bandRmsDb) EXPECT_NEAR(db, bandRmsDb["gitar"], 2.5) << name;  // the spread the band has by design
  int mixedPeak = 0;
  for (int v : together) mixedPeak = std::max(mixedPeak, std::abs(v));
  EXPECT_LT(mixedPeak, 32767);
}
