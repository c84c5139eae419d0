/*
 * Turns saved records, lists of them, maps of bools and vectors into JSON text and back. Both
 * directions use the same constant tables of member name, kind and accessor, which TypeOf picks
 * for a C++ type. Serialize walks a value with a Writer that fills a TextBuffer; Read lets the
 * parser drive a Reader, which stores values straight into the target by way of a stack of open
 * objects and lists. Table order fixes the order of the written text, while the reader finds
 * members by name in any order. Input that fails gives an error text and no value.
 */
#include "game/saved/custom_json_converter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

#include "engine/json/json_sax.h"

#include "engine/core/log.h"
#include "game/saved/json_float.h"

namespace game {
namespace {

// --- what a record holds: one table per record, used by the writer and the reader ---

enum class Kind : uint8_t {
  kString,  // std::optional<std::string>
  kFloat,
  kInt32,  // int32_t or an enumeration over it
  kBool,
  kVector,
  kRecord,
  kList,
  kIntBoolMap,
  kStringBoolMap,
  kListElement,  // reader only: the next element of a list
  kSkip,         // reader only: a value nobody wants
};

// Member keys as written, `"Name":`, kept in a fixed-size array so that the
// writer copies a whole key with one fixed-size move.
constexpr std::size_t kKeyRoom = 32;

// One row of a record's table. The accessor returns the member's address without its type, so
// whoever uses it must cast by kind.
struct Member {
  std::string_view name;
  Kind kind;
  void* (*at)(void* record);
  char key[kKeyRoom] = {};
  std::size_t keyLength = 0;
};

// Describes a type to code that sees only void pointers. Which fields are set depends on the kind:
// records have members, lists have an element type and the three functions, and for the other
// kinds these pointers stay null.
struct TypeInfo {
  std::string_view name;  // for log lines
  Kind kind;
  const Member* members = nullptr;  // records
  std::size_t memberCount = 0;
  const TypeInfo* element = nullptr;  // lists
  void* (*append)(void* list) = nullptr;
  std::size_t (*size)(const void* list) = nullptr;
  const void* (*item)(const void* list, std::size_t index) = nullptr;
};

// Picks the kind at compile time. The last branch takes whatever the others left, so a member of
// an unsupported type stops the build at its assertion instead of being cast wrongly at run time.
template <typename T> constexpr Kind KindOf() {
  if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    return Kind::kString;
  } else if constexpr (std::is_same_v<T, float>) {
    return Kind::kFloat;
  } else if constexpr (std::is_same_v<T, bool>) {
    return Kind::kBool;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return Kind::kInt32;
  } else if constexpr (std::is_enum_v<T>) {
    // LoadInt32 and StoreInt32 copy exactly four bytes, so an enumeration of another width would
    // be read and written wrongly.
    static_assert(std::is_same_v<std::underlying_type_t<T>, int32_t>, "saved enumerations are 32-bit");
    return Kind::kInt32;
  } else if constexpr (std::is_same_v<T, engine::Vector3>) {
    return Kind::kVector;
  } else {
    static_assert(std::is_same_v<T, std::map<int32_t, bool>>, "a member type the JSON form does not know");
    return Kind::kIntBoolMap;
  }
}

// Splits a member pointer into its class and member type. At casts the void pointer back to that
// class, so it must be given a record of the very type its table was made for.
template <auto P> struct MemberPointer;
template <typename C, typename T, T C::*P> struct MemberPointer<P> {
  using Type = T;
  static void* At(void* record) { return &(static_cast<C*>(record)->*P); }
};

// Builds the key text at compile time: Id becomes a quote, the two letters, a quote and a colon,
// with keyLength 5. Three characters are added to a name, so the longest that fits the 32 is 29.
template <auto P> constexpr Member Field(std::string_view name) {
  Member m{name, KindOf<typename MemberPointer<P>::Type>(), &MemberPointer<P>::At};
  if (name.size() + 3 > kKeyRoom) return m;  // keyLength 0: KeysFit below refuses the table
  m.key[0] = '"';
  for (std::size_t i = 0; i < name.size(); ++i) m.key[i + 1] = name[i];
  m.key[name.size() + 1] = '"';
  m.key[name.size() + 2] = ':';
  m.keyLength = name.size() + 3;
  return m;
}

// Saved order and names: the text depends on both.
constexpr Member kMovableMembers[] = {
    Field<&MovableModel::Id>("Id"),
    Field<&MovableModel::Name>("Name"),
    Field<&MovableModel::DefaultPosition>("DefaultPosition"),
    Field<&MovableModel::CurrentPosition>("CurrentPosition"),
    Field<&MovableModel::DefaultRotation>("DefaultRotation"),
    Field<&MovableModel::CurrentRotation>("CurrentRotation"),
    Field<&MovableModel::CurrentScale>("CurrentScale"),
    Field<&MovableModel::Type>("Type"),
    Field<&MovableModel::DefaultParentType>("DefaultParentType"),
    Field<&MovableModel::CurrentParentType>("CurrentParentType"),
    Field<&MovableModel::DefaultParentId>("DefaultParentId"),
    Field<&MovableModel::CurrentParentId>("CurrentParentId"),
    Field<&MovableModel::HandType>("HandType"),
    Field<&MovableModel::MovementType>("MovementType"),
    Field<&MovableModel::IsPersistent>("IsPersistent"),
    Field<&MovableModel::IsDeleted>("IsDeleted"),
};
constexpr Member kUnmovableMembers[] = {
    Field<&UnmovableModel::Id>("Id"),
    Field<&UnmovableModel::Name>("Name"),
    Field<&UnmovableModel::DefaultPosition>("DefaultPosition"),
    Field<&UnmovableModel::DefaultParentType>("DefaultParentType"),
    Field<&UnmovableModel::DefaultParentId>("DefaultParentId"),
    Field<&UnmovableModel::Type>("Type"),
};
constexpr Member kCharacterMembers[] = {
    Field<&CharacterModel::Id>("Id"),
    Field<&CharacterModel::Name>("Name"),
    Field<&CharacterModel::DefaultPosition>("DefaultPosition"),
    Field<&CharacterModel::CurrentPosition>("CurrentPosition"),
    Field<&CharacterModel::CurrentScale>("CurrentScale"),
    Field<&CharacterModel::DefaultParentType>("DefaultParentType"),
    Field<&CharacterModel::CurrentParentType>("CurrentParentType"),
    Field<&CharacterModel::DefaultParentId>("DefaultParentId"),
    Field<&CharacterModel::CurrentParentId>("CurrentParentId"),
};
constexpr Member kPaintingMembers[] = {
    Field<&PaintingModel::PaintingIndex>("PaintingIndex"),
    Field<&PaintingModel::PartsStatus>("PartsStatus"),
};

// Turns a name that did not fit into a build error. Otherwise the writer would advance by a key
// length of 0 and put out a value without its name.
template <std::size_t N> constexpr bool KeysFit(const Member (&members)[N]) {
  for (const Member& m : members)
    if (m.keyLength == 0) return false;
  return true;
}
static_assert(KeysFit(kMovableMembers) && KeysFit(kUnmovableMembers) && KeysFit(kCharacterMembers) &&
              KeysFit(kPaintingMembers), "a member name is longer than kKeyRoom allows");

// The member count comes from the array's own size, so a row added to a table is written and read
// without a change here.
template <std::size_t N> constexpr TypeInfo RecordType(std::string_view name, const Member (&members)[N]) {
  return {name, Kind::kRecord, members, N};
}

// Gives the list functions their element type back. The address Append returns holds only until
// the next append, which may move the vector's elements, so the reader has to finish one element
// before it starts another.
template <typename R> struct ListOps {
  static void* Append(void* list) { return &static_cast<std::vector<R>*>(list)->emplace_back(); }
  static std::size_t Size(const void* list) { return static_cast<const std::vector<R>*>(list)->size(); }
  static const void* Item(const void* list, std::size_t i) { return &(*static_cast<const std::vector<R>*>(list))[i]; }
};

template <typename R> constexpr TypeInfo ListType(std::string_view name, const TypeInfo& element) {
  return {name, Kind::kList, nullptr, 0, &element, &ListOps<R>::Append, &ListOps<R>::Size, &ListOps<R>::Item};
}

constexpr TypeInfo kMovableType = RecordType("a MovableModel", kMovableMembers);
constexpr TypeInfo kUnmovableType = RecordType("a UnmovableModel", kUnmovableMembers);
constexpr TypeInfo kCharacterType = RecordType("a CharacterModel", kCharacterMembers);
constexpr TypeInfo kPaintingType = RecordType("a PaintingModel", kPaintingMembers);
// The list types point at the record types above, which therefore have to be defined first and
// live as long as the program.
constexpr TypeInfo kMovableList = ListType<MovableModel>("a list of MovableModel", kMovableType);
constexpr TypeInfo kUnmovableList = ListType<UnmovableModel>("a list of UnmovableModel", kUnmovableType);
constexpr TypeInfo kCharacterList = ListType<CharacterModel>("a list of CharacterModel", kCharacterType);
constexpr TypeInfo kVectorType = {"a vector", Kind::kVector};
constexpr TypeInfo kStringBoolMap = {"a map of bools by text", Kind::kStringBoolMap};
constexpr TypeInfo kIntBoolMap = {"a map of bools by number", Kind::kIntBoolMap};

// Has no general body, so a type without a specialization below cannot be serialized or read: the
// build fails.
template <typename T> const TypeInfo& TypeOf();
template <> const TypeInfo& TypeOf<MovableModel>() { return kMovableType; }
template <> const TypeInfo& TypeOf<UnmovableModel>() { return kUnmovableType; }
template <> const TypeInfo& TypeOf<CharacterModel>() { return kCharacterType; }
template <> const TypeInfo& TypeOf<PaintingModel>() { return kPaintingType; }
template <> const TypeInfo& TypeOf<std::vector<MovableModel>>() { return kMovableList; }
template <> const TypeInfo& TypeOf<std::vector<UnmovableModel>>() { return kUnmovableList; }
template <> const TypeInfo& TypeOf<std::vector<CharacterModel>>() { return kCharacterList; }
template <> const TypeInfo& TypeOf<engine::Vector3>() { return kVectorType; }
template <> const TypeInfo& TypeOf<std::map<std::string, bool>>() { return kStringBoolMap; }
template <> const TypeInfo& TypeOf<std::map<int32_t, bool>>() { return kIntBoolMap; }

int32_t LoadInt32(const void* p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);  // an enumeration over int32_t has its representation
  return v;
}

