// The dialog manager: the dialog window's own procedure around the
// program's dialog procedure, the keyboard of dialogs (Tab, arrows in a
// group, Enter, Escape, mnemonics), focus and the default button.
#include <algorithm>

#include "platform/win_dialog_internal.h"
#include "platform/win_message_box.h"
#include "platform/win_message_keys.h"

namespace win::detail {

namespace {

// A control takes part in Tab, arrow, mnemonic and focus-restoring moves only while it is both
// visible and enabled.
bool usable(HWND c) { return IsWindowVisible(c) && IsWindowEnabled(c); }

// Given a message, the control gets the key in wParam and the MSG itself in lParam, so it can
// answer for that key alone; without one, both are zero.
LRESULT dlg_code(HWND c, const MSG* m = nullptr) {
  return SendMessageA(c, WM_GETDLGCODE, m != nullptr ? m->wParam : 0, reinterpret_cast<LPARAM>(m));
}

// A push button counts whether or not it is currently drawn as the default.
bool is_push(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// The start of the group that holds index i: the nearest control at or
// before it with WS_GROUP (the first control when none has it).
std::size_t group_start(const std::vector<HWND>& cs, std::size_t i) {
  while (i > 0 && (style_of(cs[i]) & WS_GROUP) == 0) --i;
  return i;
}

// One past the last control of the group holding index i; the next control with WS_GROUP starts a
// new group. Example: styles [G, -, -, G, -] and i = 1 give start 0 and end 3.
std::size_t group_end(const std::vector<HWND>& cs, std::size_t i) {
  std::size_t e = i + 1;
  while (e < cs.size() && (style_of(cs[e]) & WS_GROUP) == 0) ++e;
  return e;
}

// Tab lands on the checked radio button of a group of radio buttons.
HWND checked_in_group(HWND dlg, HWND c) {
  // A control that is not a radio button is its own tab stop.
  if ((dlg_code(c) & DLGC_RADIOBUTTON) == 0) return c;
  auto cs = dialog_controls(dlg);
  auto it = std::find(cs.begin(), cs.end(), c);
  if (it == cs.end()) return c;
  const std::size_t i = static_cast<std::size_t>(it - cs.begin());
  // If no usable radio button of the group is checked, the control passed in is kept.
  for (std::size_t k = group_start(cs, i); k < group_end(cs, i); ++k)
    if (usable(cs[k]) && (dlg_code(cs[k]) & DLGC_RADIOBUTTON) &&
        SendMessageA(cs[k], BM_GETCHECK, 0, 0) == BST_CHECKED)
      return cs[k];
  return c;
}

bool is_radio(HWND c) { return (dlg_code(c) & DLGC_RADIOBUTTON) != 0; }

// Whether a and b are radio buttons of one group.
bool same_radio_group(HWND dlg, HWND a, HWND b) {
  // A null handle or a control that is not a radio button is never in a radio group.
  if (a == nullptr || b == nullptr || !is_radio(a) || !is_radio(b)) return false;
  auto cs = dialog_controls(dlg);
  const auto ia = std::find(cs.begin(), cs.end(), a), ib = std::find(cs.begin(), cs.end(), b);
  if (ia == cs.end() || ib == cs.end()) return false;
  // Two buttons share a group exactly when their group starts are the same index.
  return group_start(cs, static_cast<std::size_t>(ia - cs.begin())) ==
         group_start(cs, static_cast<std::size_t>(ib - cs.begin()));
}

// The control Tab (Shift+Tab) moves the focus to from `from`: the next tab
// stop, wrapping, where a group of radio buttons is one stop (its checked
// button), so the group is left by one Tab whichever of its buttons carry
// the tab-stop bit.
HWND next_tab_stop(HWND dlg, HWND from, bool previous) {
  HWND at = from;
  // The walk is capped at the number of controls, so a cycle that only ever resolves back to the
  // starting group cannot loop forever.
  const std::size_t count = dialog_controls(dlg).size();
  for (std::size_t n = 0; n < count; ++n) {
    HWND t = GetNextDlgTabItem(dlg, at, previous ? TRUE : FALSE);
    // A null answer (no tab stop at all) or the same control (the only stop) is returned as is.
    if (t == nullptr || t == at) return t;
    HWND c = checked_in_group(dlg, t);
    // A candidate that resolves back to `from` or into its radio group is skipped, and the walk
    // goes on from it. Example: from = checked A of group [A, B, C], all with WS_TABSTOP; B and C
    // both resolve to A, so the next control after C is returned.
    if (from == nullptr || (c != from && !same_radio_group(dlg, from, c))) return c;
    at = t;
  }
  // Every stop led back into the starting group, so the focus stays.
  return from;
}

// Enter: the focused push button, else the default id, else IDOK.
void press_enter(HWND dlg, HWND focus) {
  int id = IDOK;
  HWND button = nullptr;
  if (focus != nullptr && is_push(dlg_code(focus))) {
    button = focus;
    id = control_id(focus);
  } else {
    // The answer carries DC_HASDEFID in the high word only when the dialog has a default id set.
    const LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
    button = GetDlgItem(dlg, id);
    // A disabled default button swallows Enter; when no control has the id, the command is still
    // sent with a null lParam.
    if (button != nullptr && !IsWindowEnabled(button)) return;
  }
  // The command goes to the dialog itself, so its procedure sees Enter as a click of that button.
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

// A mnemonic: the next control (after the focus, wrapping) whose text has
// it. A button is clicked (a check box or radio button also takes the
// focus); a static text gives the focus to the control after it.
bool mnemonic(HWND dlg, HWND focus, unsigned char ch) {
  // upper_key makes the comparison case-insensitive.
  const unsigned char key = upper_key(ch);
  auto cs = dialog_controls(dlg);
  if (cs.empty()) return false;
  auto it = std::find(cs.begin(), cs.end(), focus);
  // The search starts just after the focused control, or at the first control when the focus is
  // not one of them.
  std::size_t start = it == cs.end() ? 0 : static_cast<std::size_t>(it - cs.begin()) + 1;
  for (std::size_t n = 0; n < cs.size(); ++n) {
    const std::size_t i = (start + n) % cs.size();
    HWND c = cs[i];
    if (!usable(c)) continue;
    const LRESULT code = dlg_code(c);
    // A static control with SS_NOPREFIX is passed over, unless its type bits mark it as a group
    // box, which stays a candidate.
    if ((code & DLGC_STATIC) && (style_of(c) & SS_NOPREFIX) &&
        (style_of(c) & BS_TYPEMASK) != BS_GROUPBOX)
      continue;
    if (mnemonic_of(text_of(c)) != key) continue;
    if (code & DLGC_STATIC) {
      // The focus goes to the first usable non-static control after the label, wrapping, and to
      // the checked button if that is a radio group; the key counts as handled even if none is
      // found.
      for (std::size_t k = 1; k < cs.size(); ++k) {
        HWND next = cs[(i + k) % cs.size()];
        if (usable(next) && (dlg_code(next) & DLGC_STATIC) == 0) {
          dialog_set_focus(dlg, checked_in_group(dlg, next));
          return true;
        }
      }
      return true;
    }
    if (code & DLGC_BUTTON) {
      // A push button is clicked without moving the focus; check boxes and radio buttons take the
      // focus first so it follows the click.
      if (!is_push(code)) dialog_set_focus(dlg, c);
      SendMessageA(c, BM_CLICK, 0, 0);
      return true;
    }
    // Any other control, such as an edit, only takes the focus.
    dialog_set_focus(dlg, c);
    return true;
  }
  // No match: the caller goes on to dispatch the character normally.
  return false;
}

void group_move(HWND dlg, HWND focus, bool previous) {
  HWND next = GetNextDlgGroupItem(dlg, focus, previous ? TRUE : FALSE);
  // Null means the focus is outside the dialog's controls; the same control means no other member
  // of the group is usable.
  if (next == nullptr || next == focus) return;
  dialog_set_focus(dlg, next);
  // An automatic radio button is checked as it gets the focus.
  if ((style_of(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON && (dlg_code(next) & DLGC_RADIOBUTTON))
    SendMessageA(next, BM_CLICK, 0, 0);
}

void restore_focus(HWND dlg) {
  DialogData* d = dialog_data(dlg);
  if (d == nullptr) return;
  // The saved control comes from deactivation or from a WM_NEXTDLGCTL deferred while the dialog
  // was not active.
  HWND f = d->focus;
  const bool moved = d->focus_moved;
  // The flag is cleared before use so a deferred move is applied only once.
  d->focus_moved = false;
  // A saved control that is gone, moved out of the dialog, hidden or disabled gives way to the
  // first tab stop.
  if (f == nullptr || !IsWindow(f) || !IsChild(dlg, f) || !usable(f))
    f = GetNextDlgTabItem(dlg, nullptr, FALSE);
  if (f == nullptr) return;
  // A deferred move gets the full dialog treatment (text selected, default button updated); a
  // plain restore only sets the focus, leaving any edit selection as it was.
  if (moved)
    dialog_set_focus(dlg, f);
  else
    SetFocus(f);
}

LRESULT default_dialog(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  DialogData* d = dialog_data(dlg);
  // Windows without dialog data get plain window behaviour.
  if (d == nullptr) return DefWindowProcA(dlg, msg, wp, lp);
  LRESULT result = 0;
  // Font messages are answered by font_message before any other handling.
  if (font_message(dlg, msg, wp, lp, result)) return result;
  switch (msg) {
    case WM_ERASEBKGND: {
      // The dialog's procedure can supply a background brush; a null answer falls back to the
      // button face colour, and 1 tells the caller the background is erased.
      auto brush = reinterpret_cast<HBRUSH>(
          SendMessageA(dlg, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(dlg)));
      if (brush == nullptr) brush = GetSysColorBrush(COLOR_BTNFACE);
      RECT r = client_of(dlg);
      FillRect(reinterpret_cast<HDC>(wp), &r, brush);
      return 1;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f != nullptr && IsChild(dlg, f)) {
          // The focused child is remembered as the current focus, not a deferred move, so
          // reactivation uses a plain SetFocus.
          d->focus = f;
          d->focus_moved = false;
        }
      } else {
        restore_focus(dlg);
      }
      return 0;
    case WM_SETFOCUS:
      restore_focus(dlg);
      return 0;
    case WM_CLOSE:
      // Close becomes an IDCANCEL click unless a Cancel button exists and is disabled; it is
      // posted, so it is handled after the current message.
      if (HWND cancel = GetDlgItem(dlg, IDCANCEL); cancel == nullptr || IsWindowEnabled(cancel))
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(cancel));
      return 0;
    case DM_GETDEFID:
      // A def_id of 0 means no default and answers 0; def_id 1 answers MAKELPARAM(1, DC_HASDEFID).
      return d->def_id != 0 ? MAKELPARAM(static_cast<WORD>(d->def_id), DC_HASDEFID) : 0;
    case DM_SETDEFID:
      d->def_id = static_cast<int>(wp);
      // Restyles the push buttons at once against the current focus.
      update_default_button(dlg, GetFocus());
      return TRUE;
    case WM_NEXTDLGCTL: {
      HWND target = nullptr;
      // A non-zero low word of lParam means wParam is the control itself; otherwise a non-zero
      // wParam means the previous tab stop.
      if (LOWORD(lp) != 0) {
        target = reinterpret_cast<HWND>(wp);
      } else {
        // The search starts from the dialog's direct child that holds the focus, so a focused
        // grandchild counts as its control.
        target = next_tab_stop(dlg, control_holding(dlg, GetFocus()), wp != 0);
      }
      if (target == nullptr || !IsChild(dlg, target)) return 0;
      // A dialog behind the active window (a box of its own in front of it)
      // keeps the move for when it is active again: moving the focus does
      // not bring it to the front.
      Window* w = find(dlg);
      if (w != nullptr && toplevel_of(*w)->handle != GetActiveWindow()) {
        d->focus = target;
        d->focus_moved = true;
        return 0;
      }
      dialog_set_focus(dlg, target);
      return 0;
    }
    case WM_NCDESTROY:
      // The font is deleted only when the dialog owns it; a disabled owner is re-enabled so it is
      // usable again once the dialog is gone.
      if (d->own_font && d->font != nullptr) DeleteObject(d->font);
      d->font = nullptr;
      if (d->disabled_owner != nullptr) EnableWindow(d->disabled_owner, TRUE);
      return DefWindowProcA(dlg, msg, wp, lp);
    default:
      return DefWindowProcA(dlg, msg, wp, lp);
  }
}

// For these messages the dialog procedure's return value is itself the result (a brush handle for
// the colour messages); for all others the result is read from DWLP_MSGRESULT.
bool result_direct(UINT msg) {
  return msg == WM_INITDIALOG || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC);
}

}  // namespace

DialogData* dialog_data(HWND dlg) { return data_of<DialogData>(dlg); }

bool is_dialog(HWND h) { return dialog_data(h) != nullptr; }

// Reversing the list puts the oldest child first, the order in which Tab, groups and mnemonics
// walk the controls.
std::vector<HWND> dialog_controls(HWND dlg) {
  Window* w = find(dlg);
  if (w == nullptr) return {};
  // The tree keeps children topmost first, the newest on top.
  return std::vector<HWND>(w->children.rbegin(), w->children.rend());
}

// Walks up from wnd to the ancestor whose parent is the dialog; null when wnd is not inside the
// dialog.
HWND control_holding(HWND dlg, HWND wnd) {
  for (Window* w = find(wnd); w != nullptr; w = find(w->parent))
    if (w->parent == dlg) return w->handle;
  return nullptr;
}

// When the focus is on a push button, that button alone looks like the default; otherwise the
// button whose id is def_id does. BM_SETSTYLE is sent, with redraw, only to buttons whose look
// must change.
void update_default_button(HWND dlg, HWND focus) {
  DialogData* d = dialog_data(dlg);
  if (d == nullptr) return;
  HWND f = control_holding(dlg, focus);
  const bool focus_is_push = f != nullptr && is_push(dlg_code(f));
  for (HWND c : dialog_controls(dlg)) {
    const LRESULT code = dlg_code(c);
    if (!is_push(code)) continue;
    const bool want = focus_is_push ? c == f : control_id(c) == d->def_id;
    const bool is_def = (code & DLGC_DEFPUSHBUTTON) != 0;
    if (want != is_def) SendMessageA(c, BM_SETSTYLE, want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

void dialog_set_focus(HWND dlg, HWND control) {
  if (control == nullptr) return;
  SetFocus(control);
  // Text is selected only once the focus has actually arrived, and the default button follows the
  // real focus rather than the requested one.
  if (GetFocus() == control && (dlg_code(control) & DLGC_HASSETSEL))
    SendMessageA(control, EM_SETSEL, 0, -1);
  update_default_button(dlg, GetFocus());
}

LRESULT dialog_class_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // The dialog data exists before the program's procedure sees any message, and the create
  // parameter is handed on from here.
  if (msg == WM_NCCREATE) {
    make_data<DialogData>(dlg);
    const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
    if (cs != nullptr) dialog_init_param(reinterpret_cast<LPARAM>(cs->lpCreateParams), dlg);
  }
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dlg, DWLP_DLGPROC));
  if (proc != nullptr) {
    // Reset before each call, so a procedure that returns non-zero without setting a result yields
    // 0 rather than an older value.
    SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 0);
    const INT_PTR r = proc(dlg, msg, wp, lp);
    if (r != 0) {
      if (result_direct(msg)) return r;
      // The procedure may have destroyed the dialog; the stored result is then gone and 0 is
      // answered.
      return IsWindow(dlg) ? GetWindowLongPtrA(dlg, DWLP_MSGRESULT) : 0;
    }
    // An unhandled message for a dialog destroyed during the call gets no default processing.
    if (!IsWindow(dlg)) return 0;
  }
  return default_dialog(dlg, msg, wp, lp);
}

}  // namespace win::detail

