/*
 * Starts a virtual X server and lets tests look at and act on its windows. XServer launches Xvfb
 * and learns the display number through a pipe; a Display then opens its own connection to that
 * name. Looking goes through Xlib calls on this connection, while focus, pointer, keys and
 * resizing go through separate xdotool processes. Windows can vanish between two requests, so X
 * errors are ignored and show up as failed calls, which the polling waits simply try again.
 */
#include "desktop/x_display.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <thread>

namespace desktop {

// The condition is tested at least once, even with a limit of zero. The clock is read only between
// tests, so a slow condition can overrun the limit.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// On failure display_ stays empty and why_not_ holds the reason.
XServer::XServer() {
  if (!on_path("Xvfb")) {
    why_not_ = "Xvfb is not installed (Debian package xvfb)";
    return;
  }
  if (!on_path("xdotool")) {
    why_not_ = "xdotool is not installed (Debian package xdotool)";
    return;
  }
  // Descriptors from a plain pipe stay open across exec, which is what lets Xvfb write to fds[1]
  // by its number.
  int fds[2];
  if (::pipe(fds) != 0) {
    why_not_ = "no pipe for Xvfb's display number";
    return;
  }
  // Xvfb picks a free display and writes its number to the descriptor.
  server_ = Process::start(
      {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"});
  ::close(fds[1]);
  std::string number;
  // This process has closed its write end by now, so when Xvfb dies the read below gets an end of
  // file rather than waiting for data.
  pollfd p{fds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The number may arrive in pieces, and the newline marks it as complete: after "1" alone,
  // display 12 would be taken for 1.
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    // Each 100 ms without data, the server is checked, so one that has ended does not cost the
    // full 20 seconds.
    if (::poll(&p, 1, 100) <= 0) {
      if (!server_.running()) break;
      continue;
    }
    char c[16];
    const ssize_t n = ::read(fds[0], c, sizeof c);
    if (n <= 0) break;
    number.append(c, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty()) {
    why_not_ = "Xvfb did not start";
    server_.stop();
    return;
  }
  // "99" and a newline from Xvfb become ":99", the form that DISPLAY takes.
  display_ = ":" + number;
}

XServer::~XServer() { server_.stop(); }

struct Display::Connection {
  ::Display* display = nullptr;
};

namespace {
// The UTF-8 title that modern toolkits set is preferred, and the older WM_NAME is used when there
// is none. The length 1024 counts units of four bytes, so at most 4096 bytes of the title are
// read.
std::optional<std::string> window_title(::Display* d, WindowId w) {
  const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data) {
    std::string title(reinterpret_cast<char*>(data), count);
    XFree(data);
    return title;
  }
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    std::string title(name);
    XFree(name);
    return title;
  }
  return std::nullopt;
}

// Walks the whole tree below `w`, because a window manager may put a program's window inside a
// frame of its own. A window that does not match, or is not viewable, still has its children
// searched. Matches are added parent first.
void collect(::Display* d, WindowId w, const std::string& title, std::vector<WindowId>& out) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable) {
    if (auto t = window_title(d, w); t && *t == title) out.push_back(w);
  }
  Window root, parent;
  Window* children = nullptr;
  unsigned int count = 0;
  // Fails when the window has gone since its parent listed it; that branch is then left out. The
  // child list belongs to the caller and is freed here.
  if (XQueryTree(d, w, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) collect(d, children[i], title, out);
    if (children) XFree(children);
  }
}

// Xlib's default handler ends the whole process on a protocol error, and a window closing at the
// wrong moment is enough to cause one.
int ignore_errors(::Display*, XErrorEvent*) { return 0; }
}  // namespace

Display::Display(std::string display) : name_(std::move(display)), connection_(std::make_unique<Connection>()) {
  connection_->display = XOpenDisplay(name_.c_str());
  // The handler is set for the whole process, so it also covers other connections made through
  // Xlib.
  XSetErrorHandler(ignore_errors);
}

Display::~Display() {
  if (connection_->display) XCloseDisplay(connection_->display);
}

bool Display::connected() const { return connection_->display != nullptr; }

std::vector<WindowId> Display::windows_titled(const std::string& title) const {
  std::vector<WindowId> found;
  if (!connected()) return found;
  ::Display* d = connection_->display;
  // Waits until the server has handled the requests sent so far, so the search sees their effect.
  XSync(d, False);
  collect(d, DefaultRootWindow(d), title, found);
  return found;
}

