// The up-down control (spinner): two arrow buttons that step a position,
// beside a buddy window whose Up and Down keys step it too. With arrow keys
// the focused control steps by its own Up and Down keys as well; a buddy
// that shows the position (UDS_SETBUDDYINT) takes a number typed into it.
#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <string>

#include "platform/win_commctrl.h"
#include "platform/win_controls_internal.h"
#include "platform/win_message_keys.h"

namespace win::detail {

namespace {

constexpr int kDefaultWidth = 16;

struct UpDownData : ControlBase {
  int lower = 100, upper = 0;  // the classic default range runs downwards
  int pos = 0;
  HWND buddy = nullptr;
  int pushed = 0;  // 1 the up (right) arrow, 2 the down (left) arrow
};

// Buddies whose keys step a spinner: their own procedure, and the spinner.
struct Buddy {
  WNDPROC old;
  HWND updown;
};
std::map<HWND, Buddy> buddies;

bool horizontal(HWND h) { return (style_of(h) & UDS_HORZ) != 0; }

// The step a key asks of the up-down: +1 Up (Right when horizontal), -1
// Down (Left), else 0.
int key_step(HWND updown, WPARAM vk) {
  const bool horz = horizontal(updown);
  if (vk == static_cast<WPARAM>(horz ? VK_RIGHT : VK_UP)) return 1;
  if (vk == static_cast<WPARAM>(horz ? VK_LEFT : VK_DOWN)) return -1;
  return 0;
}

void step(HWND h, int dir);

bool shows_position(HWND h, const UpDownData& d) {
  return d.buddy != nullptr && (style_of(h) & UDS_SETBUDDYINT) != 0;
}

void set_buddy_int(const UpDownData& d, HWND h) {
  if (!shows_position(h, d)) return;
  SetWindowTextA(d.buddy, std::to_string(d.pos).c_str());
}

// A whole number, blanks around it allowed; one too large for an int is
// taken as the largest (smallest) int.
bool read_number(const std::string& text, int& value) {
  const std::size_t a = text.find_first_not_of(' ');
  if (a == std::string::npos) return false;
  const char* last = text.data() + text.find_last_not_of(' ') + 1;
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data() + a, last, v);
  if (end != last) return false;
  if (ec == std::errc::result_out_of_range)
    v = text[a] == '-' ? std::numeric_limits<long long>::min()
                       : std::numeric_limits<long long>::max();
  else if (ec != std::errc())
    return false;
  value = static_cast<int>(
      std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  return true;
}

// The user changed the buddy's text: a number there, kept inside the range,
// becomes the position, and the parent hears of it as of a step to it.
void follow_buddy(HWND h) {
  UpDownData* d = data_of<UpDownData>(h);
  int typed = 0;
  if (d == nullptr || !shows_position(h, *d) || !read_number(text_of(d->buddy), typed)) return;
  typed = std::clamp(typed, std::min(d->lower, d->upper), std::max(d->lower, d->upper));
  if (typed == d->pos) return;
  d->pos = typed;
  if (HWND parent = GetParent(h))
    SendMessageA(parent, horizontal(h) ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(typed)),
                 reinterpret_cast<LPARAM>(h));
}

// Messages by which the user edits the buddy's text.
bool edits_text(UINT msg) {
  return msg == WM_CHAR || msg == WM_KEYDOWN || msg == WM_PASTE || msg == WM_CUT ||
         msg == WM_CLEAR || msg == EM_REPLACESEL;
}

LRESULT buddy_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto it = buddies.find(h);
  if (it == buddies.end()) return DefWindowProcA(h, msg, wp, lp);
  const Buddy b = it->second;
  const bool live = IsWindow(b.updown) != FALSE;
  if (msg == WM_KEYDOWN && live) {
    if (const int dir = key_step(b.updown, wp); dir != 0) {
      step(b.updown, dir);
      return 0;
    }
  }
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(b.old));
    buddies.erase(h);
  }
  if (!live || !edits_text(msg)) {
    const LRESULT r = CallWindowProcA(b.old, h, msg, wp, lp);
    // Left, the buddy shows the position again in place of a number out of
    // the range or of no number.
    if (msg == WM_KILLFOCUS && live)
      if (const UpDownData* d = data_of<UpDownData>(b.updown);
          d != nullptr && d->buddy == h && text_of(h) != std::to_string(d->pos))
        set_buddy_int(*d, b.updown);
    return r;
  }
  const std::string before = text_of(h);
  const LRESULT r = CallWindowProcA(b.old, h, msg, wp, lp);
  if (IsWindow(h) && text_of(h) != before) follow_buddy(b.updown);
  return r;
}