namespace win {

using namespace detail;

LRESULT DefDlgProcA(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  return dialog_class_proc(dlg, msg, wp, lp);
}

// For previous, the list is reversed so the same forward search is used. The search starts after
// the control holding `control`, or at the first control (the last when reversed) when it is
// unknown. Example: [A, B, C], from B, previous → [C, B, A], A is tried first. With no usable tab
// stop, `from` is returned, which may be null.
HWND GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous) {
  auto cs = dialog_controls(dlg);
  if (cs.empty()) return nullptr;
  if (previous) std::reverse(cs.begin(), cs.end());
  HWND from = control_holding(dlg, control);
  auto it = std::find(cs.begin(), cs.end(), from);
  const std::size_t start = it == cs.end() ? 0 : static_cast<std::size_t>(it - cs.begin()) + 1;
  for (std::size_t n = 0; n < cs.size(); ++n) {
    HWND c = cs[(start + n) % cs.size()];
    if ((style_of(c) & WS_TABSTOP) && usable(c)) return c;
  }
  return from;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND control, BOOL previous) {
  auto cs = dialog_controls(dlg);
  HWND from = control_holding(dlg, control);
  auto it = std::find(cs.begin(), cs.end(), from);
  if (it == cs.end()) return nullptr;
  const std::size_t i = static_cast<std::size_t>(it - cs.begin());
  // Walks the group cyclically from i. Example: s = 2, e = 6 (n = 4), i = 3: forward k = 1 gives j
  // = 2 + (1 + 1) % 4 = 4; previous k = 1 gives j = 2 + (1 + 4 - 1) % 4 = 2.
  const std::size_t s = group_start(cs, i), e = group_end(cs, i), n = e - s;
  for (std::size_t k = 1; k < n; ++k) {
    const std::size_t j = previous ? s + (i - s + n - k) % n : s + (i - s + k) % n;
    if (usable(cs[j])) return cs[j];
  }
  return from;
}

