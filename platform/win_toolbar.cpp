// The toolbar (a row of image buttons along the top of its parent) and the
// tooltip window it shows after the mouse rests on a button.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win_controls_internal.h"
#include "platform/win_resources.h"
#include "platform/win_toolbar_internal.h"

namespace win::detail {

namespace {

// Buttons start at y = 2, below the two rows that paint draws at y = 0 (shadow) and y = 1
// (highlight).
constexpr int kTop = 2;        // below the divider line
// Used when a separator's image field is zero or negative; a positive value there is taken as the
// separator's width instead.
constexpr int kSeparator = 8;  // width of a separator
constexpr UINT_PTR kTipTimer = 1;
// The timer is restarted on every change of hot button, so a tooltip appears only after the mouse
// rests this long over one button.
constexpr UINT kTipDelay = 500;           // milliseconds of rest before a tooltip
// ink_of counts a pixel as dark when its weighted brightness, on a 0 to 255 scale, is below this.
constexpr std::uint32_t kInkBelow = 128;  // brightness of a disabled image's ink

// One record taken from a TBBUTTON array. For a separator, image holds its width in pixels rather
// than an image index.
struct Button {
  int image = 0;
  int command = 0;
  BYTE state = TBSTATE_ENABLED;
  BYTE style = TBSTYLE_BUTTON;
};

// Per-window state. The image surfaces are owned here and destroyed with it; buttons index into
// images by their image field.
struct ToolbarData : ControlBase {
  std::vector<Button> buttons;
  std::vector<cairo_surface_t*> images;  // ARGB, one per image index
  SIZE image{16, 15};
  SIZE button{24, 22};
  // Byte distance between records in a TB_ADDBUTTONSA array, set by TB_BUTTONSTRUCTSIZE.
  std::size_t record_size = sizeof(TBBUTTON);
  // Index of the button under a mouse press, or -1. inside records whether the mouse is still over
  // it, which decides whether it is drawn down and whether release sends a command.
  int pressed = -1;  // held by the mouse
  bool inside = false;
  int hot = -1;  // under the mouse, for its tooltip
  // Created on first use by show_tip and destroyed on WM_DESTROY.
  HWND tip = nullptr;
  ~ToolbarData() override {
    for (cairo_surface_t* s : images) cairo_surface_destroy(s);
  }
};

// Callers fetch the data again through this after calls that can run other window code, and stop
// if it is null.
ToolbarData* tb(HWND h) { return data_of<ToolbarData>(h); }

// Each earlier visible entry adds its width to x. Example with button.cx 24 and cy 22: for
// [button, separator with image 0, button], index 2 gets x = 24 + 8 = 32 and rect {32, 2, 56, 24}.
// A hidden entry gets width 0. index must be in range.
RECT button_rect(const ToolbarData& d, int index) {
  int x = 0;
  for (int i = 0; i < index; ++i) {
    const Button& b = d.buttons[static_cast<std::size_t>(i)];
    if (b.state & TBSTATE_HIDDEN) continue;
    x += (b.style & TBSTYLE_SEP) ? (b.image > 0 ? b.image : kSeparator) : d.button.cx;
  }
  const Button& b = d.buttons[static_cast<std::size_t>(index)];
  const int w = (b.state & TBSTATE_HIDDEN) ? 0
                : (b.style & TBSTYLE_SEP)  ? (b.image > 0 ? b.image : kSeparator)
                                           : d.button.cx;
  return {x, kTop, x + w, kTop + d.button.cy};
}

// Half-open hit test; hidden buttons and separators are skipped, so the result is never a
// separator. It returns -1 when no button is hit.
int button_at(const ToolbarData& d, POINT p) {
  for (int i = 0; i < static_cast<int>(d.buttons.size()); ++i) {
    const Button& b = d.buttons[static_cast<std::size_t>(i)];
    if ((b.state & TBSTATE_HIDDEN) || (b.style & TBSTYLE_SEP)) continue;
    const RECT r = button_rect(d, i);
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return i;
  }
  return -1;
}

// Maps a command id to the first non-separator button carrying it; when two buttons share a
// command, the later one cannot be reached through this.
int index_of(const ToolbarData& d, WPARAM command) {
  for (std::size_t i = 0; i < d.buttons.size(); ++i)
    if (d.buttons[i].command == static_cast<int>(command) && !(d.buttons[i].style & TBSTYLE_SEP))
      return static_cast<int>(i);
  return -1;
}

// Images of a bitmap cut into pieces of the image size; light grey shows
// the button face.
void add_bitmap_images(ToolbarData& d, HBITMAP bm, int count) {
  // Image k takes source columns k * cx through k * cx + cx - 1. Pixels past the bitmap's width or
  // height are not written.
  cairo_surface_t* src = plat::bitmap_surface(bm);
  if (src == nullptr) return;
  cairo_surface_flush(src);
  const int bw = cairo_image_surface_get_width(src), bh = cairo_image_surface_get_height(src);
  const int stride = cairo_image_surface_get_stride(src);
  const unsigned char* px = cairo_image_surface_get_data(src);
  for (int k = 0; k < count; ++k) {
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, d.image.cx, d.image.cy);
    cairo_surface_flush(img);
    unsigned char* out = cairo_image_surface_get_data(img);
    const int ostride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < d.image.cy && y < bh; ++y)
      for (int x = 0; x < d.image.cx; ++x) {
        const int sx = k * d.image.cx + x;
        if (sx >= bw) break;
        std::uint32_t v;
        std::memcpy(&v, px + y * stride + sx * 4, 4);
        // Alpha is dropped. Exactly 0xC0C0C0 becomes fully transparent; every other colour becomes
        // opaque. For example, 0x808080 becomes 0xFF808080.
        v &= 0xFFFFFF;
        const std::uint32_t a = v == 0xC0C0C0 ? 0 : 0xFF000000u | v;
        std::memcpy(out + y * ostride + x * 4, &a, 4);
      }
    // Tells cairo that the pixel data was written directly.
    cairo_surface_mark_dirty(img);
    d.images.push_back(img);
  }
}