void release_buddy(HWND updown, UpDownData& d) {
  auto it = buddies.find(d.buddy);
  if (it != buddies.end() && it->second.updown == updown) {
    if (IsWindow(d.buddy) &&
        GetWindowLongPtrA(d.buddy, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(buddy_proc))
      SetWindowLongPtrA(d.buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.old));
    buddies.erase(it);
  }
  d.buddy = nullptr;
}

// Takes a buddy: sits inside its right (left) edge when aligned, and
// catches its arrow keys with UDS_ARROWKEYS.
void attach(HWND h, UpDownData& d, HWND buddy) {
  release_buddy(h, d);
  d.buddy = buddy;
  if (buddy == nullptr || !IsWindow(buddy)) return;
  const DWORD style = style_of(h);
  if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
    RECT br;
    GetWindowRect(buddy, &br);
    HWND parent = GetParent(buddy);
    POINT tl{br.left, br.top};
    if (parent != nullptr) ScreenToClient(parent, &tl);
    RECT mine;
    GetWindowRect(h, &mine);
    int w = mine.right - mine.left;
    if (w <= 0) w = kDefaultWidth;
    const int bw = br.right - br.left, bh = br.bottom - br.top;
    if (style & UDS_ALIGNRIGHT) {
      MoveWindow(buddy, tl.x, tl.y, std::max(0, bw - w), bh, TRUE);
      MoveWindow(h, tl.x + std::max(0, bw - w), tl.y, w, bh, TRUE);
    } else {
      MoveWindow(h, tl.x, tl.y, w, bh, TRUE);
      MoveWindow(buddy, tl.x + w, tl.y, std::max(0, bw - w), bh, TRUE);
    }
  }
  if (style & UDS_ARROWKEYS) {
    const auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(buddy, GWLP_WNDPROC));
    if (old != buddy_proc) {
      buddies[buddy] = Buddy{old, h};
      SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(buddy_proc));
    } else {
      buddies[buddy].updown = h;
    }
  }
}

// One step up (+1) or down (-1): the parent may refuse it (UDN_DELTAPOS),
// then the position moves inside the range (around it with UDS_WRAP).
void step(HWND h, int dir) {
  UpDownData* d = data_of<UpDownData>(h);
  HWND parent = GetParent(h);
  if (d == nullptr || parent == nullptr) return;
  const int delta = d->upper >= d->lower ? dir : -dir;
  NMUPDOWN nm;
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = static_cast<UINT_PTR>(control_id(h));
  nm.hdr.code = UDN_DELTAPOS;
  nm.iPos = d->pos;
  nm.iDelta = delta;
  if (SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) != 0) return;
  if ((d = data_of<UpDownData>(h)) == nullptr) return;
  const int lo = std::min(d->lower, d->upper), hi = std::max(d->lower, d->upper);
  int to = d->pos + nm.iDelta;
  if (to < lo || to > hi)
    to = (style_of(h) & UDS_WRAP) ? (to < lo ? hi : lo) : std::clamp(to, lo, hi);
  if (to == d->pos) return;
  d->pos = to;
  set_buddy_int(*d, h);
  SendMessageA(parent, horizontal(h) ? WM_HSCROLL : WM_VSCROLL,
               MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(to)), reinterpret_cast<LPARAM>(h));
}