BOOL IsDialogMessageA(HWND dlg, MSG* msg) {
  if (msg == nullptr || !IsWindow(dlg)) return FALSE;
  // Messages for windows outside the dialog are left to the caller to dispatch.
  if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;
  const UINT m = msg->message;
  if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_SYSCHAR) {
    // Only a child is asked what it wants; a key sent to the dialog itself gets code 0, so the
    // dialog handles all of them.
    const LRESULT code = msg->hwnd != dlg ? dlg_code(msg->hwnd, msg) : 0;
    HWND focus = control_holding(dlg, msg->hwnd);
    // DLGC_WANTMESSAGE gives the control every key, skipping all dialog keyboard handling.
    if (m == WM_KEYDOWN && (code & DLGC_WANTMESSAGE) == 0) {
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          // Shift held selects the previous stop; lParam 0 makes wParam the direction.
          SendMessageA(dlg, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          if (code & DLGC_WANTARROWS) break;
          if (focus != nullptr)
            group_move(dlg, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
          return TRUE;
        case VK_ESCAPE:
          // Escape sends an IDCANCEL click even when there is no such button, with a null lParam.
          SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
          return TRUE;
        case VK_RETURN:
          press_enter(dlg, focus);
          return TRUE;
        default:
          break;
      }
    } else if (m == WM_CHAR && (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) == 0 &&
               !(msg->wParam == '\t' && (code & DLGC_WANTTAB))) {
      // Only characters above space try mnemonics, so Tab, Enter, Escape and space as characters
      // fall through to dispatch.
      if (msg->wParam > ' ' && mnemonic(dlg, focus, static_cast<unsigned char>(msg->wParam)))
        return TRUE;
    } else if (m == WM_SYSCHAR) {
      // Alt+key always tries mnemonics, whatever the control wants.
      if (mnemonic(dlg, focus, static_cast<unsigned char>(msg->wParam))) return TRUE;
    }
  }
  // Any key not consumed is translated and dispatched here, and TRUE is still answered, so the
  // caller must not dispatch a message for the dialog a second time.
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

}  // namespace win
