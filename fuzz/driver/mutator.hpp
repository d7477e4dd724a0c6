#pragma once
// Random changes to an input: byte-level edits, tokens from a dictionary and from the code's own
// comparisons, numbers in text swapped for edge values, and splices with other corpus inputs.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace fuzz {

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : random_(seed) {}

  // Tokens that inputs of this kind are built from ("obj", "/Kids", "[output]"...).
  void add_token(std::string token);
  std::size_t token_count() const { return tokens_.size(); }

  // A changed copy of `input`, at most `max_size` bytes; `other` is a corpus input to splice with.
  std::string mutate(const std::string& input, const std::string& other, std::size_t max_size);

  std::uint64_t below(std::uint64_t bound) { return bound == 0 ? 0 : random_() % bound; }

 private:
  void apply_one(std::string& data, const std::string& other);
  std::size_t position(const std::string& data, bool allow_end);
  const std::string& random_token();
  void replace_number(std::string& data);

  std::mt19937_64 random_;
  std::vector<std::string> tokens_;
};

}  // namespace fuzz
