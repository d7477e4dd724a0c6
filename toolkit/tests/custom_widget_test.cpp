// Custom widgets written against the public widget interface, as a program writes its own:
// an anchor that shows a popup in an overlay beside it, and a drag handle with its own state.
#include "widget_fixture.hpp"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

using namespace testing;

// ---- an anchor with an optional popup ----------------------------------------------------

template <class M>
class PopupOverlaySample final : public Overlay<M> {
 public:
  // Keeps pointers to the popup and its state tree, both owned elsewhere, so the overlay must not
  // outlive the AnchorSample or the tree it came from.
  PopupOverlaySample(Element<M>& popup, Tree& tree, Rectangle anchor)
      : popup_(&popup), tree_(&tree), anchor_(anchor) {}
  Node layout(const Metrics& metrics, Size window) override {
    Node n = popup_->widget().layout(*tree_, metrics, Limits({0, 0}, window));
    float left = anchor_.right() + 2, top = anchor_.bottom() + 2;
    // Too wide for the space on the right, the popup slides left until its right edge meets the
    // window's, but not past 0.
    if (left + n.size.width > window.width) left = std::max(window.width - n.size.width, 0.f);
    // Too low, it flips above the anchor with the same gap of 2. With a window 200 high, an anchor
    // at y 180 of height 16 and a popup 21 high, 198 + 21 exceeds 200, so top becomes 180 - 21 - 2
    // = 157.
    if (top + n.size.height > window.height) top = std::max(anchor_.y - n.size.height - 2, 0.f);
    n.position = {left, top};
    return n;
  }
  void draw(Renderer& r, const Theme& t, const InheritedStyle& s, Layout l, Cursor c) const override {
    popup_->widget().draw(*tree_, r, t, s, l, c, l.bounds());
  }
  void update(const Event& e, Layout l, Cursor c, Shell<M>& shell) override {
    popup_->widget().update(*tree_, e, l, c, shell, l.bounds());
  }
  MouseInteraction mouse_interaction(Layout l, Cursor c) const override {
    return popup_->widget().mouse_interaction(*tree_, l, c, l.bounds());
  }

 private:
  Element<M>* popup_;
  Tree* tree_;
  Rectangle anchor_;
};

template <class M>
class AnchorSample final : public Widget<M> {
 public:
  AnchorSample(Element<M> anchor, std::optional<Element<M>> popup)
      : anchor_(std::move(anchor)), popup_(std::move(popup)) {}

  // Size and layout come from the anchor alone, so showing the popup does not move the widgets
  // around it.
  Sizing size() const override { return anchor_.widget().size(); }
  Node layout(Tree& tree, const Metrics& m, const Limits& l) override {
    return anchor_.widget().layout(tree.children[0], m, l);
  }
  void draw(const Tree& tree, Renderer& r, const Theme& t, const InheritedStyle& s, Layout l, Cursor c,
            const Rectangle& v) const override {
    anchor_.widget().draw(tree.children[0], r, t, s, l, c, v);
  }
  // Child 0 is the anchor and child 1, when present, the popup. layout(), draw(), update(), diff()
  // and overlay() all rely on this order.
  std::vector<Tree> children() const override {
    std::vector<Tree> c;
    c.push_back(Tree::of(anchor_.widget()));
    if (popup_) c.push_back(Tree::of(popup_->widget()));
    return c;
  }
  // Lists the same children in the same order as children(). Without a popup the list has one
  // entry, so the popup's state goes and a popup shown later starts afresh.
  void diff(Tree& tree) const override {
    if (popup_) tree.diff_children<M>({&anchor_, &*popup_});
    else tree.diff_children<M>({&anchor_});
  }
  void update(Tree& tree, const Event& e, Layout l, Cursor c, Shell<M>& shell, const Rectangle& v) override {
    // Only the anchor is served here; the popup gets its events through the overlay.
    anchor_.widget().update(tree.children[0], e, l, c, shell, v);
  }
  std::unique_ptr<Overlay<M>> overlay(Tree& tree, Layout layout, const Metrics&, Vector translation) override {
    // The size check keeps children[1] in range when the tree holds no state for the popup.
    if (!popup_ || tree.children.size() < 2) return nullptr;
    // The translation carries the scroll offset: scrolled by 60, an anchor laid out at y 100 is at
    // 40, and the popup starts at 40 + 16 + 2 = 58.
    return std::make_unique<PopupOverlaySample<M>>(*popup_, tree.children[1],
                                                   layout.bounds().translated(translation));
  }

 private:
  Element<M> anchor_;
  std::optional<Element<M>> popup_;
};

// ---- a drag handle ---------------------------------------------------------------------------

struct HandleState {
  // Cursor position at the press, empty when no drag is under way. It lives in the tree, not in
  // the widget, which is built anew with each view.
  std::optional<Point> drag_origin;
};

