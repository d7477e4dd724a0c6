#pragma once
// Looks of the sidebar's buttons: its page entries and the chevron that collapses it.

#include "app/base/sidebar_metrics.hpp"
#include "toolkit/style.hpp"

namespace vintrelsheaf {

// One sidebar entry, in the metrics' colours and corner radius, no border, no shadow. Not
// selected: the entry background, its hovered or pressed shade by status, label in the text
// colour. Selected: the selected background (hovering changes nothing), its pressed shade while
// pressed, label white.
toolkit::ButtonStyle sidebar_entry_style(const SidebarMetrics& metrics, bool selected, toolkit::ButtonStatus status);

// The chevron toggle: transparent, body-text label, radius 4, no border, no shadow; the palette's
// hover and pressed overlays while hovered and pressed.
toolkit::ButtonStyle sidebar_toggle_style(toolkit::ButtonStatus status);

}  // namespace vintrelsheaf