void halves(HWND h, RECT& first, RECT& second) {
  const RECT c = client_of(h);
  if (horizontal(h)) {
    first = {c.left, c.top, c.right / 2, c.bottom};  // left: down
    second = {c.right / 2, c.top, c.right, c.bottom};
  } else {
    first = {c.left, c.top, c.right, c.bottom / 2};  // top: up
    second = {c.left, c.bottom / 2, c.right, c.bottom};
  }
}

}  // namespace

void reset_buddies() { buddies.clear(); }

LRESULT updown_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result;
  UpDownData* d =
      control_message<UpDownData>(h, msg, wp, lp, result, [h](HDC dc, const UpDownData& u) {
        RECT a, b;
        halves(h, a, b);
        const bool on = IsWindowEnabled(h) != FALSE, horz = horizontal(h);
        // The first half holds the down (left) arrow sideways, the up arrow
        // upright.
        draw_arrow_button(dc, a, horz ? 2 : 0, u.pushed == (horz ? 2 : 1), on);
        draw_arrow_button(dc, b, horz ? 3 : 1, u.pushed == (horz ? 1 : 2), on);
      });
  if (d == nullptr) return result;
  switch (msg) {
    case WM_ENABLE:
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return (style_of(h) & UDS_ARROWKEYS) != 0 ? DLGC_WANTARROWS : 0;
    case WM_KEYDOWN:
      if ((style_of(h) & UDS_ARROWKEYS) != 0 && IsWindowEnabled(h))
        if (const int dir = key_step(h, wp); dir != 0) step(h, dir);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      RECT a, b;
      halves(h, a, b);
      const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      const bool in_first = p.x >= a.left && p.x < a.right && p.y >= a.top && p.y < a.bottom;
      // The top half steps up; horizontally the right half does.
      d->pushed = horizontal(h) ? (in_first ? 2 : 1) : (in_first ? 1 : 2);
      SetCapture(h);
      InvalidateRect(h, nullptr, FALSE);
      step(h, d->pushed == 1 ? 1 : -1);
      return 0;
    }
    case WM_LBUTTONUP:
      if (d->pushed != 0) {
        d->pushed = 0;
        ReleaseCapture();
        InvalidateRect(h, nullptr, FALSE);
        if (HWND parent = GetParent(h))
          SendMessageA(parent, horizontal(h) ? WM_HSCROLL : WM_VSCROLL,
                       MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(d->pos)),
                       reinterpret_cast<LPARAM>(h));
      }
      return 0;
    case WM_CAPTURECHANGED:
      d->pushed = 0;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_DESTROY:
      release_buddy(h, *d);
      return 0;
    case UDM_SETRANGE:
      d->upper = static_cast<SHORT>(LOWORD(lp));
      d->lower = static_cast<SHORT>(HIWORD(lp));
      return 0;
    case UDM_GETRANGE:
      return MAKELPARAM(static_cast<WORD>(d->upper), static_cast<WORD>(d->lower));
    case UDM_SETPOS: {
      const int old = d->pos;
      d->pos = std::clamp(static_cast<int>(static_cast<SHORT>(LOWORD(lp))),
                          std::min(d->lower, d->upper), std::max(d->lower, d->upper));
      set_buddy_int(*d, h);
      return old;
    }
    case UDM_GETPOS:
      return MAKELPARAM(static_cast<WORD>(d->pos), 0);
    case UDM_SETBUDDY: {
      HWND old = d->buddy;
      attach(h, *d, reinterpret_cast<HWND>(wp));
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(d->buddy);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace win::detail

namespace win {

void InitCommonControls() {}

HWND CreateUpDownControl(DWORD style, int x, int y, int cx, int cy, HWND parent, int id,
                         HINSTANCE inst, HWND buddy, int upper, int lower, int pos) {
  HWND h = CreateWindowExA(0, UPDOWN_CLASSA, "", style, x, y, cx, cy, parent,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), inst, nullptr);
  if (h == nullptr) return nullptr;
  SendMessageA(h, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
  SendMessageA(h, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(upper), static_cast<WORD>(lower)));
  SendMessageA(h, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(pos), 0));
  return h;
}

}  // namespace win