void StoreInt32(void* p, int32_t v) { std::memcpy(p, &v, sizeof v); }

// --- the derived vector members ---

// One product per statement, so that no fused multiply-add changes a last bit
// (clang fuses only within one expression; GCC in ISO mode not at all).
float SqrMagnitude(engine::Vector3 v) {
  const float xx = v.x * v.x;
  const float yy = v.y * v.y;
  const float zz = v.z * v.z;
  // The order of the additions is part of the result, as float addition rounds at each step. For
  // (1, 2, 2) the sums are 5 and then 9.
  const float xy = xx + yy;
  return xy + zz;
}

float Magnitude(engine::Vector3 v) { return std::sqrt(SqrMagnitude(v)); }

// Below a length of 1e-5 a vector has no direction: its normalized form is zero.
engine::Vector3 Normalized(engine::Vector3 v) {
  const float m = Magnitude(v);
  // (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0). A NaN length fails the comparison as well,
  // so such a vector also gives zero.
  return m > 1e-5f ? engine::Vector3{v.x / m, v.y / m, v.z / m} : engine::Vector3{};
}

bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Value equality as the omission judges it: exact, component by component (so
// 0 equals -0 and a NaN equals a NaN). Not the squared-distance test of positions:
// with that, a vector of length 1.000001 would lose its "normalized" as well.
bool SameVector(engine::Vector3 a, engine::Vector3 b) {
  return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z);
}

