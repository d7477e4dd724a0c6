#include "mutator.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace fuzz {
namespace {

// Bytes that delimit structure in the text formats we parse.
constexpr std::string_view special_bytes{"\0\x7f\x80\xff \t\r\n()<>[]{}/%#;=,-+.\\\"'", 27};

// Numbers where readers and writers overflow, wrap or change representation.
constexpr std::array<std::string_view, 28> edge_numbers{"0",
                                                        "-1",
                                                        "1",
                                                        "-0",
                                                        "255",
                                                        "256",
                                                        "65535",
                                                        "65536",
                                                        "70000",
                                                        "2147483647",
                                                        "2147483648",
                                                        "-2147483648",
                                                        "4294967295",
                                                        "4294967296",
                                                        "5000000",
                                                        "9223372036854775807",
                                                        "9223372036854775808",
                                                        "18446744073709551616.5",
                                                        "1e308",
                                                        "0.000001",
                                                        "1.5",
                                                        "-.5",
                                                        "99999999999999999999",
                                                        "3.4028235e38",
                                                        "+3",
                                                        "007",
                                                        "nan",
                                                        "4294967296.0"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void Mutator::add_token(std::string token) {
  if (token.empty() || token.size() > 64) return;
  if (std::find(tokens_.begin(), tokens_.end(), token) != tokens_.end()) return;
  // Keep the dictionary bounded: new tokens replace random old ones once it is full.
  if (tokens_.size() >= 1024) {
    tokens_[below(tokens_.size())] = std::move(token);
    return;
  }
  tokens_.push_back(std::move(token));
}

std::size_t Mutator::position(const std::string& data, bool allow_end) {
  return below(data.size() + (allow_end ? 1 : 0));
}

const std::string& Mutator::random_token() { return tokens_[below(tokens_.size())]; }

// Finds a run of digits (with its sign and fraction) and puts an edge value in its place.
void Mutator::replace_number(std::string& data) {
  if (data.empty()) return;
  const std::size_t start = position(data, false);
  std::size_t begin = start;
  while (begin < data.size() && !is_digit(data[begin])) ++begin;
  if (begin == data.size()) return;
  std::size_t end = begin;
  while (end < data.size() && (is_digit(data[end]) || data[end] == '.')) ++end;
  if (begin > 0 && (data[begin - 1] == '-' || data[begin - 1] == '+')) --begin;
  const auto choice = below(4);
  std::string replacement;
  if (choice == 0) {
    // A nearby value: numbers used as counts and indexes fail at their neighbours.
    std::uint64_t value = 0;
    for (std::size_t i = begin; i < end && is_digit(data[i]); ++i) {
      value = value * 10 + static_cast<std::uint64_t>(data[i] - '0');
    }
    replacement = std::to_string(value + below(5) - 2);
  } else {
    replacement = edge_numbers[below(edge_numbers.size())];
  }
  data.replace(begin, end - begin, replacement);
}

void Mutator::apply_one(std::string& data, const std::string& other) {
  switch (below(12)) {
    case 0:  // flip one bit
      if (!data.empty()) data[position(data, false)] ^= static_cast<char>(1u << below(8));
      break;
    case 1:  // a random byte
      if (!data.empty()) data[position(data, false)] = static_cast<char>(below(256));
      break;
    case 2:  // a structural byte, put in place or inserted
      if (below(2) == 0 && !data.empty()) {
        data[position(data, false)] = special_bytes[below(special_bytes.size())];
      } else {
        data.insert(position(data, true), 1, special_bytes[below(special_bytes.size())]);
      }
      break;
    case 3: {  // erase a range
      if (data.empty()) break;
      const std::size_t at = position(data, false);
      data.erase(at, 1 + below(std::min<std::size_t>(data.size() - at, 32)));
      break;
    }
    case 4: {  // duplicate a range in place
      if (data.empty()) break;
      const std::size_t at = position(data, false);
      const std::size_t length = 1 + below(std::min<std::size_t>(data.size() - at, 64));
      data.insert(at, data.substr(at, length));
      break;
    }
    case 5: {  // copy a range over another place
      if (data.size() < 2) break;
      const std::size_t from = position(data, false);
      const std::size_t to = position(data, false);
      const std::size_t length = 1 + below(std::min<std::size_t>({data.size() - from, data.size() - to, 32}));
      data.replace(to, length, data.substr(from, length));
      break;
    }
    case 6:
    case 7:  // a token, inserted or over the bytes there
      if (tokens_.empty()) break;
      if (below(2) == 0 || data.empty()) {
        data.insert(position(data, true), random_token());
      } else {
        const auto& token = random_token();
        const std::size_t at = position(data, false);
        data.replace(at, std::min(token.size(), data.size() - at), token);
      }
      break;
    case 8:
    case 9: replace_number(data); break;
    case 10: {  // splice: our head with the other input's tail
      if (other.empty()) break;
      const std::size_t cut = position(data, true);
      const std::size_t from = position(other, false);
      data = data.substr(0, cut) + other.substr(from);
      break;
    }
    default: {  // insert a run of one byte, which grows counts and lengths
      const char c = below(2) == 0 ? static_cast<char>(below(256)) : special_bytes[below(special_bytes.size())];
      data.insert(position(data, true), 1 + below(16), c);
      break;
    }
  }
}

std::string Mutator::mutate(const std::string& input, const std::string& other, std::size_t max_size) {
  std::string data = input;
  const auto steps = 1 + below(below(2) == 0 ? 2 : 8);
  for (std::uint64_t i = 0; i < steps; ++i) apply_one(data, other);
  if (data.size() > max_size) data.resize(max_size);
  return data;
}

}  // namespace fuzz