// Returns the index of the first image added, or -1. For example, with 10 images already present,
// success returns 10.
LRESULT add_bitmap(ToolbarData& d, int count, const TBADDBITMAP* ab) {
  if (ab == nullptr) return -1;
  const int first = static_cast<int>(d.images.size());
  // Standard images are drawn at the current image size, so TB_SETBITMAPSIZE must come before
  // TB_ADDBITMAP to take effect on them.
  if (ab->hInst == HINST_COMMCTRL) {
    const int n = standard_image_count(ab->nID);
    if (n == 0) return -1;
    for (int i = 0; i < n; ++i)
      d.images.push_back(standard_image(ab->nID, i, d.image.cx, d.image.cy));
    return first;
  }
  // With a null hInst, nID is itself a bitmap handle, and it is not deleted here. A bitmap loaded
  // from a resource is deleted once its pixels are copied.
  HBITMAP bm = ab->hInst == nullptr
                   ? reinterpret_cast<HBITMAP>(ab->nID)
                   : LoadBitmapA(ab->hInst, MAKEINTRESOURCEA(static_cast<WORD>(ab->nID)));
  if (bm == nullptr || GetObjectType(bm) != OBJ_BITMAP) return -1;
  // A count of zero or less still cuts one image.
  add_bitmap_images(d, bm, std::max(1, count));
  if (ab->hInst != nullptr) DeleteObject(bm);
  return first;
}