class DragHandleSample final : public Widget<Msg> {
 public:
  Sizing size() const override { return {Fixed(20), Fixed(20)}; }
  Node layout(Tree&, const Metrics&, const Limits& l) override { return layout::atomic(l, Fixed(20), Fixed(20), {}); }
  void draw(const Tree&, Renderer&, const Theme&, const InheritedStyle&, Layout, Cursor,
            const Rectangle&) const override {}
  Tag tag() const override { return Tag::of<HandleState>(); }
  State state() const override { return State::make<HandleState>(); }
  void update(Tree& tree, const Event& e, Layout l, Cursor c, Shell<Msg>& shell, const Rectangle&) override {
    auto& s = tree.state.get<HandleState>();
    // There is no bounds check for a move, so a drag goes on after the cursor leaves the handle.
    // Without a drag, moves are neither published nor captured.
    if (event_as<mouse::CursorMoved>(e) && s.drag_origin && c.position()) {
      // The offset counts from the press, not from the previous move, and the cast drops any
      // fraction. Pressed at x 105, moves to 145 and then 135 give 40 and 30.
      shell.publish("drag " + std::to_string(int(c.position()->x - s.drag_origin->x)));
      shell.capture_event();
    } else if (auto* p = event_as<mouse::ButtonPressed>(e);
               p && p->button == mouse::Button::Left && c.is_over(l.bounds())) {
      s.drag_origin = c.position();
      shell.capture_event();
    } else if (auto* r = event_as<mouse::ButtonReleased>(e); r && r->button == mouse::Button::Left && s.drag_origin) {
      // Reached only if the press began on this handle, wherever the cursor is now; other releases
      // pass by uncaptured.
      s.drag_origin.reset();
      shell.publish("end");
      shell.capture_event();
    }
  }
  MouseInteraction mouse_interaction(const Tree& tree, Layout l, Cursor c, const Rectangle&) const override {
    if (tree.state.get<HandleState>().drag_origin || c.is_over(l.bounds()))
      return MouseInteraction::ResizingHorizontally;
    return MouseInteraction::None;
  }
};

// ---- tests -----------------------------------------------------------------------------------

Element<Msg> field_popup() {
  // The padding puts the field 4 inside the popup: with the popup at (18, 118) it starts at (22,
  // 122), so a click at (40, 125) lands in it.
  return container<Msg>(text_input<Msg>("password", "")
                            .on_input([](std::string s) { return "typed " + s; })
                            .width(100)
                            .size(10)
                            .padding(0))
      .padding(4);
}

// A scrolled list with the anchor in its second row.
Element<Msg> page(bool with_popup) {
  std::optional<Element<Msg>> popup;
  if (with_popup) popup.emplace(field_popup());
  // The rows add up to 616 in a view 200 high, which leaves room to scroll.
  return scrollable<Msg>(
             column<Msg>(box(50, 100), AnchorSample<Msg>(Element<Msg>(box(16, 16)), std::move(popup)), box(50, 500)))
      .height(200)
      .width(300);
}

TEST(CustomWidget, PopupFollowsTheScrolledAnchorAndTakesEventsFirst) {
  Harness<Msg> h({300, 200});
  h.view(page(true));
  // The anchor is at (0, 100, 16, 16): the popup starts at (18, 118).
  h.move_to({40, 125});
  h.click({40, 125});
  EXPECT_EQ(h.type("a"), Msgs{"typed a"});
  // Scrolled by 60 (the wheel over the list, outside the popup), the popup moves up with the anchor.
  h.move_to({250, 20});
  h.wheel(-1);
  h.view(page(true));
  // The popup now starts at y 58 and its field at 62, so y 65 hits the field and the old spot at
  // 125 no longer does.
  EXPECT_EQ(h.ui.mouse_interaction(Cursor::available({40, 65})), MouseInteraction::Text);
  EXPECT_EQ(h.ui.mouse_interaction(Cursor::available({40, 125})), MouseInteraction::None);
}

TEST(CustomWidget, PopupStateLivesWhileThePopupIsShown) {
  Harness<Msg> h({300, 200});
  h.view(page(true));
  h.click({40, 125});  // focus the field in the popup
  h.view(page(true));
  EXPECT_EQ(h.type("x"), Msgs{"typed x"}) << "focus survives a rebuild";
  // Dropping the popup from the view discards its subtree, and the focus with it; typing then
  // reaches no field.
  h.view(page(false));
  EXPECT_EQ(h.type("y"), Msgs{});
  h.view(page(true));
  EXPECT_EQ(h.type("z"), Msgs{}) << "a popup shown again starts unfocused";
}

TEST(CustomWidget, DragHandlePublishesOffsetsFromThePress) {
  Harness<Msg> h;
  h.view(row<Msg>(box(100, 20), DragHandleSample()));
  h.move_to({105, 10});
  h.press();
  EXPECT_EQ(h.move_to({145, 10}), Msgs{"drag 40"});
  // y 50 is below the handle, which is 20 high; the drag still reports, and only x counts.
  EXPECT_EQ(h.move_to({135, 50}), Msgs{"drag 30"});
  EXPECT_EQ(h.ui.mouse_interaction(h.cursor), MouseInteraction::ResizingHorizontally)
      << "while dragging, off the handle";
  EXPECT_EQ(h.release(), Msgs{"end"});
  EXPECT_EQ(h.move_to({160, 10}), Msgs{});
  EXPECT_EQ(h.ui.mouse_interaction(h.cursor), MouseInteraction::None);
}

}  // namespace
}  // namespace toolkit
