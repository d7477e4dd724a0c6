/*
 * Gives the Insert page its default state and selects between its two inputs.
 */
#include "panels/insert/state.hpp"

#include "widgets/passwords.hpp"

namespace vintrelsheaf {

InsertPanel insert_defaults() { return InsertPanel{}; }

SingleInput& insert_input(InsertPanel& panel, InsertFile file) {
  return file == InsertFile::Base ? panel.base : panel.insert;
}

const SingleInput& insert_input(const InsertPanel& panel, InsertFile file) {
  return file == InsertFile::Base ? panel.base : panel.insert;
}

// Tests only the path's text, so a base path that was typed but failed to load still sends drops
// to Insert.
InsertFile InsertPage::dropped_file(const InsertPanel& panel) {
  return is_non_blank(panel.base.path) ? InsertFile::Insert : InsertFile::Base;
}

}  // namespace vintrelsheaf
