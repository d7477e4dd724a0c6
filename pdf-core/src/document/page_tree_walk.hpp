#pragma once
// How the core reads a page tree: one walk, whatever holds the tree (the model, or qpdf while it
// reads document information), so that every page count of a file agrees with every other.
//
// Every node is one thing, decided by itself alone: a page when its /Type is /Page; else, when
// it has /Kids, an inner node if those are an array and nothing readable if not; else an inner
// node when its /Type is /Pages and a page otherwise. Anything that is no dictionary, and the
// catalog (the document's own, or any other dictionary typed /Catalog), is no node at all.
// The walk starts at the catalog's /Pages. Some writers name a page there instead of the tree: a
// page whose /Parent chain climbs to inner nodes stands for the topmost of them (as qpdf reads
// it), and a page typed /Page with no such chain is the document's one page (as poppler reads it).
// Anything else there leaves the document without a readable page.
// An inner node, and a /Kids array held as an object of its own, is entered once: a kid that
// leads back to one already entered (a loop, or a subtree listed twice) is passed over, and so
// is a kid that is no node. A page is met at each of its listings. The walk is iterative, so no
// tree is too deep for it.
//
// A `Tree` gives:
//   Node, Id, Seen         a listed kid (or the root); the identity of an indirect object; a set of Ids
//   root()                 the catalog's /Pages, when there is one
//   parent(node)           what /Parent holds, when there is something
//   is_dictionary(node), is_catalog(node), type(node) (resolved /Type name, empty when none)
//   kids_entry(node)       what /Kids holds: nothing (absent or null), an array, or something else
//   kids(node)             the /Kids items in order
//   identity(node), kids_identity(node)   the node's and its /Kids array's Ids, when indirect

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace pdf_core {

enum class KidsEntry : std::uint8_t { Absent, Array, Other };
enum class PageTreeRole : std::uint8_t { Page, Inner, None };

// What a node is in a page tree (see above).
template <class Tree>
PageTreeRole page_tree_role(const Tree& tree, const typename Tree::Node& node) {
  if (!tree.is_dictionary(node) || tree.is_catalog(node)) return PageTreeRole::None;
  const auto type = tree.type(node);
  if (type == "Page") return PageTreeRole::Page;
  switch (tree.kids_entry(node)) {
    case KidsEntry::Array: return PageTreeRole::Inner;
    case KidsEntry::Other: return PageTreeRole::None;
    case KidsEntry::Absent: break;
  }
  return type == "Pages" ? PageTreeRole::Inner : PageTreeRole::Page;
}

// Where a walk starts (see above): an inner node, or a page standing alone for the whole tree.
template <class Tree>
struct PageTreeStart {
  typename Tree::Node node;
  bool lone_page = false;
};

template <class Tree>
std::optional<PageTreeStart<Tree>> page_tree_start(const Tree& tree) {
  std::optional<typename Tree::Node> root = tree.root();
  if (!root) return std::nullopt;
  const PageTreeRole role = page_tree_role(tree, *root);
  if (role == PageTreeRole::Inner) return PageTreeStart<Tree>{std::move(*root), false};
  if (role == PageTreeRole::None) return std::nullopt;
  // Up the /Parent chain as long as it leads to inner nodes, each met once, so that a chain which
  // loops or names itself ends.
  typename Tree::Seen met;
  if (const auto id = tree.identity(*root)) met.insert(*id);
  typename Tree::Node top = *root;
  bool climbed = false;
  for (;;) {
    std::optional<typename Tree::Node> up = tree.parent(top);
    if (!up || page_tree_role(tree, *up) != PageTreeRole::Inner) break;
    const auto id = tree.identity(*up);
    if (id && !met.insert(*id).second) break;
    top = std::move(*up);
    climbed = true;
  }
  if (climbed) return PageTreeStart<Tree>{std::move(top), false};
  if (tree.type(*root) == "Page") return PageTreeStart<Tree>{std::move(*root), true};
  return std::nullopt;
}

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
  std::optional<PageTreeStart<Tree>> start = page_tree_start(tree);
  if (!start) return;
  if (start->lone_page) {
    page(start->node, nullptr, 0, Carried{});
    return;
  }
  typename Tree::Seen entered;
  std::vector<Item> stack;
  stack.push_back(Item{std::move(start->node), std::nullopt, 0, Carried{}});
  while (!stack.empty()) {
    Item item = std::move(stack.back());
    stack.pop_back();
    const auto passed_over = [&] {
      if (item.parent) skip(*item.parent, item.index);
    };
    const PageTreeRole role = page_tree_role(tree, item.node);
    if (role == PageTreeRole::None) {
      passed_over();
      continue;
    }
    if (role == PageTreeRole::Page) {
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