// --- writer ---

// The text being written. Writes go through a raw pointer into room made ahead,
// since a list is thousands of tiny pieces and std::string's append costs more
// than the piece.
class TextBuffer {
 public:
  explicit TextBuffer(std::size_t capacity) {
    // Resized and not merely reserved, because characters may be written through data() only
    // within the string's size. The spare tail is cut off in Take.
    text_.resize(std::max<std::size_t>(capacity, 64));
    p_ = text_.data();
    end_ = p_ + text_.size();
  }
  // Makes room for `n` more characters and returns where they go.
  char* Room(std::size_t n) {
    // The pointer holds only until the next call that makes room, since growing may move the text.
    // Ask again after writing anything else.
    if (static_cast<std::size_t>(end_ - p_) < n) Grow(n);
    return p_;
  }
  // The characters up to `to` (within the room made) are written.
  void Advance(char* to) { p_ = to; }
  // N counts the literal's closing zero, which must not reach the text.
  template <std::size_t N> void Put(const char (&text)[N]) {
    std::memcpy(Room(N - 1), text, N - 1);
    p_ += N - 1;
  }
  void Put(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    p_ += text.size();
  }
  void Put(char c) {
    *Room(1) = c;
    ++p_;
  }
  // Copies an earlier part of the text to its end.
  void Repeat(std::size_t offset, std::size_t length) {
    // Room is made first because it may move the text; only then is the source address worked out
    // from its offset. The source must lie wholly within the text already written, so the two
    // spans cannot overlap.
    char* to = Room(length);
    std::memcpy(to, text_.data() + offset, length);
    p_ += length;
  }
  std::size_t size() const { return static_cast<std::size_t>(p_ - text_.data()); }
  // Ends the buffer's use: the string is moved out, and the write pointers no longer belong to it.
  std::string Take() {
    text_.resize(size());
    return std::move(text_);
  }

 private:
  // Doubles the size, or takes what is needed if that is more: with size 64, 60 used and 100
  // wanted, the new size is 160. Both pointers are set again, as resizing may move the characters.
  void Grow(std::size_t n) {
    const std::size_t used = size();
    text_.resize(std::max(text_.size() * 2, used + n));
    p_ = text_.data() + used;
    end_ = text_.data() + text_.size();
  }
  std::string text_;
  char* p_ = nullptr;
  char* end_ = nullptr;
};

template <std::size_t N> char* Put(char* p, const char (&text)[N]) {
  std::memcpy(p, text, N - 1);
  return p + N - 1;
}

constexpr char kHex[] = "0123456789abcdef";

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n;
  uint32_t cp;
  if (c < 0x80) return 1;
  // Bytes 80 to bf only continue a sequence, and c0 and c1 could only start overlong forms, so
  // none of them is taken as a start. That is why the overlong test below needs no two-byte case.
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
    cp = c & 0x1f;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    cp = c & 0x0f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  // Each further byte adds six bits: for e2 82 ac the value goes from 2 to 0x82 and then to
  // 0x20ac.
  for (std::size_t k = 1; k < n; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3f);
  }
  // UTF-8 allows only the shortest form of a character and no surrogate halves, so these are
  // refused even though their bits are well formed.
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
  if (overlong || surrogate || cp > 0x10ffff) return 0;
  return n;
}