// The ink of an image, as a disabled button shows it: its opaque dark
// pixels; the light ones (a white face, a sheet of paper, the soft edge of
// a letter) vanish.
cairo_surface_t* ink_of(cairo_surface_t* img) {
  // Returns a new A8 mask that the caller must destroy. If either surface has no data, the mask is
  // returned without being filled.
  cairo_surface_flush(img);
  const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_surface_flush(mask);
  const unsigned char* in = cairo_image_surface_get_data(img);
  unsigned char* out = cairo_image_surface_get_data(mask);
  const int istride = cairo_image_surface_get_stride(img);
  const int ostride = cairo_image_surface_get_stride(mask);
  if (in == nullptr || out == nullptr) return mask;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t v;
      std::memcpy(&v, in + y * istride + x * 4, 4);
      const std::uint32_t r = v >> 16 & 0xFF, g = v >> 8 & 0xFF, b = v & 0xFF;
      // The weights sum to 1000, so the threshold is scaled by 1000. Pure red gives 299 * 255 =
      // 76245 < 128000, which is dark. Grey 128 gives exactly 128000, which is not dark.
      const bool dark = 299 * r + 587 * g + 114 * b < 1000 * kInkBelow;
      // A pixel must also be at least half opaque to count as ink.
      out[y * ostride + x] = (v >> 24) >= 0x80 && dark ? 0xFF : 0;
    }
  cairo_surface_mark_dirty(mask);
  return mask;
}

// Paints into the cairo surface behind the DC, offset by its origin and clipped to the DC's clip
// box. It does nothing for a null image or surface, or when GetClipBox fails.
void draw_image(HDC dc, cairo_surface_t* img, int x, int y, bool enabled) {
  POINT origin;
  cairo_surface_t* s = plat::dc_surface(dc, &origin);
  RECT clip;
  if (img == nullptr || s == nullptr || GetClipBox(dc, &clip) == 0) return;
  cairo_t* cr = cairo_create(s);
  cairo_translate(cr, origin.x, origin.y);
  cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
  cairo_clip(cr);
  if (enabled) {
    cairo_set_source_surface(cr, img, x, y);
    cairo_paint(cr);
  } else {
    // Disabled: the image's ink embossed, white under grey.
    cairo_surface_t* ink = ink_of(img);
    // The highlight goes 1 px down and right first, then the shadow at the exact place covers it,
    // leaving white showing along the lower-right edges of the ink.
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
    cairo_set_source_rgb(cr, GetRValue(hi) / 255.0, GetGValue(hi) / 255.0, GetBValue(hi) / 255.0);
    cairo_mask_surface(cr, ink, x + 1, y + 1);
    cairo_set_source_rgb(cr, GetRValue(sh) / 255.0, GetGValue(sh) / 255.0, GetBValue(sh) / 255.0);
    cairo_mask_surface(cr, ink, x, y);
    cairo_surface_destroy(ink);
  }
  cairo_destroy(cr);
  cairo_surface_mark_dirty(s);
}

