// MouseArea: publishes messages for presses and releases over its content that the content did
// not capture itself, and may ask for a cursor shape over it.
#pragma once

#include "toolkit/element.hpp"

#include <optional>

namespace toolkit {

template <class Message>
class MouseArea final : public Widget<Message> {
public:
    explicit MouseArea(Element<Message> content) : content_(std::move(content)) {}

    MouseArea on_press(Message m) && { on_press_ = std::move(m); return std::move(*this); }
    MouseArea on_release(Message m) && { on_release_ = std::move(m); return std::move(*this); }
    MouseArea on_right_press(Message m) && { on_right_press_ = std::move(m); return std::move(*this); }
    MouseArea interaction(MouseInteraction i) && { interaction_ = i; return std::move(*this); }

    Sizing size() const override { return content_.widget().size(); }
    Node layout(Tree& tree, const Metrics& metrics, const Limits& limits) override {
        return content_.widget().layout(tree.children[0], metrics, limits);
    }
    void draw(const Tree& tree, Renderer& renderer, const Theme& theme, const InheritedStyle& style, Layout layout,
              Cursor cursor, const Rectangle& viewport) const override {
        content_.widget().draw(tree.children[0], renderer, theme, style, layout, cursor, viewport);
    }
    std::vector<Tree> children() const override {
        std::vector<Tree> c;
        c.push_back(Tree::of(content_.widget()));
        return c;
    }
    void diff(Tree& tree) const override { tree.diff_children(std::span<const Element<Message>>(&content_, 1)); }
    void operate(Tree& tree, Layout layout, Operation& operation) override {
        content_.widget().operate(tree.children[0], layout, operation);
    }
    void update(Tree& tree, const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell,
                const Rectangle& viewport) override {
        content_.widget().update(tree.children[0], event, layout, cursor, shell, viewport);
        if (shell.is_event_captured()) return;
        if (!event_cursor(event, cursor).is_over(layout.bounds())) return;
        if (is_press(event) && on_press_) {
            shell.publish(*on_press_);
            shell.capture_event();
        } else if (is_release(event) && on_release_) {
            shell.publish(*on_release_);
            shell.capture_event();
        } else if (auto* p = event_as<mouse::ButtonPressed>(event);
                   p && p->button == mouse::Button::Right && on_right_press_) {
            shell.publish(*on_right_press_);
            shell.capture_event();
        }
    }
    MouseInteraction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor,
                                       const Rectangle& viewport) const override {
        const auto inner = content_.widget().mouse_interaction(tree.children[0], layout, cursor, viewport);
        if (inner != MouseInteraction::None) return inner;
        return cursor.is_over(layout.bounds()) ? interaction_ : MouseInteraction::None;
    }
    std::unique_ptr<Overlay<Message>> overlay(Tree& tree, Layout layout, const Metrics& metrics, Vector translation) override {
        return content_.widget().overlay(tree.children[0], layout, metrics, translation);
    }

private:
    Element<Message> content_;
    std::optional<Message> on_press_;
    std::optional<Message> on_release_;
    std::optional<Message> on_right_press_;
    MouseInteraction interaction_ = MouseInteraction::None;
};

template <class Message, class Content>
MouseArea<Message> mouse_area(Content&& content) {
    return MouseArea<Message>(Element<Message>(std::forward<Content>(content)));
}

}  // namespace toolkit