// A JSON string. Bytes that are not UTF-8 become U+FFFD, so that a stray byte in
// a name can never make the whole saved list unreadable.
void PutQuoted(TextBuffer& out, std::string_view s) {
  // Asks for the worst case once, so the loop can write without further checks: ten bytes of input
  // get room for 62 characters. A stray byte turns into three bytes, well within its six.
  char* p = out.Room(2 + 6 * s.size());  // an escape is at most six characters
  *p++ = '"';
  bool replaced = false;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Plain characters are copied as they are. So is 0x7f, since JSON demands escapes only below
    // 0x20 and for the quote and the backslash.
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
      *p++ = static_cast<char>(c);
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (std::size_t n = Utf8Length(s, i)) {
        std::memcpy(p, s.data() + i, n);
        p += n;
        i += n;
      } else {
        p = Put(p, "\xef\xbf\xbd");
        replaced = true;
        // Moves on by a single byte, so that a good character right after a stray one is kept. Two
        // stray bytes give two replacement characters.
        ++i;
      }
      continue;
    }
    *p++ = '\\';
    switch (c) {
      case '"': *p++ = '"'; break;
      case '\\': *p++ = '\\'; break;
      case '\b': *p++ = 'b'; break;
      case '\f': *p++ = 'f'; break;
      case '\n': *p++ = 'n'; break;
      case '\r': *p++ = 'r'; break;
      case '\t': *p++ = 't'; break;
      default:
        // Reached only for control characters below 0x20, so the first two hex digits are zero:
        // 0x1f is written as a backslash and u001f.
        p = Put(p, "u00");
        *p++ = kHex[c >> 4];
        *p++ = kHex[c & 15];
    }
    ++i;
  }
  *p++ = '"';
  out.Advance(p);
  if (replaced) engine::Log::Debug("saved text: a string that is not UTF-8 was written with U+FFFD in place of its stray bytes");
}

void PutInt(TextBuffer& out, int64_t v) {
  // The longest int64_t takes 20 characters with its sign, so the conversion cannot run out of
  // room and its error code needs no check.
  char* p = out.Room(24);
  out.Advance(std::to_chars(p, p + 24, v).ptr);
}

// Nesting of "normalized" objects is at most this deep (three in practice).
constexpr int kMaxVectorNesting = 8;
// Room for one level of a vector's text, without the nested "normalized".
constexpr std::size_t kVectorLevelRoom = 64 + 5 * kMaxJsonFloatLength;

// `outer` holds the vectors being written around this one.
void PutVector(TextBuffer& out, engine::Vector3 v, engine::Vector3* outer, int outerCount) {
  // Writes the components, then the normalized vector as a nested object, unless that would repeat
  // this vector or one around it. (0, 0, 2) nests (0, 0, 1), which is its own normalized form and
  // nests nothing more; a zero vector nests nothing at all.
  char* p = out.Room(kVectorLevelRoom);
  p = WriteJsonFloat(Put(p, "{\"x\":"), v.x);
  p = WriteJsonFloat(Put(p, ",\"y\":"), v.y);
  p = WriteJsonFloat(Put(p, ",\"z\":"), v.z);
  const engine::Vector3 n = Normalized(v);
  bool repeated = SameVector(n, v);
  // Should rounding make normalization lead back to an earlier vector, the comparison with the
  // outer ones ends the nesting there.
  for (int i = 0; i < outerCount && !repeated; ++i) repeated = SameVector(n, outer[i]);
  // Holds for an outerCount up to 6, so the store below stays within the caller's array of eight.
  if (!repeated && outerCount + 1 < kMaxVectorNesting) {
    out.Advance(Put(p, ",\"normalized\":"));
    outer[outerCount] = v;
    PutVector(out, n, outer, outerCount + 1);
    // The old pointer is of no use here: the nested call has advanced the text and may have moved
    // it.
    p = out.Room(kVectorLevelRoom);
  }
  p = WriteJsonFloat(Put(p, ",\"magnitude\":"), Magnitude(v));
  p = WriteJsonFloat(Put(p, ",\"sqrMagnitude\":"), SqrMagnitude(v));
  *p++ = '}';
  out.Advance(p);
}

// Records repeat their vectors: a prop's current place is mostly its place as
// built, scales are mostly one, rotations mostly zero. The text of each of the
// last few vectors is remembered (as a span of the output) and copied when the
// same bits come again.
class RecentVectors {
 public:
  // Compares bits and not values, so 0 and -0 count as different and neither is given the other's
  // text. A length of 0 marks an unused entry, whose zeroed bits would otherwise match a zero
  // vector.
  void Put(TextBuffer& out, engine::Vector3 v) {
    for (const Entry& e : entries_)
      if (e.length && std::memcmp(e.bits, &v, sizeof e.bits) == 0) {
        out.Repeat(e.offset, e.length);
        return;
      }
    // The span is kept as an offset and a length, because an address would go stale when the
    // buffer grows.
    const std::size_t start = out.size();
    engine::Vector3 outer[kMaxVectorNesting];
    PutVector(out, v, outer, 0);
    Entry& e = entries_[next_];
    // Entries are replaced in turn, oldest first; a hit does not renew an entry.
    next_ = (next_ + 1) % kSize;
    std::memcpy(e.bits, &v, sizeof e.bits);
    e.offset = start;
    e.length = out.size() - start;
  }

