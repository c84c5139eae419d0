#pragma once
// A fast, strict JSON reader that drives an nlohmann SAX handler. For saved text
// that is read often and large (a world of records): about three times faster
// than nlohmann's own parser, with the same events and the same refusals
// (RFC 8259 only, no comments, valid UTF-8, no lone surrogates).
//
// It never recurses, so nesting costs no stack; a handler that wants a depth
// limit returns false from start_object / start_array.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Feeds `text` to `handler`. False when the text is not JSON (`error` says where and
// why) or when the handler returned false (`error` left as it is).
bool ReadJsonSax(std::string_view text, nlohmann::json_sax<nlohmann::json>& handler, std::string& error);

}  // namespace engine
