/*
 * Reads a dialog's visible child controls into records holding their class, shown caption, style
 * and rectangle in the dialog's client coordinates, sorted into reading order, and checks that
 * layout. layout_faults reports controls reaching outside the client area, controls overlapping,
 * and captions wider or taller than their room, measured in the control's own font.
 * alignment_faults groups controls of one top into rows and compares each row with the row above
 * it. It also reports static texts lying too close above or below a framed control. Each check
 * returns one text line per fault, and an empty string when there are none.
 */
#include "support/dialog_layout.h"

#include <algorithm>
#include <array>

#include "platform/win_controls.h"
#include "platform/win_gdi.h"
#include "platform/win_message.h"

namespace testsupport {

namespace {

using Control = ShownControl;

// The room a caption has inside its control: a check box's text stands
// right of its box, a button's inside its frame.
constexpr int kBoxAndGap = 17;
constexpr int kButtonFrame = 4;
// A field's text stands this far inside its client area on either side.
constexpr int kFieldMargin = 2;
// The least room between a caption and a framed control above or below it.
constexpr int kMarginAbove = 2;

// Drops each '&' and keeps the character after it, so "&Open" gives "Open" and "a&&b" gives "a&b";
// a lone '&' at the very end is kept.
std::string shown(const std::string& text) {
  std::string s;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    s.push_back(text[i]);
  }
  return s;
}

}  // namespace

// Walks the children in z-order and skips hidden ones. The fixed buffers cut class names past 63
// characters and texts past 1023. Both corners of the window rectangle are mapped from screen to
// dialog client coordinates.
std::vector<ShownControl> shown_controls(win::HWND dialog) {
  std::vector<Control> out;
  for (win::HWND h = win::GetWindow(dialog, win::GW_CHILD); h != nullptr;
       h = win::GetWindow(h, win::GW_HWNDNEXT)) {
    if (!win::IsWindowVisible(h)) continue;
    Control c;
    c.window = h;
    std::array<char, 64> kind{};
    win::GetClassNameA(h, kind.data(), static_cast<int>(kind.size()));
    c.kind = kind.data();
    std::array<char, 1024> text{};
    win::GetWindowTextA(h, text.data(), static_cast<int>(text.size()));
    c.caption = shown(text.data());
    c.style = static_cast<win::DWORD>(win::GetWindowLongA(h, win::GWL_STYLE));
    win::RECT r{};
    win::GetWindowRect(h, &r);
    win::POINT a{r.left, r.top}, b{r.right, r.bottom};
    win::ScreenToClient(dialog, &a);
    win::ScreenToClient(dialog, &b);
    c.rect = {a.x, a.y, b.x, b.y};
    out.push_back(c);
  }
  // In reading order: by rows, then from the left.
  std::stable_sort(out.begin(), out.end(), [](const Control& a, const Control& b) {
    // The sort is stable, so controls at the same top and left keep their z-order. A row needs
    // exactly equal tops: one pixel apart starts another row.
    return a.rect.top != b.rect.top ? a.rect.top < b.rect.top : a.rect.left < b.rect.left;
  });
  return out;
}