 private:
  static constexpr std::size_t kSize = 8;  // more than one record's vectors
  struct Entry {
    unsigned char bits[sizeof(float) * 3] = {};
    std::size_t offset = 0;
    std::size_t length = 0;
  };
  // The comparison and the copies treat a vector as three floats side by side, so a padded or
  // larger vector type must not get through.
  static_assert(sizeof(engine::Vector3) == sizeof(Entry::bits));
  Entry entries_[kSize];
  std::size_t next_ = 0;
};

// Names in a JSON object are text, so number keys are quoted too: 1 with true becomes {"1":true}.
// An empty map gives {}. The map's sorted order makes equal maps give equal text.
template <typename Map> void PutBoolMap(TextBuffer& out, const Map& map) {
  out.Put('{');
  bool first = true;
  for (const auto& [key, value] : map) {
    if (!first) out.Put(',');
    first = false;
    if constexpr (std::is_same_v<typename Map::key_type, std::string>) {
      PutQuoted(out, key);
    } else {
      out.Put('"');
      PutInt(out, key);
      out.Put('"');
    }
    if (value) {
      out.Put(":true");
    } else {
      out.Put(":false");
    }
  }
  out.Put('}');
}

// Keeps the text and the remembered vectors together, because the remembered spans are offsets
// into this one buffer and mean nothing in another.
class Writer {
 public:
  explicit Writer(std::size_t capacity) : out_(capacity) {}

  void Value(const TypeInfo& type, const void* p) {
    if (type.kind == Kind::kRecord) {
      Record(type, p);
    } else if (type.kind == Kind::kList) {
      const std::size_t n = type.size(p);
      out_.Put('[');
      for (std::size_t i = 0; i < n; ++i) {
        if (i) out_.Put(',');
        Value(*type.element, type.item(p, i));
      }
      out_.Put(']');
    } else {
      // A vector or map asked for on its own is written just as it would be inside a record.
      PutMember(type.kind, p);
    }
  }

  std::string Take() { return out_.Take(); }

 private:
  void Record(const TypeInfo& type, const void* record) {
    out_.Put('{');
    for (std::size_t i = 0; i < type.memberCount; ++i) {
      const Member& m = type.members[i];
      char* p = out_.Room(kKeyRoom + 1);
      if (i) *p++ = ',';
      // Copies all 32 bytes, since a fixed size is quick, but advances by the key's real length.
      // For Id that is 5, and the value then overwrites the padding; the extra character of room
      // is for the comma.
      std::memcpy(p, m.key, kKeyRoom);
      out_.Advance(p + m.keyLength);
      // The accessor takes a mutable record only to serve the reader too; nothing is changed.
      PutMember(m.kind, m.at(const_cast<void*>(record)));
    }
    out_.Put('}');
  }

  void PutMember(Kind kind, const void* p) {
    switch (kind) {
      case Kind::kString: {
        const auto& s = *static_cast<const std::optional<std::string>*>(p);
        // A missing string becomes null and an empty one a pair of quotes, so the reader can tell
        // the two apart.
        if (s) {
          PutQuoted(out_, *s);
        } else {
          out_.Put("null");
        }
        break;
      }
      case Kind::kFloat: out_.Advance(WriteJsonFloat(out_.Room(kMaxJsonFloatLength), *static_cast<const float*>(p))); break;
      case Kind::kInt32: PutInt(out_, LoadInt32(p)); break;
      case Kind::kBool:
        if (*static_cast<const bool*>(p)) {
          out_.Put("true");
        } else {
          out_.Put("false");
        }
        break;
      case Kind::kVector: recent_.Put(out_, *static_cast<const engine::Vector3*>(p)); break;
      case Kind::kIntBoolMap: PutBoolMap(out_, *static_cast<const std::map<int32_t, bool>*>(p)); break;
      case Kind::kStringBoolMap: PutBoolMap(out_, *static_cast<const std::map<std::string, bool>*>(p)); break;
      default: out_.Put("null"); break;  // records and lists are no members of a record yet
    }
  }

  TextBuffer out_;
  RecentVectors recent_;
};

// About the length of one record's text, to allocate a list's text at once.
constexpr std::size_t kRecordTextEstimate = 1280;

template <typename T> std::string Serialize(const T& value) {
  const TypeInfo& type = TypeOf<T>();
  // An estimate to save regrowing, not a limit: ten records start with 16 + 10 * 1280 = 12816
  // characters. An empty list asks for 16 and gets the buffer's minimum of 64.
  std::size_t capacity = 64;
  if (type.kind == Kind::kList) capacity = 16 + type.size(&value) * kRecordTextEstimate;
  if (type.kind == Kind::kRecord) capacity = kRecordTextEstimate;
  Writer writer(capacity);
  writer.Value(type, &value);
  return writer.Take();
}

// --- reader ---

using Json = nlohmann::json;

