/*
 * Merges the interactive form dictionaries of several sources into one. For each source,
 * add_source folds the resources into a shared set, renaming those that clash, and rewrites the
 * appearance strings of its fields to match. It keeps the remaining settings and returns an index.
 * Once the sources are added, form takes the surviving fields, paired with those indexes, and
 * joins the settings, pushing a source's own values down to its fields where the merged form says
 * otherwise. Since form hands the gathered resources over and empties them, it comes after the
 * add_source calls.
 */
#include "document/form_defaults.hpp"

#include <algorithm>

namespace pdf_core {

namespace {

// A field tree nested deeper than this is cut there; real forms stay within a handful of levels.
constexpr std::size_t max_field_depth = 32;
// How much of a resource is followed to tell two resources apart; past it they count as different,
// which costs only a renamed resource.
constexpr std::size_t max_resolved_values = 4096;
// A reference and its target count as two levels, so a chain of indirect objects uses this up
// faster than values nested in place.
constexpr std::size_t max_resolved_depth = 64;

// Only items that are references are listed, since a field is told apart by its object number. A
// value that resolves to no array gives an empty list.
std::vector<ObjectRef> refs_in(const PdfDocument& document, const PdfObject* value) {
  std::vector<ObjectRef> refs;
  const PdfObject* resolved = document.resolve(value);
  if (const PdfArray* array = resolved ? resolved->as_array() : nullptr) {
    for (const PdfObject& item : *array) {
      if (const auto ref = item.as_reference()) refs.push_back(*ref);
    }
  }
  return refs;
}

// Every field and widget below `tops` (the tops included) down their Kids, each once.
std::vector<ObjectRef> field_nodes(const PdfDocument& document, const std::vector<ObjectRef>& tops) {
  std::vector<ObjectRef> nodes;
  RefSet visited;
  std::vector<std::pair<ObjectRef, std::size_t>> stack;
  // Pushed in reverse so that the stack yields them in listed order. With tops A and B, where A
  // has kids A1 and A2, the result is A, A1, A2, B.
  for (auto top = tops.rbegin(); top != tops.rend(); ++top) stack.emplace_back(*top, 0);
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    const PdfDictionary* dict = document.get_dictionary(node);
    // The insertion is tested last, so a node refused for its depth is not marked and can still be
    // reached by a shorter path. What passes here is a dictionary, and callers rely on that when
    // they use get_dictionary on a returned node without a test.
    if (!dict || depth > max_field_depth || !visited.insert(node).second) continue;
    nodes.push_back(node);
    const std::vector<ObjectRef> kids = refs_in(document, dict->get("Kids"));
    for (auto kid = kids.rbegin(); kid != kids.rend(); ++kid) stack.emplace_back(*kid, depth + 1);
  }
  return nodes;
}

// The value with its references replaced by what they name, so that copies of one resource in
// two sources compare equal. A reference back into the chain being followed becomes a reference
// to object 0 (which no file has) marked with its place in the chain; nothing for a value too
// large or too deep to follow.
std::optional<PdfObject> resolved_copy(const PdfDocument& document, const PdfObject& value,
                                       std::vector<ObjectRef>& chain, std::size_t& budget, std::size_t depth) {
  // The budget is shared by the whole walk and charged for each value, references included. An
  // empty result is passed up through the callers at once, so a copy is either whole or absent.
  if (budget == 0 || depth > max_resolved_depth) return std::nullopt;
  --budget;
  if (const auto ref = value.as_reference()) {
    const auto seen = std::find(chain.begin(), chain.end(), *ref);
    // Object numbers differ between sources, but places in the chain do not: 5 to 8 and back to 5
    // ends in place 0, and so does 12 to 20 and back to 12. The depth limit keeps the place well
    // within 16 bits.
    if (seen != chain.end()) return PdfObject(ObjectRef{0, static_cast<std::uint16_t>(seen - chain.begin())});
    const PdfObject* target = document.get(*ref);
    // A missing object counts as null, as PDF defines it. That is a value which can be compared,
    // unlike the empty result, which means the walk gave up.
    if (!target) return PdfObject::null();
    chain.push_back(*ref);
    auto copy = resolved_copy(document, *target, chain, budget, depth + 1);
    // The chain holds just the references being followed now. One used twice side by side is
    // therefore copied twice and not taken for a loop.
    chain.pop_back();
    return copy;
  }
  const auto copy_dictionary = [&](const PdfDictionary& dict) -> std::optional<PdfDictionary> {
    PdfDictionary out;
    for (const DictEntry& entry : dict) {
      auto item = resolved_copy(document, entry.value, chain, budget, depth + 1);
      if (!item) return std::nullopt;
      out.append(entry.key, std::move(*item));
    }
    return out;
  };
  if (const PdfArray* array = value.as_array()) {
    PdfArray out;
    for (const PdfObject& entry : *array) {
      auto item = resolved_copy(document, entry, chain, budget, depth + 1);
      if (!item) return std::nullopt;
      out.push_back(std::move(*item));
    }
    return PdfObject(std::move(out));
  }
  if (const PdfDictionary* dict = value.as_dictionary()) {
    auto out = copy_dictionary(*dict);
    if (!out) return std::nullopt;
    return PdfObject(std::move(*out));
  }
  if (const PdfStream* stream = value.as_stream()) {
    auto dict = copy_dictionary(stream->dict);
    if (!dict) return std::nullopt;
    PdfStream out = *stream;  // the bytes are shared, not copied
    out.dict = std::move(*dict);
    return PdfObject(std::move(out));
  }
  return value;
}

// ---- Default appearance strings

bool is_white(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

bool is_delimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}

// Gives -1 for a character that is no hexadecimal digit, which decoded_name uses as its test.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A name token's text without its slash, its #xx escapes decoded.
std::string decoded_name(std::string_view token) {
  std::string name;
  for (std::size_t i = 1; i < token.size(); ++i) {
    // Both digits must lie within the token: /A#20B becomes "A B", while /A#2 keeps its # as it is
    // written.
    if (token[i] == '#' && i + 2 < token.size() && hex_value(token[i + 1]) >= 0 && hex_value(token[i + 2]) >= 0) {
      name += static_cast<char>(hex_value(token[i + 1]) * 16 + hex_value(token[i + 2]));
      i += 2;
    } else {
      name += token[i];
    }
  }
  return name;
}

// Tells operands from operators. Numbers are judged by their characters alone, not by whether they
// are well formed.
bool is_operand_word(std::string_view word) {
  if (word == "true" || word == "false" || word == "null") return true;
  return std::all_of(word.begin(), word.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+'; });
}

// The end of the token that starts at `pos`, which is not white space.
std::size_t token_end(std::string_view text, std::size_t pos) {
  const char c = text[pos];
  if (c == '(') {
    int depth = 0;
    for (std::size_t i = pos; i < text.size(); ++i) {
      // The character after a backslash is skipped, so an escaped parenthesis does not change the
      // depth. In (a\)b(c)) the last parenthesis is the one that ends the token.
      if (text[i] == '\\') {
        ++i;
      } else if (text[i] == '(') {
        ++depth;
      } else if (text[i] == ')' && --depth == 0) {
        return i + 1;
      }
    }
    return text.size();
  }
  if (c == '<' || c == '>') {
    // Doubled brackets open or close a dictionary and form one token; a single < starts a
    // hexadecimal string that runs to its >.
    if (pos + 1 < text.size() && text[pos + 1] == c) return pos + 2;
    if (c == '>') return pos + 1;
    const std::size_t close = text.find('>', pos);
    return close == std::string_view::npos ? text.size() : close + 1;
  }
  if (c == '%') {
    const std::size_t eol = text.find_first_of("\r\n", pos);
    return eol == std::string_view::npos ? text.size() : eol;
  }
  if (c == '[' || c == ']' || c == '{' || c == '}' || c == ')') return pos + 1;
  // The first character is taken unseen, so the slash of a name does not end it and a token is at
  // least one character long. The scan in rename_fonts needs that to move forward.
  std::size_t end = pos + 1;
  while (end < text.size() && !is_white(text[end]) && !is_delimiter(text[end])) ++end;
  return end;
}

}  // namespace

// Replaces the font names given to Tf and returns nothing if the string stays as it was. With Helv
// renamed to Helv_2, "/Helv 12 Tf 0 g" becomes "/Helv_2 12 Tf 0 g". Names are looked up once, in
// the original text, so a new name that equals another old one is not renamed again.
std::optional<std::string> rename_fonts(std::string_view da, const std::map<std::string, std::string>& renamed) {
  if (renamed.empty()) return std::nullopt;
  struct Operand {
    std::size_t begin, end;
  };
  std::vector<Operand> operands;
  std::vector<std::pair<Operand, std::string>> replacements;
  for (std::size_t pos = 0; pos < da.size();) {
    if (is_white(da[pos])) {
      ++pos;
      continue;
    }
    const std::size_t end = token_end(da, pos);
    const std::string_view token = da.substr(pos, end - pos);
    if (token.front() == '%') {
      // A comment is no operand.
    } else if (token.front() == '/' || is_delimiter(token.front()) || is_operand_word(token)) {
      operands.push_back({pos, end});
    } else {
      if (token == "Tf" && operands.size() >= 2) {
        // Tf takes a name and then a size, so the font is the last operand but one, whatever
        // stands before it.
        const Operand font = operands[operands.size() - 2];
        const std::string_view font_token = da.substr(font.begin, font.end - font.begin);
        if (font_token.front() == '/') {
          const auto found = renamed.find(decoded_name(font_token));
          // The new names are the old ones with a suffix of plain characters, so the token as it
          // is written takes the suffix.
          if (found != renamed.end()) {
            // The suffix is cut from the new name by the length of the old decoded one: /He#6Cv
            // decodes to Helv, Helv_2 leaves _2, and the token becomes /He#6Cv_2. This holds only
            // while resource_name builds new names by appending.
            replacements.emplace_back(font, std::string(font_token) + found->second.substr(found->first.size()));
          }
        }
      }
      // An operator uses up its operands, so those of an earlier one cannot be taken for a font.
      operands.clear();
    }
    pos = end;
  }
  if (replacements.empty()) return std::nullopt;
  std::string out;
  std::size_t copied = 0;
  // The replacements were found from left to right and do not overlap, so one pass can copy the
  // text between them.
  for (const auto& [operand, text] : replacements) {
    out.append(da.substr(copied, operand.begin - copied));
    out += text;
    copied = operand.end;
  }
  out.append(da.substr(copied));
  return out;
}

// Returns the name under which the value stands in the merged category, adding it if needed. It
// tries F, F_2, F_3 and so on until a name is free or already holds an equal resource. The
// category must already be a dictionary in resources_.
std::string FormDefaults::resource_name(const PdfDocument& document, const std::string& category,
                                        const std::string& name, const PdfObject& value) {
  std::vector<ObjectRef> chain;
  std::size_t budget = max_resolved_values;
  std::optional<PdfObject> resolved = resolved_copy(document, value, chain, budget, 0);
  PdfDictionary& entries = *resources_.get(category)->as_dictionary();
  for (std::uint32_t counter = 1;; ++counter) {
    const std::string candidate = counter == 1 ? name : name + "_" + std::to_string(counter);
    if (!entries.has(candidate)) {
      // The value goes in with its references intact; the resolved copy serves for comparison
      // alone.
      entries.append(candidate, value);
      resolved_[{category, candidate}] = std::move(resolved);
      return candidate;
    }
    const auto known = resolved_.find({category, candidate});
    // A resource too large to resolve, on either side, equals nothing, so the search moves on to
    // the next name.
    if (resolved && known != resolved_.end() && known->second && *known->second == *resolved) return candidate;
  }
}

std::size_t FormDefaults::add_source(PdfDocument& document, const PdfDictionary& form,
                                     const std::vector<ObjectRef>& fields) {
  Source source;
  std::map<std::string, std::string> renamed;
  if (const PdfDictionary* dr = document.resolve_dictionary(form.get("DR"))) {
    for (const DictEntry& category : *dr) {
      const PdfObject* value = document.resolve(category.value);
      if (!value) continue;
      const PdfDictionary* entries = value->as_dictionary();
      const PdfObject* present = resources_.get(category.key);
      // A category that is no dictionary (a ProcSet array) is the first source's.
      if (!entries) {
        if (!present) resources_.append(category.key, *value);
        continue;
      }
      if (!present) {
        // resource_name uses the category's dictionary without a test, so it has to exist before
        // the entries are added.
        resources_.append(category.key, PdfDictionary{});
      } else if (!present->is_dictionary()) {
        continue;
      }
      const std::string key(std::string_view(category.key));
      for (const DictEntry& entry : *entries) {
        const std::string name(std::string_view(entry.key));
        const std::string given = resource_name(document, key, name, entry.value);
        // Only font renames are recorded, because the operand of Tf is the one name that
        // rename_fonts rewrites.
        if (key == "Font" && given != name) renamed.emplace(name, given);
      }
    }
  }

  // This has to follow the resource loop, which fills the renames applied here.
  if (const PdfObject* da = document.resolve(form.get("DA")); da && da->is_string()) {
    const std::string_view text = *da->as_string();
    const auto changed = rename_fonts(text, renamed);
    source.appearance = PdfObject::string(changed ? *changed : std::string(text));
  }
  if (const PdfObject* q = document.resolve(form.get("Q"))) source.quadding = q->as_integer();
  if (const PdfObject* need = document.resolve(form.get("NeedAppearances")))
    source.needs_appearances = need->as_bool() == true;
  if (const PdfObject* flags = document.resolve(form.get("SigFlags")))
    source.signature_flags = flags->as_integer().value_or(0);
  source.calculation_order = refs_in(document, form.get("CO"));

  if (!renamed.empty()) {
    for (const ObjectRef& node : field_nodes(document, fields)) {
      PdfDictionary* dict = document.get_dictionary(node);
      const PdfObject* own = document.resolve(dict->get("DA"));
      if (!own || !own->is_string()) continue;
      // The changed string is set on the node itself, even if the old one was reached through a
      // reference, so another user of that string object is not affected.
      if (auto changed = rename_fonts(*own->as_string(), renamed)) dict->set("DA", PdfObject::string(*changed));
    }
  }
  sources_.push_back(std::move(source));
  return sources_.size() - 1;
}

PdfDictionary FormDefaults::form(PdfDocument& document,
                                 const std::vector<std::pair<ObjectRef, std::size_t>>& fields) {
  PdfArray listed;
  std::vector<std::vector<ObjectRef>> tops(sources_.size());
  std::vector<ObjectRef> all_tops;
  for (const auto& [field, source] : fields) {
    listed.emplace_back(field);
    all_tops.push_back(field);
    // An index that add_source did not return leaves the field listed, but tied to no source's
    // settings.
    if (source < tops.size()) tops[source].push_back(field);
  }
  PdfDictionary out{{"Fields", std::move(listed)}};

  const auto needs = [](const Source& source) { return source.needs_appearances; };
  if (std::any_of(sources_.begin(), sources_.end(), needs)) out.append("NeedAppearances", PdfObject::boolean(true));

  std::int64_t signature_flags = 0;
  for (std::size_t s = 0; s < sources_.size(); ++s) {
    if (sources_[s].signature_flags == 0) continue;
    const std::vector<ObjectRef> nodes = field_nodes(document, tops[s]);
    const bool signed_field = std::any_of(nodes.begin(), nodes.end(), [&](const ObjectRef& node) {
      return document.get_dictionary(node)->get_name("FT") == "Sig";
    });
    // A source's flags count only if one of its signature fields is among those kept. Flags of
    // several sources are combined bit by bit: 1 and 2 give 3.
    if (signed_field) signature_flags |= sources_[s].signature_flags;
  }
  if (signature_flags != 0) out.append("SigFlags", PdfObject::integer(signature_flags));

  const std::vector<ObjectRef> nodes = field_nodes(document, all_tops);
  const RefSet in_form(nodes.begin(), nodes.end());
  PdfArray order;
  RefSet ordered;
  for (const Source& source : sources_) {
    for (const ObjectRef& ref : source.calculation_order) {
      // Fields that were not kept are dropped from the calculation order, and a repeated one keeps
      // its first place.
      if (in_form.count(ref) && ordered.insert(ref).second) order.emplace_back(ref);
    }
  }
  if (!order.empty()) out.append("CO", std::move(order));
  if (!resources_.empty()) out.append("DR", std::move(resources_));
  // A moved-from dictionary has no promised content, so it is reset, and the resolved copies go
  // with the names they belonged to. The sources stay, as the steps below read them.
  resources_ = PdfDictionary{};
  resolved_.clear();

  const Source* with_appearance = nullptr;
  const Source* with_quadding = nullptr;
  // The first source that has a value decides, separately for each setting, so the two may come
  // from different sources.
  for (const Source& source : sources_) {
    if (!with_appearance && source.appearance) with_appearance = &source;
    if (!with_quadding && source.quadding) with_quadding = &source;
  }
  if (with_appearance) out.append("DA", *with_appearance->appearance);
  if (with_quadding) out.append("Q", PdfObject::integer(*with_quadding->quadding));
  // A field inherits what the form says; one whose source said otherwise keeps its source's.
  const std::int64_t form_quadding = with_quadding ? *with_quadding->quadding : 0;
  for (const auto& [field, s] : fields) {
    PdfDictionary* dict = document.get_dictionary(field);
    if (!dict || s >= sources_.size()) continue;
    const Source& source = sources_[s];
    // If this source has an appearance, the loop above found one too, so with_appearance is not
    // null here. Only the top field is set, since its kids inherit from it.
    if (source.appearance && *source.appearance != *with_appearance->appearance && !dict->has("DA"))
      dict->set("DA", *source.appearance);
    // A missing Q means 0. If the form takes 1 from the first source and the second has none, the
    // second's fields get an explicit 0 unless they carry their own.
    const std::int64_t own_quadding = source.quadding.value_or(0);
    if (own_quadding != form_quadding && !dict->has("Q")) dict->set("Q", PdfObject::integer(own_quadding));
  }
  return out;
}

}  // namespace pdf_core