// Clears the client area to the button face and draws the two-line divider. It then draws each
// visible non-separator button; separators show only the face.
void paint(HWND h, HDC dc, const ToolbarData& d) {
  RECT c = client_of(h);
  fill(dc, c, GetSysColor(COLOR_BTNFACE));
  fill(dc, {0, 0, c.right, 1}, GetSysColor(COLOR_BTNSHADOW));
  fill(dc, {0, 1, c.right, 2}, GetSysColor(COLOR_BTNHIGHLIGHT));
  for (int i = 0; i < static_cast<int>(d.buttons.size()); ++i) {
    const Button& b = d.buttons[static_cast<std::size_t>(i)];
    if ((b.state & TBSTATE_HIDDEN) || (b.style & TBSTYLE_SEP)) continue;
    const RECT r = button_rect(d, i);
    const bool enabled = (b.state & TBSTATE_ENABLED) != 0;
    // A button is drawn down while held with the mouse over it, or while its state is checked or
    // pressed.
    const bool down =
        (i == d.pressed && d.inside) || (b.state & (TBSTATE_CHECKED | TBSTATE_PRESSED));
    // A checked button that is not being held gets a lighter fill inset by 2 px.
    if ((b.state & TBSTATE_CHECKED) && !(i == d.pressed && d.inside))
      fill(dc, {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, GetSysColor(COLOR_3DLIGHT));
    draw_raised(dc, r, down);
    // An image index outside the loaded images leaves just the button frame.
    if (b.image >= 0 && b.image < static_cast<int>(d.images.size())) {
      // Centred, then moved 1 px right and down when down. Example: a 24x22 button at left 32 with
      // a 16x15 image gives x = 36 and y = 2 + 7/2 = 5; when down, 37 and 6.
      const int x = r.left + (r.right - r.left - d.image.cx) / 2 + (down ? 1 : 0);
      const int y = r.top + (r.bottom - r.top - d.image.cy) / 2 + (down ? 1 : 0);
      draw_image(dc, d.images[static_cast<std::size_t>(b.image)], x, y, enabled);
    }
  }
}

constexpr BYTE kDown = TBSTATE_CHECKED | TBSTATE_PRESSED;

// A radio-like member: check and group styles both set, and not a separator.
bool in_group(const Button& b) {
  return (b.style & TBSTYLE_SEP) == 0 && (b.style & (TBSTYLE_CHECK | TBSTYLE_GROUP)) ==
                                             (TBSTYLE_CHECK | TBSTYLE_GROUP);
}

// A click on check button i: a button of a group goes down and the rest of
// its group (the group buttons beside it) up; any other goes up when it was
// down and down when it was up.
void click_check(ToolbarData& d, int i) {
  // Group members are cleared only outward from i until the first entry that is not a group
  // member, separators included. So in [g, g, sep, g], clicking 0 clears only 1. A non-group
  // button that is down clears both checked and pressed.
  const int n = static_cast<int>(d.buttons.size());
  Button& b = d.buttons[static_cast<std::size_t>(i)];
  if (!in_group(b)) {
    b.state = (b.state & kDown) != 0 ? b.state & ~kDown : b.state | TBSTATE_CHECKED;
    return;
  }
  for (int k = i - 1; k >= 0 && in_group(d.buttons[static_cast<std::size_t>(k)]); --k)
    d.buttons[static_cast<std::size_t>(k)].state &= ~kDown;
  for (int k = i + 1; k < n && in_group(d.buttons[static_cast<std::size_t>(k)]); ++k)
    d.buttons[static_cast<std::size_t>(k)].state &= ~kDown;
  b.state |= TBSTATE_CHECKED;
}

// Cancels a pending tooltip and hides a shown one; the window is kept for reuse.
void hide_tip(HWND h, ToolbarData& d) {
  KillTimer(h, kTipTimer);
  if (d.tip != nullptr && IsWindow(d.tip)) ShowWindow(d.tip, SW_HIDE);
}

// Asks the parent for the text of the button under the mouse and shows it
// below the button.
void show_tip(HWND h) {
  // Runs from the timer. It requires a hot button, the TBSTYLE_TOOLTIPS style and a parent.
  ToolbarData* d = tb(h);
  HWND parent = GetParent(h);
  if (d == nullptr || d->hot < 0 || (style_of(h) & TBSTYLE_TOOLTIPS) == 0 || parent == nullptr)
    return;
  if (d->tip == nullptr || !IsWindow(d->tip)) {
    HWND tip = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLTIPS_CLASSA, "",
                               WS_POPUP | WS_BORDER, 0, 0, 0, 0, h, nullptr, nullptr, nullptr);
    if ((d = tb(h)) == nullptr || tip == nullptr) return;
    d->tip = tip;
  }
  // A copy, because the parent's answer below can run code that changes the button list.
  const Button b = d->buttons[static_cast<std::size_t>(d->hot)];
  const RECT r = button_rect(*d, d->hot);
  NMTTDISPINFOA info;
  info.hdr.hwndFrom = d->tip;
  info.hdr.idFrom = static_cast<UINT_PTR>(b.command);
  info.hdr.code = TTN_NEEDTEXTA;
  // The parent answers TTN_NEEDTEXTA by filling lpszText or szText in info.
  SendMessageA(parent, WM_NOTIFY, static_cast<WPARAM>(b.command), reinterpret_cast<LPARAM>(&info));
  ToolbarData* nd = tb(h);
  if (nd == nullptr || nd->tip == nullptr) return;
  // A lpszText below 0x10000 is not read as a pointer; the text then comes from szText, read at
  // most to its size, so it needs no terminator.
  std::string text =
      info.lpszText != nullptr && reinterpret_cast<std::uintptr_t>(info.lpszText) >= 0x10000
          ? std::string(info.lpszText)
          : std::string(info.szText, strnlen(info.szText, sizeof info.szText));
  // Empty text leaves the tip hidden.
  if (text.empty()) return;
  SetWindowTextA(nd->tip, text.c_str());
  HDC dc = GetDC(nd->tip);
  // Measured with the same stock font that tooltip_proc paints with; the window adds 8 px of width
  // and 4 px of height around the text.
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE s;
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &s);
  ReleaseDC(nd->tip, dc);
  // Placed 4 px below the button's bottom edge, converted to screen coordinates.
  POINT at{r.left, r.bottom + 4};
  ClientToScreen(h, &at);
  SetWindowPos(nd->tip, HWND_TOPMOST, at.x, at.y, s.cx + 8, s.cy + 4,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

}  // namespace