// Printable ASCII only, and short: error texts quote the input they choked on.
std::string Printable(std::string_view s, std::size_t max = 200) {
  std::string out;
  for (char c : s.substr(0, max)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (s.size() > max) out += "...";
  return out;
}

// Words the wanted shape for an error text. Slots of record members carry no type, hence the null
// checks and the fixed wording for member kinds.
std::string_view Expected(Kind kind, const TypeInfo* type) {
  switch (kind) {
    case Kind::kString: return "a string or null";
    case Kind::kFloat: return "a number";
    case Kind::kInt32: return "a whole number";
    case Kind::kBool: return "true or false";
    case Kind::kVector: return "a vector";
    case Kind::kIntBoolMap: return "a map of bools by number";
    case Kind::kStringBoolMap: return "a map of bools by text";
    case Kind::kListElement: return type && type->element ? type->element->name : "a record";
    default: return type ? type->name : "a value";
  }
}

// Reads straight into the requested value as the parser walks the text (no
// document is built), and stops at the first level too deep or value of the
// wrong shape.
class Reader final : public nlohmann::json_sax<Json> {
 public:
  Reader(const TypeInfo& type, void* target) : root_{type.kind, &type, target} {}

  // Resets an optional string and leaves other targets as they were, so a null number reads like a
  // missing one. A null as the whole text is noted apart, which lets Read return no value instead
  // of a default one.
  bool null() override {
    if (stack_.empty()) isNull = true;
    Slot s = Next();
    if (s.kind == Kind::kString) static_cast<std::optional<std::string>*>(s.target)->reset();
    return true;  // anything else keeps its value; a null list element is skipped
  }

  bool boolean(bool v) override {
    Slot s = Next();
    if (s.kind == Kind::kSkip) return true;
    if (s.kind != Kind::kBool) return WrongShape(s, v ? "true" : "false");
    *static_cast<bool*>(s.target) = v;
    return true;
  }

  bool number_integer(number_integer_t v) override { return WholeNumber(v); }

  bool number_unsigned(number_unsigned_t v) override {
    // Numbers beyond int64_t cannot pass through WholeNumber. As a fraction they can still fill a
    // float, while a 32-bit target refuses them.
    return v > static_cast<number_unsigned_t>(std::numeric_limits<int64_t>::max())
               ? Fraction(static_cast<double>(v), std::to_string(v))
               : WholeNumber(static_cast<int64_t>(v));
  }

  bool number_float(number_float_t v, const string_t& text) override { return Fraction(v, text); }

  bool string(string_t& v) override {
    Slot s = Next();
    switch (s.kind) {
      case Kind::kSkip: return true;
      case Kind::kString: *static_cast<std::optional<std::string>*>(s.target) = std::move(v); return true;
      case Kind::kFloat:  // how the writer spells the floats that are no JSON numbers
        if (v == "NaN") return Store(s, std::numeric_limits<float>::quiet_NaN());
        if (v == "Infinity") return Store(s, std::numeric_limits<float>::infinity());
        if (v == "-Infinity") return Store(s, -std::numeric_limits<float>::infinity());
        return WrongShape(s, "a string");
      default: return WrongShape(s, "a string");
    }
  }

  bool binary(binary_t&) override { return Fail("binary data"); }

  bool start_object(std::size_t) override {
    if (!Deeper()) return false;
    Slot s = Next();
    switch (s.kind) {
      case Kind::kRecord:
      case Kind::kVector:
      case Kind::kIntBoolMap:
      case Kind::kStringBoolMap: stack_.push_back({s.kind, s.type, s.target}); return true;
      case Kind::kListElement:
        // The one place where a list grows: the new element is filled where it lies, and its frame
        // holds its address until end_object.
        stack_.push_back({Kind::kRecord, s.type->element, s.type->append(s.target)});
        return true;
      case Kind::kSkip: stack_.push_back({Kind::kSkip}); return true;
      default: return WrongShape(s, "an object");
    }
  }

  // Prepares the slot for the value that follows. It starts as a skip, so an unknown member is
  // read past without an error. The key kept for error texts is a view, so it points at the
  // table's name, a literal or the map's own key, not at the parser's string.
  bool key(string_t& k) override {
    Frame& f = stack_.back();
    f.pending = {Kind::kSkip};
    f.key = {};
    switch (f.kind) {
      case Kind::kRecord:
        for (std::size_t i = 0; i < f.type->memberCount; ++i) {
          const Member& m = f.type->members[i];
          if (m.name == k) {
            f.key = m.name;
            f.pending = {m.kind, nullptr, m.at(f.target)};
            break;
          }
        }
        return true;
      case Kind::kVector: {
        auto* v = static_cast<engine::Vector3*>(f.target);
        // The normalized form and the two magnitudes the writer adds are skipped here, since they
        // follow from x, y and z.
        float* c = k == "x" ? &v->x : k == "y" ? &v->y : k == "z" ? &v->z : nullptr;
        if (c) {
          f.key = k == "x" ? "x" : k == "y" ? "y" : "z";
          f.pending = {Kind::kFloat, nullptr, c};
        }
        return true;
      }
      case Kind::kStringBoolMap: {
        auto& map = *static_cast<std::map<std::string, bool>*>(f.target);
        // A key met twice keeps its one entry, and the later value overwrites the earlier. A new
        // key starts as false and stays so if its value is null.
        auto it = map.try_emplace(std::move(k), false).first;
        f.key = it->first;  // a map's keys stay put
        f.pending = {Kind::kBool, nullptr, &it->second};
        return true;
      }
      case Kind::kIntBoolMap: {
        int32_t n = 0;
        auto [end, ec] = std::from_chars(k.data(), k.data() + k.size(), n);
        // The number must take up the whole key: 12a stops short of the end and is refused, as are
        // an empty key and 3000000000, which does not fit.
        if (ec != std::errc() || end != k.data() + k.size())
          return Fail("the map key \"" + Printable(k, 40) + "\" is not a 32-bit whole number");
        f.key = {};
        f.pending = {Kind::kBool, nullptr, &(*static_cast<std::map<int32_t, bool>*>(f.target))[n]};
        return true;
      }
      default: return true;
    }
  }

  bool end_object() override {
    stack_.pop_back();
    return true;
  }

  bool start_array(std::size_t) override {
    if (!Deeper()) return false;
    Slot s = Next();
    // No member kind is a list, so a list is accepted only as the outermost value; inside skipped
    // data arrays pass unread.
    if (s.kind == Kind::kList) {
      stack_.push_back({Kind::kList, s.type, s.target});
    } else if (s.kind == Kind::kSkip) {
      stack_.push_back({Kind::kSkip});
    } else {
      return WrongShape(s, "a list");
    }
    return true;
  }

  bool end_array() override {
    stack_.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    return Fail(Printable(ex.what()));
  }

  std::string error;
  bool isNull = false;  // the whole text was null

 private:
  // Where the next value goes.
  struct Slot {
    Kind kind = Kind::kSkip;
    const TypeInfo* type = nullptr;
    void* target = nullptr;
  };
  // One open object or list. The target points into the value being filled; the type is needed for
  // records and lists and may be null for vectors and maps.
  struct Frame {
    Kind kind = Kind::kSkip;
    const TypeInfo* type = nullptr;
    void* target = nullptr;
    Slot pending;           // objects: the slot of the member named by the last key
    std::string_view key;   // that key, for error texts
  };

  // Hands out the place for the value about to arrive and empties it, so that one key serves one
  // value. The root slot is likewise used once. A list offers its next element each time, and
  // within skipped data everything is skipped in turn.
  Slot Next() {
    if (stack_.empty()) return std::exchange(root_, Slot{});
    Frame& f = stack_.back();
    if (f.kind == Kind::kList) return {Kind::kListElement, f.type, f.target};
    if (f.kind == Kind::kSkip) return {};
    return std::exchange(f.pending, Slot{});
  }

  bool Deeper() {
    // Checked before a frame is pushed, so kMaxDepth open levels are allowed and one more is
    // refused. Skipped objects and lists count too, as they also take a frame.
    if (stack_.size() < static_cast<std::size_t>(CustomJsonConverter::kMaxDepth)) return true;
    return Fail(At() + "nested deeper than " + std::to_string(CustomJsonConverter::kMaxDepth) + " levels");
  }

  bool WholeNumber(int64_t v) {
    Slot s = Next();
    switch (s.kind) {
      case Kind::kSkip: return true;
      // Large numbers round to the nearest float: 16777217 is stored as 16777216.
      case Kind::kFloat: return Store(s, static_cast<float>(v));
      case Kind::kInt32:
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
          return Fail(At() + std::to_string(v) + " is beyond a 32-bit whole number");
        StoreInt32(s.target, static_cast<int32_t>(v));
        return true;
      default: return WrongShape(s, "a number");
    }
  }

  bool Fraction(double v, std::string_view text) {
    Slot s = Next();
    switch (s.kind) {
      case Kind::kSkip: return true;
      case Kind::kFloat: {
        // From the text itself: straight to the nearest float, with no detour through a double.
        float f = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), f);
        // The range error covers both ends, and the double tells them apart: 1e-60 is too small
        // and becomes a zero with its sign, while 1e60 goes on to the error below.
        if (ec == std::errc::result_out_of_range && std::fabs(v) < 1) return Store(s, std::signbit(v) ? -0.0f : 0.0f);
        if (ec != std::errc() || end != text.data() + text.size())
          return Fail(At() + Printable(text, 40) + " is beyond the range of a float");
        return Store(s, f);
      }
      case Kind::kInt32:
        // Whole values spelled with a point or an exponent are accepted: 3.0 and 1e3 pass, 2.5
        // does not. The range is tested before the cast, which would be undefined for a double
        // that does not fit.
        if (v != std::floor(v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
          return Fail(At() + Printable(text, 40) + " is not a 32-bit whole number");
        StoreInt32(s.target, static_cast<int32_t>(v));
        return true;
      default: return WrongShape(s, "a number");
    }
  }

  bool Store(const Slot& s, float v) {
    *static_cast<float*>(s.target) = v;
    return true;
  }

  // Gives texts such as "[0].CurrentPosition.x: true where a number belongs".
  bool WrongShape(const Slot& s, std::string_view found) {
    return Fail(At() + std::string(found) + " where " + std::string(Expected(s.kind, s.type)) + " belongs");
  }

  // Returns false so that a handler can report and stop the parser in one statement. The first
  // reason is kept, as later ones may only follow from it.
  bool Fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }

  // "[3].CurrentPosition.x: ", where the reader is, for error texts; empty at the top.
  std::string At() const {
    // Built from the outermost frame inwards. With four elements stored, an error inside the last
    // shows [3], and one in a value that is no object shows [4], as nothing was appended for it.
    // Skipped nulls are not counted.
    std::string at;
    for (std::size_t i = 0; i < stack_.size(); ++i) {
      const Frame& f = stack_[i];
      if (f.kind == Kind::kList) {
        // Below the list its last element is being read; at the list itself, the next one.
        std::size_t n = f.type->size(f.target);
        at += '[' + std::to_string(i + 1 < stack_.size() && n ? n - 1 : n) + ']';
      } else if (!f.key.empty()) {
        at += '.';
        at += Printable(f.key, 40);
      }
    }
    return at.empty() ? at : at + ": ";
  }

  Slot root_;
  // The open objects and lists, outermost first; empty before the outermost one opens and after it
  // closes.
  std::vector<Frame> stack_;
};

