/*
 * Turns the text of a play script into a list of commands, or into one error message. ParseScript
 * splits each line into words, picks a branch by the first word and the word count, and fills one
 * ScriptCommand through the small parsers above it, which return false on bad input and write
 * their results through references. The first bad line ends the parse and drops the commands read
 * so far, so a caller gets a whole script or none. Targets are checked for their form only; no
 * object is looked up here.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace app {
namespace {

// All of s has to be used up, so "1.5x" fails, and from_chars takes no leading space or '+'. It
// does read "inf" and "nan", which isfinite then refuses. out may have been written even when the
// result is false.
bool ParseFloat(std::string_view s, float& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// A value too large for T is an error rather than a wrapped number, and "3.5" fails because
// reading stops at the dot.
template <typename T> bool ParseInt(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Splits at the first comma, so "1,2,3" fails: the second part, "2,3", is not a whole number to
// ParseFloat.
bool ParsePair(std::string_view s, float& a, float& b) {
  size_t comma = s.find(',');
  return comma != std::string_view::npos && ParseFloat(s.substr(0, comma), a) && ParseFloat(s.substr(comma + 1), b);
}

// Cuts the offset off first, then reads the rest as a name or a pair: "100,200+1,-0.5" gives x
// 100, y 200, dx 1, dy -0.5. On false, why holds the message and t may be half filled.
bool ParseTarget(const std::string& word, ScriptTarget& t, std::string& why) {
  t.text = word;
  std::string_view s = word;
  // The offset starts at the first '+' after an object name; after screen
  // coordinates, at a '+' that is not the sign of a number or an exponent.
  size_t plus = std::string_view::npos;
  if (!s.empty() && s[0] == '@') {
    // An object name therefore cannot contain '+': "@A+B" is refused as a bad offset.
    plus = s.find('+');
  } else {
    // Starting at 1 keeps s[i - 1] in range. In "1e+2,5+1,0" the '+' after the 'e' is passed over
    // and the one after the 5 is the cut.
    for (size_t i = 1; i < s.size(); ++i)
      if (s[i] == '+' && s[i - 1] != ',' && s[i - 1] != 'e' && s[i - 1] != 'E') {
        plus = i;
        break;
      }
  }
  if (plus != std::string_view::npos) {
    if (!ParsePair(s.substr(plus + 1), t.dx, t.dy)) {
      why = "bad offset in \"" + word + "\" (expected +DX,DY in world units)";
      return false;
    }
    s = s.substr(0, plus);
  }
  if (!s.empty() && s[0] == '@') {
    t.isObject = true;
    t.object = std::string(s.substr(1));
    if (t.object.empty()) {
      why = "empty object name in \"" + word + "\"";
      return false;
    }
    return true;
  }
  if (!ParsePair(s, t.x, t.y)) {
    why = "bad target \"" + word + "\" (expected X,Y or @NAME)";
    return false;
  }
  return true;
}

}  // namespace

const char* ScriptOpName(ScriptOp op) {
  switch (op) {
    case ScriptOp::Frames: return "frames";
    case ScriptOp::Wait: return "wait";
    case ScriptOp::Down: return "down";
    case ScriptOp::Move: return "move";
    case ScriptOp::Hold: return "hold";
    case ScriptOp::Up: return "up";
    case ScriptOp::Cancel: return "cancel";
    case ScriptOp::Tap: return "tap";
    case ScriptOp::Camera: return "camera";
    case ScriptOp::Restart: return "restart";
    case ScriptOp::Reload: return "reload";
    case ScriptOp::Back: return "back";
    case ScriptOp::Photo: return "photo";
    case ScriptOp::Dump: return "dump";
    case ScriptOp::Screenshot: return "screenshot";
  }
  return "?";
}

Script ParseScript(const std::string& text) {
  Script script;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // Cut before the split into words, so a '#' inside a name or file name starts a comment too.
    if (size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;

    ScriptCommand c;
    c.line = lineNo;
    std::string why;
    auto bad = [&](const std::string& msg) {
      script.error = "line " + std::to_string(lineNo) + ": " + msg;
      script.commands.clear();
      return script;
    };
    auto finger = [&](const std::string& s) {
      return ParseInt(s, c.finger) && c.finger >= 0 && c.finger <= 9;
    };
    const std::string frameRange = " from 0 to " + std::to_string(kMaxFrames);
    const std::string& op = w[0];
    size_t n = w.size();
    if (op == "frames" && n == 2) {
      c.op = ScriptOp::Frames;
      if (!ParseInt(w[1], c.count) || c.count < 0 || c.count > kMaxFrames) return bad("frames needs a count" + frameRange);
    } else if (op == "wait" && n == 2) {
      c.op = ScriptOp::Wait;
      float s;
      if (!ParseFloat(w[1], s) || s < 0 || s > kMaxWaitSeconds)
        return bad("wait needs seconds from 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)));
      c.seconds = s;
    } else if (op == "down" && n == 3) {
      c.op = ScriptOp::Down;
      if (!finger(w[1])) return bad("finger must be 0 to 9");
      if (!ParseTarget(w[2], c.target, why)) return bad(why);
    } else if (op == "move" && (n == 3 || n == 5)) {
      c.op = ScriptOp::Move;
      c.count = 10;
      if (!finger(w[1])) return bad("finger must be 0 to 9");
      if (!ParseTarget(w[2], c.target, why)) return bad(why);
      if (n == 5 && (w[3] != "frames" || !ParseInt(w[4], c.count) || c.count < 1 || c.count > kMaxFrames))
        return bad("move ends with \"frames N\", N from 1 to " + std::to_string(kMaxFrames));
    } else if (op == "hold" && n == 3) {
      c.op = ScriptOp::Hold;
      if (!finger(w[1])) return bad("finger must be 0 to 9");
      if (!ParseInt(w[2], c.count) || c.count < 0 || c.count > kMaxFrames) return bad("hold needs a count of frames" + frameRange);
    } else if ((op == "up" && (n == 2 || n == 3)) || (op == "cancel" && n == 2)) {
      c.op = op == "up" ? ScriptOp::Up : ScriptOp::Cancel;
      if (!finger(w[1])) return bad("finger must be 0 to 9");
      // Only "up" can get here with three words, since "cancel" enters this branch with two.
      if (n == 3) {
        if (!ParseTarget(w[2], c.target, why)) return bad(why);
        c.hasTarget = true;
      }
    } else if (op == "tap" && n == 2) {
      c.op = ScriptOp::Tap;
      if (!ParseTarget(w[1], c.target, why)) return bad(why);
    } else if (op == "camera" && n == 2) {
      c.op = ScriptOp::Camera;
      float x, y;
      // A lone number sets cameraX only. "12,-7.5" is not used up by ParseFloat, so it falls to
      // the pair and sets both. An @target leaves both empty.
      if (ParseFloat(w[1], x)) {
        c.cameraX = x;
      } else if (w[1][0] != '@' && ParsePair(w[1], x, y)) {
        c.cameraX = x;
        c.cameraY = y;
      } else if (w[1][0] != '@') {
        return bad("camera needs X, X,Y or an @target");
      } else if (!ParseTarget(w[1], c.target, why)) {
        return bad(why);
      }
    } else if ((op == "restart" || op == "reload" || op == "back" || op == "photo") && n == 1) {
      c.op = op == "restart" ? ScriptOp::Restart
             : op == "reload" ? ScriptOp::Reload
             : op == "back"   ? ScriptOp::Back
                              : ScriptOp::Photo;
    } else if ((op == "dump" || op == "screenshot") && n == 2) {
      c.op = op == "dump" ? ScriptOp::Dump : ScriptOp::Screenshot;
      c.file = w[1];
    } else {
      // Separates a known command with the wrong word count from an unknown one. A new command
      // needs its name here as well as a branch above.
      static const char* known[] = {"frames", "wait", "down", "move", "hold", "up", "cancel",
                                    "tap", "camera", "restart", "reload", "back", "photo", "dump", "screenshot"};
      for (const char* k : known)
        if (op == k) return bad("wrong arguments for \"" + op + "\"");
      return bad("unknown command \"" + op + "\"");
    }
    script.commands.push_back(std::move(c));
  }
  // Text with nothing but blank lines and comments gives no commands and an empty error.
  return script;
}

}  // namespace app
