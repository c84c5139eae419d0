/*
 * Checks the push client in two layers: a local backend that takes messages from JSON files in a
 * folder, and PushMessaging, which passes its reports, tokens and messages to registered
 * callbacks. Callbacks are tied to an owner and run from Deliver, so a test registers them, lets
 * the dependency check finish and then calls Deliver once for each stage. Files that cannot be
 * used must be refused with a reason or passed over, and the token must stay out of the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/local_push_backend.h"
#include "engine/platform/push_messaging.h"

using namespace engine;

namespace {

TEST(LocalPushBackend, ReadsAMessageFileDefensively) {
  // Nine nested arrays are refused by the JSON reader itself; a shallower array is read and then
  // refused for not being an object.
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    const char* why;  // part of the reason
  } cases[] = {
      {"a whole message", R"({"from": "news", "messageId": "7", "notification": {"title": "T", "body": "B"}, "data": {"k": "v"}})", true, ""},
      {"a sender alone", R"({"from": "news"})", true, ""},
      {"not JSON", "{\"from\": ", false, "not readable JSON"},
      {"too deep", std::string(9, '[') + std::string(9, ']'), false, "not readable JSON"},
      {"an array", "[1, 2]", false, "not an object"},
      {"no sender", R"({"data": {}})", false, "no sender"},
      {"an empty sender", R"({"from": ""})", false, "no sender"},
      {"a number for the id", R"({"from": "a", "messageId": 3})", false, "\"messageId\" is a number"},
      {"data of numbers", R"({"from": "a", "data": {"n": 1}})", false, "is not a string"},
      {"a notification that is text", R"({"from": "a", "notification": "hi"})", false, "not an object"},
      {"comments", "// hello\n{\"from\": \"a\"}", false, "not readable JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PushMessage m;
    std::string why;
    EXPECT_EQ(LocalPushBackend::ParseMessage(c.text, m, why), c.ok);
    // For accepted messages the expected part is empty, which is found in any text, so this check
    // only bites on refusals.
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
  PushMessage m;
  std::string why;
  // Parses the first case again to look at its fields. It must succeed before at("k") runs, which
  // throws if the key is absent.
  ASSERT_TRUE(LocalPushBackend::ParseMessage(cases[0].text, m, why));
  EXPECT_EQ(m.from, "news");
  EXPECT_EQ(m.body, "B");
  EXPECT_EQ(m.data.at("k"), "v");
}

TEST(LocalPushBackend, LogSafeShowsControlsAndOtherBytesAsQuestionMarks) {
  EXPECT_EQ(LogSafe("ok text"), "ok text");
  // The newline, the escape byte and 0x7f each become one question mark, while the printable
  // "[31m" stays.
  EXPECT_EQ(LogSafe("a\nb\x1b[31m\x7f"), "a?b?[31m?");
  // Replacement goes byte by byte, so one letter of two UTF-8 bytes gives two marks.
  EXPECT_EQ(LogSafe("\xc3\xa7"), "??");
  EXPECT_EQ(LogSafe("abcdef", 3), "abc...");
}

// The process id keeps parallel runs apart, but two of these alive in one process would share a
// folder, and the first to go would delete it.
struct TempFolder {
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("push_test_" + std::to_string(::getpid()));
  TempFolder() { std::filesystem::create_directories(path); }
  ~TempFolder() { std::filesystem::remove_all(path); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
};

TEST(PushMessaging, ReportsTokensAndMessagesOnTheCallersThreadOnlyToLiveOwners) {
  TempFolder folder;
  // "b.json" is written before "a.json", so the expected order can only come from sorting by name.
  folder.Write("b.json", R"({"from": "second"})");
  folder.Write("a.json", R"({"from": "first"})");
  // The value alone fills the size limit, and the JSON around it takes the file over.
  folder.Write("big.json", "{\"from\": \"x\", \"data\": {\"k\": \"" + std::string(LocalPushBackend::kMaxFileBytes, 'x') + "\"}}");
  folder.Write("note.txt", "not a message");
  PushMessaging push(std::make_unique<LocalPushBackend>(folder.path));
  auto owner = std::make_shared<int>(0);
  auto gone = std::make_shared<int>(0);
  std::vector<int> reports;
  std::vector<std::string> tokens, senders;
  // The client is started from inside the report, so the token and messages it brings are left for
  // the second Deliver.
  push.CheckAndFixDependenciesAsync(owner, [&](int status) {
    reports.push_back(status);
    if (status == kPushDependenciesAvailable) push.DefaultInstance();
  });
  push.CheckAndFixDependenciesAsync(gone, [&](int status) { reports.push_back(100 + status); });
  push.AddTokenListener(owner, [&](const std::string& t) { tokens.push_back(t); });
  push.AddMessageListener(owner, [&](const PushMessage& m) { senders.push_back(m.from); });
  push.AddMessageListener(gone, [&](const PushMessage& m) { senders.push_back("gone:" + m.from); });
  // Dropped after registering and before any delivery: its callbacks must stay silent, or a report
  // of 100 or more or a "gone:" sender would show up.
  gone.reset();

  Log::SetCapture(true);
  push.FinishChecks();
  push.Deliver();  // the report: the client starts and hands over its token and files
  push.Deliver();  // what the start handed over
  std::string log = Log::TakeCaptured();
  Log::SetCapture(false);
  EXPECT_EQ(reports, std::vector<int>{0});
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].size(), 32u);
  EXPECT_EQ(senders, (std::vector<std::string>{"first", "second"}));  // by file name
  EXPECT_NE(log.find("\"big.json\" is larger than"), std::string::npos) << log;
  // The token identifies this client, so no log line may contain it.
  EXPECT_EQ(log.find(tokens[0]), std::string::npos);
  EXPECT_EQ(log.find("note.txt"), std::string::npos);
}

TEST(PushMessaging, APathThatIsNotAFolderFailsTheCheck) {
  TempFolder folder;
  folder.Write("file", "x");
  EXPECT_EQ(LocalPushBackend(folder.path / "file").CheckDependencies(), 1);
  // A folder that does not exist passes like one that does; only something else in its place
  // fails, with 1.
  EXPECT_EQ(LocalPushBackend(folder.path / "absent").CheckDependencies(), kPushDependenciesAvailable);
  EXPECT_EQ(LocalPushBackend(folder.path).CheckDependencies(), kPushDependenciesAvailable);
}

}  // namespace