bool IsBlank(std::string_view text) {
  // These four are the characters JSON counts as white space. Empty text is blank too, as nothing
  // is found in it.
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Reads `text` into `target` of `type`; returns the error text, empty when readable.
std::string ReadInto(std::string_view text, const TypeInfo& type, void* target, bool& isNull) {
  // After an error the target may be half filled, so the caller has to discard it.
  Reader reader(type, target);
  try {
    std::string syntax;
    bool ok = engine::ReadJsonSax(text, reader, syntax);
    // A handler's own message says where the reader was, so the syntax text is used only when
    // there is none.
    if (!ok && reader.error.empty()) reader.error = syntax.empty() ? "the text is not JSON" : "not JSON " + syntax;
  } catch (const std::exception& ex) {
    // An exception during the parse, such as a failed allocation, is reported like unreadable
    // text.
    if (reader.error.empty()) reader.error = Printable(ex.what());
  } catch (...) {
    if (reader.error.empty()) reader.error = "the reader stopped on an unknown failure";
  }
  isNull = reader.isNull;
  return std::move(reader.error);
}

}  // namespace

std::string CustomJsonConverter::SerializeObject(const MovableModel& item) { return Serialize(item); }
std::string CustomJsonConverter::SerializeObject(const UnmovableModel& item) { return Serialize(item); }
std::string CustomJsonConverter::SerializeObject(const CharacterModel& item) { return Serialize(item); }
std::string CustomJsonConverter::SerializeObject(const PaintingModel& item) { return Serialize(item); }
std::string CustomJsonConverter::SerializeObject(const std::vector<MovableModel>& items) { return Serialize(items); }
std::string CustomJsonConverter::SerializeObject(const std::vector<UnmovableModel>& items) { return Serialize(items); }
std::string CustomJsonConverter::SerializeObject(const std::vector<CharacterModel>& items) { return Serialize(items); }
std::string CustomJsonConverter::SerializeObject(const std::map<std::string, bool>& items) { return Serialize(items); }
std::string CustomJsonConverter::SerializeObject(const std::map<int32_t, bool>& items) { return Serialize(items); }
std::string CustomJsonConverter::SerializeObject(engine::Vector3 item) { return Serialize(item); }
// Gives the text for which Read returns neither a value nor an error.
std::string CustomJsonConverter::SerializeObject(std::nullptr_t) { return "null"; }