LRESULT toolbar_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result;
  // control_message handles shared messages and painting; a null return means result already holds
  // the answer.
  ToolbarData* d = control_message<ToolbarData>(
      h, msg, wp, lp, result, [h](HDC dc, const ToolbarData& t) { paint(h, dc, t); });
  if (d == nullptr) return result;
  switch (msg) {
    case WM_DESTROY:
      KillTimer(h, kTipTimer);
      if (d->tip != nullptr && IsWindow(d->tip)) DestroyWindow(d->tip);
      if ((d = tb(h)) != nullptr) d->tip = nullptr;
      return 0;
    case WM_MOUSEMOVE: {
      const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      const int i = button_at(*d, p);
      // While a button is held, moving only flips inside and redraws; hot and tooltips are left
      // alone until release.
      if (d->pressed >= 0) {
        const bool in = i == d->pressed;
        if (in != d->inside) {
          d->inside = in;
          InvalidateRect(h, nullptr, FALSE);
        }
        return 0;
      }
      // A new hot button hides any tip and restarts the delay; -1 (no button) starts no timer.
      if (i != d->hot) {
        hide_tip(h, *d);
        d->hot = i;
        if (i >= 0 && (style_of(h) & TBSTYLE_TOOLTIPS)) SetTimer(h, kTipTimer, kTipDelay, nullptr);
      }
      // Requests WM_MOUSELEAVE, which clears hot when the mouse leaves the toolbar.
      track_mouse_leave(h);
      return 0;
    }
    case WM_MOUSELEAVE:
      d->hot = -1;
      hide_tip(h, *d);
      return 0;
    case WM_TIMER:
      if (wp == kTipTimer) {
        // Killed first so the tooltip fires once per rest.
        KillTimer(h, kTipTimer);
        show_tip(h);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      hide_tip(h, *d);
      const int i = button_at(*d, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      // No button, or a disabled one, is ignored. Otherwise capture keeps the release coming here
      // even outside the toolbar.
      if (i < 0 || !(d->buttons[static_cast<std::size_t>(i)].state & TBSTATE_ENABLED)) return 0;
      d->pressed = i;
      d->inside = true;
      SetCapture(h);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case WM_LBUTTONUP: {
      if (d->pressed < 0) return 0;
      const int i = d->pressed;
      const bool in = button_at(*d, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}) == i;
      // pressed is cleared before ReleaseCapture, so the WM_CAPTURECHANGED it triggers finds
      // nothing to cancel.
      d->pressed = -1;
      ReleaseCapture();
      if ((d = tb(h)) == nullptr) return 0;
      InvalidateRect(h, nullptr, FALSE);
      if (!in) return 0;
      Button& b = d->buttons[static_cast<std::size_t>(i)];
      // A check button changes state before WM_COMMAND, so the parent sees the new state. A
      // release away from the button sends nothing.
      if (b.style & TBSTYLE_CHECK) click_check(*d, i);
      if (HWND parent = GetParent(h))
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.command), BN_CLICKED),
                     reinterpret_cast<LPARAM>(h));
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing capture to another window cancels the press without a command.
      if (d->pressed >= 0) {
        d->pressed = -1;
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    case TB_BUTTONSTRUCTSIZE:
      // At least the offset of bReserved, so image, command, state and style always lie inside
      // each record, even when wp is zero.
      d->record_size = std::max<std::size_t>(wp, offsetof(TBBUTTON, bReserved));
      return 0;
    case TB_SETBITMAPSIZE:
      // Affects only images added later; nothing is redrawn.
      d->image = {LOWORD(lp), HIWORD(lp)};
      return TRUE;
    case TB_SETBUTTONSIZE:
      d->button = {LOWORD(lp), HIWORD(lp)};
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case TB_ADDBITMAP:
      return add_bitmap(*d, static_cast<int>(wp), reinterpret_cast<const TBADDBITMAP*>(lp));
    case TB_ADDBUTTONSA: {
      const auto* bytes = reinterpret_cast<const unsigned char*>(lp);
      if (bytes == nullptr) return FALSE;
      // wp records are appended after the existing ones; a null array returns FALSE.
      for (WPARAM i = 0; i < wp; ++i) {
        // The fields read: image, command, state and style, in that order.
        const unsigned char* rec = bytes + i * d->record_size;
        Button b;
        std::memcpy(&b.image, rec + offsetof(TBBUTTON, iBitmap), sizeof b.image);
        std::memcpy(&b.command, rec + offsetof(TBBUTTON, idCommand), sizeof b.command);
        b.state = rec[offsetof(TBBUTTON, fsState)];
        b.style = rec[offsetof(TBBUTTON, fsStyle)];
        d->buttons.push_back(b);
      }
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TB_BUTTONCOUNT:
      // Counts every entry, separators and hidden buttons included.
      return static_cast<LRESULT>(d->buttons.size());
    case TB_GETITEMRECT: {
      // wp is a position in the list, not a command id. A hidden entry yields a zero-width rect.
      if (wp >= d->buttons.size() || lp == 0) return FALSE;
      *reinterpret_cast<RECT*>(lp) = button_rect(*d, static_cast<int>(wp));
      return TRUE;
    }
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON:
    case TB_HIDEBUTTON: {
      // LOWORD(lp) nonzero sets the bit, zero clears it. TB_CHECKBUTTON sets checked directly,
      // without clearing the rest of a group as a click does.
      const int i = index_of(*d, wp);
      if (i < 0) return FALSE;
      BYTE& st = d->buttons[static_cast<std::size_t>(i)].state;
      const BYTE bit = msg == TB_ENABLEBUTTON  ? TBSTATE_ENABLED
                       : msg == TB_CHECKBUTTON ? TBSTATE_CHECKED
                                               : TBSTATE_HIDDEN;
      st = LOWORD(lp) ? (st | bit) : (st & ~bit);
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    }
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONHIDDEN: {
      const int i = index_of(*d, wp);
      // An unknown command answers 0.
      if (i < 0) return 0;
      const BYTE bit = msg == TB_ISBUTTONENABLED   ? TBSTATE_ENABLED
                       : msg == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                                                   : TBSTATE_HIDDEN;
      return (d->buttons[static_cast<std::size_t>(i)].state & bit) ? TRUE : FALSE;
    }
    case TB_AUTOSIZE: {
      HWND parent = GetParent(h);
      if (parent == nullptr) return 0;
      RECT pc;
      GetClientRect(parent, &pc);
      // Spans the parent's client width at the top-left. Its height is button height plus kTop
      // plus 4, so 22 gives 28.
      SetWindowPos(h, nullptr, 0, 0, pc.right, d->button.cy + kTop + 4,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

// Fills with the info background and draws the window text on one centred line.
LRESULT tooltip_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc != nullptr) {
        RECT c = client_of(h);
        fill(dc, c, GetSysColor(COLOR_INFOBK));
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        const std::string t = text_of(h);
        DrawTextA(dc, t.c_str(), static_cast<int>(t.size()), &c,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
      }
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Returns 1 without erasing, because WM_PAINT fills the whole client area.
      return 1;
    case WM_NCHITTEST:
      // Lets mouse input fall through to the window beneath the tip.
      return HTTRANSPARENT;
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace win::detail
