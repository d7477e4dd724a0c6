#pragma once
// Optimize's JPEG levels with trellis quantisation next to the same levels quantising by
// rounding (the encoder before it had a trellis): output bytes, PSNR against the source pixels
// and time per image, each level's batch a process of its own; for real photographs also the
// PSNR that rounding reaches at the trellis's sizes.

#include <filesystem>
#include <string>
#include <vector>

#include "sections.hpp"

namespace bench {

// Real photographs as one-page PDFs (each JPEG wrapped as it is), prepared once in the work
// directory from Debian's wallpaper packages; nothing when they cannot be had.
std::vector<std::filesystem::path> photographs(const Context& context);

// One block per set of files: the files of a set go through Optimize as one batch.
void run_jpeg_levels(const Context& context, const std::string& title,
                     const std::vector<std::filesystem::path>& files, bool same_size_comparison);

}  // namespace bench
