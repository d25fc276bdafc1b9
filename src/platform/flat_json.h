#pragma once
// JSON for flat objects of text keys and text values, such as a creature's look
// ({"hat": "hat_03", "eyes": "eyes_01"}). The pairs keep the order the text gives them, since
// whoever reads a look applies its entries in that order. Nothing nested is taken: a flat object
// is all the game stores this way, and these texts come from save files a player can edit.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

using FlatJsonObject = std::vector<std::pair<std::string, std::string>>;

// Reads `text` as one JSON object whose values are all strings. A key given twice keeps its
// first place and its last value, as JSON readers commonly do. False, with what is wrong in
// `error`, for anything else (another kind of value, a nested object or array, bad syntax,
// text after the object); `out` is then empty.
bool ParseFlatJson(std::string_view text, FlatJsonObject& out, std::string& error);

// The object as compact JSON, its pairs in order. Bytes that are not UTF-8 become U+FFFD.
std::string WriteFlatJson(const FlatJsonObject& object);

}  // namespace engine