// Blank text and a plain null give neither value nor error, and failing text gives an error only.
// Reading goes into a local value first, so a half-read one does not reach the caller.
template <typename T> JsonRead<T> CustomJsonConverter::Read(std::string_view text) {
  JsonRead<T> result;
  if (IsBlank(text)) return result;
  // Members the text does not mention keep the defaults set here.
  T value{};
  bool isNull = false;
  result.error = ReadInto(text, TypeOf<T>(), &value, isNull);
  if (!result.unreadable() && !isNull) result.value = std::move(value);
  return result;
}

// Logs an error and returns an empty optional, which looks the same as for blank text or null. A
// caller that has to tell these apart needs Read.
template <typename T> std::optional<T> CustomJsonConverter::DeserializeObject(std::string_view text) {
  JsonRead<T> r = Read<T>(text);
  if (r.unreadable())
    engine::Log::Warning("saved text (", text.size(), " bytes) cannot be read as ", TypeOf<T>().name, ": ", r.error);
  return std::move(r.value);
}

using LightStateMap = std::map<std::string, bool>;
using PartsStatusMap = std::map<int32_t, bool>;
using MovableList = std::vector<MovableModel>;
using UnmovableList = std::vector<UnmovableModel>;
using CharacterList = std::vector<CharacterModel>;

// The templates' bodies are in this source file, so each readable type is instantiated here; a new
// one needs a TypeOf specialization as well. The aliases above exist because the comma in a map
// type would split the macro's argument.
#define GAME_JSON_READABLE(T)                                                               \
  template JsonRead<T> CustomJsonConverter::Read<T>(std::string_view);                       \
  template std::optional<T> CustomJsonConverter::DeserializeObject<T>(std::string_view);
GAME_JSON_READABLE(MovableModel)
GAME_JSON_READABLE(UnmovableModel)
GAME_JSON_READABLE(CharacterModel)
GAME_JSON_READABLE(PaintingModel)
GAME_JSON_READABLE(MovableList)
GAME_JSON_READABLE(UnmovableList)
GAME_JSON_READABLE(CharacterList)
GAME_JSON_READABLE(LightStateMap)
GAME_JSON_READABLE(PartsStatusMap)
GAME_JSON_READABLE(engine::Vector3)
#undef GAME_JSON_READABLE

}  // namespace game
