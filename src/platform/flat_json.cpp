#include "platform/flat_json.h"

#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Takes the events of nlohmann's parser (which keeps its own stack rather than recursing) and
// stops at the first one that is not part of a flat object of strings, so no nesting is ever
// built however deep the text goes.
class FlatObjectReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit FlatObjectReader(FlatJsonObject& out) : out_(out) {}

  std::string error;

  bool null() override { return Refuse("null"); }
  bool boolean(bool /*value*/) override { return Refuse("a boolean"); }
  bool number_integer(number_integer_t /*value*/) override { return Refuse("a number"); }
  bool number_unsigned(number_unsigned_t /*value*/) override { return Refuse("a number"); }
  bool number_float(number_float_t /*value*/, const string_t& /*text*/) override {
    return Refuse("a number");
  }
  bool binary(binary_t& /*value*/) override { return Refuse("binary data"); }
  bool start_array(std::size_t /*size*/) override { return Refuse("an array"); }
  bool end_array() override { return Refuse("an array"); }

  bool start_object(std::size_t /*size*/) override {
    if (started_) return Refuse("a nested object");
    started_ = true;
    return true;
  }
  bool end_object() override { return true; }

  // Repeated keys are found through an index, so an object of many keys costs linear time.
  bool key(string_t& name) override {
    const auto [at, added] = places_.try_emplace(name, out_.size());
    if (added) out_.emplace_back(std::move(name), std::string());
    pending_ = at->second;
    return true;
  }

  bool string(string_t& value) override {
    if (!started_) return Refuse("a string");
    out_[pending_].second = std::move(value);
    return true;
  }

  bool parse_error(std::size_t position, const std::string& /*token*/,
                   const nlohmann::detail::exception& ex) override {
    if (error.empty()) error = "not JSON at byte " + std::to_string(position) + ": " + ex.what();
    return false;
  }

 private:
  bool Refuse(const char* what) {
    error = started_ ? std::string("a value is ") + what + ", not text"
                     : std::string("not an object but ") + what;
    return false;
  }

  FlatJsonObject& out_;
  std::unordered_map<std::string, size_t> places_;
  bool started_ = false;
  size_t pending_ = 0;
};

}  // namespace

bool ParseFlatJson(std::string_view text, FlatJsonObject& out, std::string& error) {
  out.clear();
  FlatObjectReader reader(out);
  const bool ok =
      nlohmann::json::sax_parse(text.begin(), text.end(), &reader, nlohmann::json::input_format_t::json,
                                /*strict=*/true);
  if (ok) return true;
  error = reader.error.empty() ? "not a JSON object" : reader.error;
  out.clear();
  return false;
}

std::string WriteFlatJson(const FlatJsonObject& object) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [key, value] : object)
    j[key] = value;
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
