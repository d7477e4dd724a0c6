#pragma once
// How the core reads a page tree: one walk, whatever holds the tree (the model, or qpdf while it
// reads document information), so that every page count of a file agrees with every other.
//
// A dictionary is an inner node when its /Type is /Pages, or when it is not /Page and its /Kids
// is an array; any other dictionary is a page, met at each of its listings. An inner node, and a
// /Kids array held as an object of its own, is entered once: a kid that leads back to one already
// entered (a loop, or a subtree listed twice) is passed over, and so is a kid that is no
// dictionary. The walk is iterative, so no tree is too deep for it.
//
// A `Tree` gives:
//   Node, Id, Seen         a listed kid (or the root); the identity of an indirect object; a set of Ids
//   root()                 the catalog's /Pages, when there is one
//   is_dictionary(node), type(node) (resolved /Type name, empty when none), has_kid_array(node)
//   kids(node)             the /Kids items in order
//   identity(node), kids_identity(node)   the node's and its /Kids array's Ids, when indirect

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace pdf_core {

// `enter(node, parent, index, carried)` sees each inner node and returns what its kids carry;
// `page(node, parent, index, carried)` sees each listing of a page; `parent` is null for the root
// and `index` is the kid's position in its parent's /Kids. `skip(parent, index)` sees each kid
// passed over.
template <class Carried, class Tree, class Enter, class Page, class Skip>
void walk_page_tree(const Tree& tree, Enter&& enter, Page&& page, Skip&& skip) {
  using Node = typename Tree::Node;
  struct Item {
    Node node;
    std::optional<Node> parent;
    std::size_t index;
    Carried carried;
  };
  std::optional<Node> root = tree.root();
  if (!root) return;
  typename Tree::Seen entered;
  std::vector<Item> stack;
  stack.push_back(Item{std::move(*root), std::nullopt, 0, Carried{}});
  while (!stack.empty()) {
    Item item = std::move(stack.back());
    stack.pop_back();
    const auto passed_over = [&] {
      if (item.parent) skip(*item.parent, item.index);
    };
    if (!tree.is_dictionary(item.node)) {
      passed_over();
      continue;
    }
    const auto type = tree.type(item.node);
    const bool inner = type == "Pages" || (type != "Page" && tree.has_kid_array(item.node));
    if (!inner) {
      page(item.node, item.parent ? &*item.parent : nullptr, item.index, item.carried);
      continue;
    }
    const auto id = tree.identity(item.node);
    const auto kids_id = tree.kids_identity(item.node);
    if ((id && entered.count(*id)) || (kids_id && entered.count(*kids_id))) {
      passed_over();
      continue;
    }
    if (id) entered.insert(*id);
    if (kids_id) entered.insert(*kids_id);
    Carried inner_carried = enter(item.node, item.parent ? &*item.parent : nullptr, item.index, item.carried);
    std::vector<Node> kids = tree.kids(item.node);
    // Pushed in reverse so the first kid is taken first.
    for (std::size_t i = kids.size(); i-- > 0;) {
      stack.push_back(Item{std::move(kids[i]), item.node, i, inner_carried});
    }
  }
}

}  // namespace pdf_core