namespace {

std::vector<Control> controls(win::HWND dialog) { return shown_controls(dialog); }

bool isbutton(const Control& c) { return c.kind == "Button"; }
bool isgroup(const Control& c) {
  return isbutton(c) && (c.style & win::BS_TYPEMASK) == win::BS_GROUPBOX;
}
// A group box is excluded even though its type may lie within this range.
bool ischeck(const Control& c) {
  const win::DWORD t = c.style & win::BS_TYPEMASK;
  return isbutton(c) && t >= win::BS_CHECKBOX && t <= win::BS_AUTORADIOBUTTON &&
         t != win::BS_GROUPBOX;
}
// Only single-line read-only edits are measured like captions.
bool readonlyfield(const Control& c) {
  return c.kind == "Edit" && (c.style & win::ES_READONLY) != 0 &&
         (c.style & win::ES_MULTILINE) == 0;
}
bool captioned(const Control& c) { return isbutton(c) || c.kind == "Static" || readonlyfield(c); }
bool pushbutton(const Control& c) { return isbutton(c) && !ischeck(c) && !isgroup(c); }
// Controls from which a static caption must keep kMarginAbove pixels.
bool framed(const Control& c) {
  return pushbutton(c) || c.kind == "Edit" || c.kind == "ListBox" || c.kind == "ComboBox" ||
         c.kind == "msctls_updown32";
}
// The kind of a control for comparing rows: a check box or radio button
// is no push button.
std::string rowkind(const Control& c) {
  return ischeck(c) ? "Check" : isgroup(c) ? "Group" : c.kind;
}

// Names a control in messages, with the caption cut to 40 characters plus "...", e.g. Button "OK".
std::string named(const Control& c) {
  return c.kind + " \"" + (c.caption.size() > 40 ? c.caption.substr(0, 40) + "..." : c.caption) +
         "\"";
}

// The caption's size in the control's own font; a static text's as it
// wraps at blanks within the control's width.
win::SIZE extent(const Control& c) {
  win::SIZE size{};
  // Selects the control's font only if WM_GETFONT returns one, and restores the old font before
  // releasing the DC. For a static text wider than its control, DT_CALCRECT measures the wrapped
  // block at the control's width. DT_NOPREFIX is used because '&' was already stripped.
  win::HDC dc = win::GetDC(c.window);
  const auto font =
      reinterpret_cast<win::HFONT>(win::SendMessageA(c.window, win::WM_GETFONT, 0, 0));
  win::HGDIOBJ old = font != nullptr ? win::SelectObject(dc, font) : nullptr;
  win::GetTextExtentPoint32A(dc, c.caption.data(), static_cast<int>(c.caption.size()), &size);
  if (c.kind == "Static" && size.cx > c.rect.right - c.rect.left) {
    win::RECT r{0, 0, c.rect.right - c.rect.left, 0};
    win::DrawTextA(dc, c.caption.data(), static_cast<int>(c.caption.size()), &r,
                   win::DT_CALCRECT | win::DT_WORDBREAK | win::DT_EXPANDTABS | win::DT_NOPREFIX);
    size = {r.right - r.left, r.bottom - r.top};
  }
  if (old != nullptr) win::SelectObject(dc, old);
  win::ReleaseDC(c.window, dc);
  return size;
}

// Strict comparisons, so rectangles that only share an edge do not overlap.
bool overlap(const win::RECT& a, const win::RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Shown captions in reading order, one per line, with empty ones skipped.
std::string dialog_texts(win::HWND dialog) {
  std::string out;
  for (const Control& c : controls(dialog))
    if (!c.caption.empty()) out += c.caption + "\n";
  return out;
}

// Each pair is tested once (j > i). Group boxes are left out of the overlap test because they
// enclose other controls.
std::string layout_faults(win::HWND dialog) {
  std::string out;
  win::RECT client{};
  win::GetClientRect(dialog, &client);
  const std::vector<Control> all = controls(dialog);
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Control& c = all[i];
    const win::RECT& r = c.rect;
    if (r.left < 0 || r.top < 0 || r.right > client.right || r.bottom > client.bottom)
      out += named(c) + " reaches outside the dialog\n";
    for (std::size_t j = i + 1; j < all.size(); ++j)
      if (!isgroup(c) && !isgroup(all[j]) && overlap(r, all[j].rect))
        out += named(c) + " and " + named(all[j]) + " lie on one another\n";
    if (!captioned(c) || c.caption.empty() || isgroup(c)) continue;
    const win::SIZE s = extent(c);
    win::RECT inside{};
    win::GetClientRect(c.window, &inside);
    // Example: a check box 100 pixels wide leaves 83 pixels of room, so a 90-pixel caption is
    // reported as "90 pixels wide in 83". A read-only field uses its client width less 2 pixels on
    // each side.
    const int room = readonlyfield(c) ? inside.right - 2 * kFieldMargin
                                      : (r.right - r.left) - (ischeck(c)    ? kBoxAndGap
                                                              : isbutton(c) ? kButtonFrame
                                                                            : 0);
    if (s.cx > room)
      out += named(c) + " is clipped: " + std::to_string(s.cx) + " pixels wide in " +
             std::to_string(room) + "\n";
    if (s.cy > r.bottom - r.top)
      out += named(c) + " is cut: " + std::to_string(s.cy) + " pixels high in " +
             std::to_string(r.bottom - r.top) + "\n";
  }
  return out;
}

std::string alignment_faults(win::HWND dialog) {
  std::string out;
  const std::vector<Control> all = controls(dialog);
  // The rows: controls of one top, from the left.
  std::vector<std::vector<Control>> rows;
  for (const Control& c : all) {
    if (isgroup(c)) continue;
    // Equal tops are adjacent after the sort, so comparing with the row's first control is enough.
    if (rows.empty() || rows.back().front().rect.top != c.rect.top) rows.emplace_back();
    rows.back().push_back(c);
  }
  // Rows are compared only over the shorter one's length, and only when the kinds match pairwise,
  // e.g. Button, Button under Button, Button. A width difference is reported only when the left
  // edges agree.
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const std::vector<Control>& above = rows[k - 1];
    const std::vector<Control>& row = rows[k];
    const std::size_t n = std::min(above.size(), row.size());
    bool alike = true;
    for (std::size_t i = 0; i < n && alike; ++i) alike = rowkind(above[i]) == rowkind(row[i]);
    if (!alike) continue;
    for (std::size_t i = 0; i < n; ++i) {
      const win::RECT &a = above[i].rect, &b = row[i].rect;
      if (a.left != b.left)
        out += named(row[i]) + " stands at " + std::to_string(b.left) + ", not under " +
               named(above[i]) + " at " + std::to_string(a.left) + "\n";
      else if (pushbutton(row[i]) && a.right - a.left != b.right - b.left)
        out += named(row[i]) + " is " + std::to_string(b.right - b.left) + " pixels wide, " +
               named(above[i]) + " above it " + std::to_string(a.right - a.left) + "\n";
    }
  }
  // Only a static text and a framed control that share some horizontal span are compared. A gap of
  // 0 or 1 pixel is reported; vertical overlap gives negative gaps and is not reported here.
  for (const Control& c : all) {
    if (c.kind != "Static" || c.caption.empty()) continue;
    for (const Control& f : all) {
      if (!framed(f) || c.rect.left >= f.rect.right || f.rect.left >= c.rect.right) continue;
      const int below = f.rect.top - c.rect.bottom, above = c.rect.top - f.rect.bottom;
      if ((below >= 0 && below < kMarginAbove) || (above >= 0 && above < kMarginAbove))
        out += named(c) + " touches " + named(f) + "\n";
    }
  }
  return out;
}

// Left edges of check boxes and radio buttons, in reading order.
std::vector<int> checkbox_lefts(win::HWND dialog) {
  std::vector<int> out;
  for (const Control& c : controls(dialog))
    if (ischeck(c)) out.push_back(c.rect.left);
  return out;
}

}  // namespace testsupport