// Gives the first viewable match that is not in `except`; on a timeout `found` is still empty, so
// the result of wait_until is not needed.
std::optional<WindowId> Display::wait_for_window(const std::string& title, std::chrono::milliseconds limit,
                                                 const std::vector<WindowId>& except) const {
  std::optional<WindowId> found;
  wait_until(
      [&] {
        for (WindowId w : windows_titled(title)) {
          bool old = false;
          for (WindowId e : except) old = old || e == w;
          if (!old) {
            found = w;
            return true;
          }
        }
        return false;
      },
      limit);
  return found;
}

std::optional<WindowGeometry> Display::geometry(WindowId window) const {
  if (!connected()) return std::nullopt;
  ::Display* d = connection_->display;
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, window, &a)) return std::nullopt;
  int x = 0, y = 0;
  Window child;
  // The attributes give a position relative to the parent, which may be a window manager's frame.
  // Translating the window's own 0,0 gives its place on the screen, which capture needs.
  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return WindowGeometry{x, y, a.width, a.height};
}

std::optional<toolkit::Pixels> Display::capture(WindowId window) const {
  const auto g = geometry(window);
  if (!g) return std::nullopt;
  return capture(window, 0, 0, g->width, g->height);
}

// `x` and `y` count from the window's corner: for a window at 100,50 the point 3,300 is read from
// the screen at 103,350.
std::optional<toolkit::Pixels> Display::capture(WindowId window, int x, int y, int width, int height) const {
  const auto g = geometry(window);
  if (!g || width <= 0 || height <= 0) return std::nullopt;
  ::Display* d = connection_->display;
  // From the root window, so that what overlaps the window (a dialog) shows as it does on screen.
  XImage* image = XGetImage(d, DefaultRootWindow(d), g->x + x, g->y + y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // An area that reaches beyond the screen is refused by the server as a whole, so there is no
  // partly filled picture.
  if (!image) return std::nullopt;
  toolkit::Pixels pixels;
  pixels.width = static_cast<std::uint32_t>(width);
  pixels.height = static_cast<std::uint32_t>(height);
  pixels.rgba.resize(std::size_t(pixels.width) * pixels.height * 4);
  // The common layout, whose bytes can be copied directly. The byte order and masks are checked as
  // well as the size, since each of them decides which byte is red.
  const bool plain = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                     image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
  for (int row = 0; row < height; ++row) {
    std::uint8_t* out = &pixels.rgba[std::size_t(row) * pixels.width * 4];
    if (plain) {
      // B, G, R, X in memory.
      const auto* in = reinterpret_cast<const std::uint8_t*>(image->data) + std::size_t(row) * image->bytes_per_line;
      for (int col = 0; col < width; ++col, in += 4, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 255;
      }
      continue;
    }
    for (int col = 0; col < width; ++col, out += 4) {
      // Slower, but XGetPixel deals with the image's depth and byte order, leaving only the masks
      // to take apart.
      const unsigned long p = XGetPixel(image, col, row);
      const auto part = [p](unsigned long mask) {
        unsigned long v = p & mask;
        // Shifts the channel down until its mask starts at bit 0: for the pixel 0x123456 and the
        // mask 0xFF00, v goes from 0x3400 to 0x34 in eight steps.
        while (mask && !(mask & 1)) {
          mask >>= 1;
          v >>= 1;
        }
        return static_cast<std::uint8_t>(v);
      };
      out[0] = part(image->red_mask);
      out[1] = part(image->green_mask);
      out[2] = part(image->blue_mask);
      out[3] = 255;
    }
  }
  XDestroyImage(image);
  return pixels;
}

// Asks the program to close instead of ending the window, so its own close handling runs. True
// means that the event was sent, not that the window has closed.
bool Display::request_close(WindowId window) const {
  if (!connected()) return false;
  ::Display* d = connection_->display;
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window, whichever
  // events it has selected.
  const bool sent = XSendEvent(d, window, False, NoEventMask, &event) != 0;
  // No reply is awaited, so without this the event could stay in Xlib's buffer.
  XFlush(d);
  return sent;
}

// Removes the window from outside, without asking the program. True means that the request was
// handled; a window that no longer exists gives true as well, because errors are ignored.
bool Display::destroy(WindowId window) const {
  if (!connected()) return false;
  XDestroyWindow(connection_->display, window);
  XSync(connection_->display, False);
  return true;
}

std::optional<std::pair<std::string, std::string>> Display::window_class(WindowId window) const {
  if (!connected()) return std::nullopt;
  XClassHint hint{};
  if (!XGetClassHint(connection_->display, window, &hint)) return std::nullopt;
  // Either name may be null, and a std::string cannot be built from null.
  std::pair<std::string, std::string> found(hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : "");
  XFree(hint.res_name);
  XFree(hint.res_class);
  return found;
}

std::optional<std::pair<int, int>> Display::minimum_size(WindowId window) const {
  if (!connected()) return std::nullopt;
  XSizeHints hints{};
  long supplied = 0;
  // The hints may exist without a minimum size; only the flag tells whether the two fields were
  // set.
  if (!XGetWMNormalHints(connection_->display, window, &hints, &supplied) || !(hints.flags & PMinSize))
    return std::nullopt;
  return std::pair{hints.min_width, hints.min_height};
}

std::vector<WindowIcon> Display::window_icons(WindowId window) const {
  std::vector<WindowIcon> icons;
  if (!connected()) return icons;
  ::Display* d = connection_->display;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom icon = XInternAtom(d, "_NET_WM_ICON", False);
  if (XGetWindowProperty(d, window, icon, 0, 1L << 24, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32) {
    // A property of format 32 comes as longs: width, height, then the pixels, icon after icon.
    const auto* words = reinterpret_cast<const unsigned long*>(data);
    // An icon of 2 by 2 takes 6 words: the two sizes and 4 pixels. With count 6, i is 2 after the
    // sizes, 4 words remain, and the icon is kept.
    for (unsigned long i = 0; i + 2 <= count;) {
      WindowIcon one{words[i], words[i + 1], {}};
      i += 2;
      const unsigned long pixels = one.width * one.height;
      // A size that claims more pixels than remain ends the reading before it passes the end of
      // the data; icons already read are kept.
      if (pixels > count - i) break;
      // Each long carries one 32-bit ARGB value even where a long has 64 bits, so the cast keeps
      // the part that counts.
      for (unsigned long k = 0; k < pixels; ++k) one.argb.push_back(static_cast<std::uint32_t>(words[i + k]));
      i += pixels;
      icons.push_back(std::move(one));
    }
  }
  if (data) XFree(data);
  return icons;
}

// The display is named for the child alone, so this process's own DISPLAY does not matter. Success
// is xdotool's exit code 0; what it prints is dropped.
bool Display::xdotool(std::vector<std::string> args) const {
  args.insert(args.begin(), "xdotool");
  return run_command(args, {{"DISPLAY", name_}}).has_value();
}

namespace {
// xdotool is given whole pixels, so 2.6 becomes "3".
std::string whole(float v) { return std::to_string(static_cast<int>(std::lround(v))); }
}  // namespace

// --sync makes xdotool wait until the window has the focus, so keys sent next do not go to the
// earlier one.
bool Display::focus(WindowId window) const { return xdotool({"windowfocus", "--sync", std::to_string(window)}); }

bool Display::move_pointer(WindowId window, float x, float y) const {
  // No --sync: it waits for a motion that never comes when the pointer is already there; the
  // server keeps the motion and a following click in order anyway.
  return xdotool({"mousemove", "--window", std::to_string(window), whole(x), whole(y)});
}

bool Display::click(WindowId window, float x, float y) const {
  // Two xdotool runs one after the other; button 1 is the left one, and it is not pressed when the
  // move failed.
  return move_pointer(window, x, y) && xdotool({"click", "1"});
}

// Modifiers that are held down are lifted for the duration, so that they do not turn the
// combination into another one.
bool Display::key(const std::string& combination) const { return xdotool({"key", "--clearmodifiers", combination}); }

bool Display::resize(WindowId window, int width, int height) const {
  return xdotool({"windowsize", "--sync", std::to_string(window), std::to_string(width), std::to_string(height)});
}

// The "--" ends the options, so text that begins with a dash is typed and not read as one. The
// delay is 15 ms between keys, so long texts take noticeable time.
bool Display::type(const std::string& text) const { return xdotool({"type", "--delay", "15", "--", text}); }

}  // namespace desktop
