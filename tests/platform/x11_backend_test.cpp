// The X11 back end on the test program's own Xvfb: what the display shows
// of a window (names, class, owner, pixels) and what the display's events
// do to it (keys, clicks, wheel, resizing, closing, focus).
// gtest before Xlib, whose macros (None, Bool) would bend its names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/win_cursor.h"
#include "platform/win_gdi.h"
#include "platform/win_last_error.h"
#include "x11_testing.h"

namespace {

using namespace wintest;
using namespace win;
using x11test::X11Test;

// The title is given in bytes above 0x7F, so the display's two name properties show two
// conversions: _NET_WM_NAME receives the title in UTF-8, while WM_NAME keeps the bytes Latin-1 can
// hold and turns the last byte, 0x80, into a question mark.
TEST_F(X11Test, ShowsNamesClassOwnerAndPopupsAsTheDisplayExpects) {
  HWND top = CreateWindowExA(0, kClass, "Gr\xFC\xDF\x80", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 40,
                             300, 200, nullptr, nullptr, nullptr, nullptr);
  // Three windows owned by top: an overlapped one, a captioned one without WS_THICKFRAME that the
  // test treats as a dialog, and a bordered popup that overlaps top's area.
  HWND owned = make_top(80, 60, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE, top);
  HWND dialog = make_top(100, 80, 120, 90, WS_CAPTION | WS_SYSMENU | WS_VISIBLE, top);
  HWND popup = make_top(90, 70, 50, 30, WS_POPUP | WS_BORDER | WS_VISIBLE, top);
  settle();
  ASSERT_NE(xid(top), 0u);

  EXPECT_EQ(property(xid(top), "_NET_WM_NAME"), "Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC");
  EXPECT_EQ(property(xid(top), "WM_NAME"), "Gr\xFC\xDF?");
  // WM_CLASS holds two NUL-terminated strings, so the expected value is built with an explicit
  // length: 6 + 1 + 13 + 1 = 21 bytes. A plain literal would stop at the first NUL.
  EXPECT_EQ(property(xid(top), "WM_CLASS"), std::string("ostrel\0RecorderClass\0", 21));
  // An owned window that is minimised by itself is a transient of its
  // owner's group, a normal window (kept above the owner, but minimised
  // alone: the window manager minimises a transient of the owner itself
  // with the owner); an owned dialog is a transient of its owner.
  ::Window transient = 0;
  ASSERT_TRUE(XGetTransientForHint(dpy, xid(owned), &transient));
  // Being transient for the root window and naming top as its group keeps it with top's group but
  // apart from top's own minimising.
  EXPECT_EQ(transient, DefaultRootWindow(dpy));
  // XGetWMHints allocates the returned struct, which is why it is released with XFree.
  XWMHints* hints = XGetWMHints(dpy, xid(owned));
  ASSERT_NE(hints, nullptr);
  EXPECT_NE(hints->flags & WindowGroupHint, 0);
  EXPECT_EQ(hints->window_group, xid(top));
  XFree(hints);
  {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads only the first 32-bit item of the window type. The normal type is expected even though
    // the window has an owner.
    ASSERT_EQ(XGetWindowProperty(dpy, xid(owned), XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False),
                                 0, 1, False, XA_ATOM, &type, &format, &n, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*reinterpret_cast<Atom*>(data), XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_NORMAL", False));
    XFree(data);
  }
  ASSERT_TRUE(XGetTransientForHint(dpy, xid(dialog), &transient));
  EXPECT_EQ(transient, xid(top));

  XWindowAttributes a;
  // top is not override-redirect, so the window manager may frame it.
  ASSERT_TRUE(XGetWindowAttributes(dpy, xid(top), &a));
  EXPECT_FALSE(a.override_redirect);
  EXPECT_EQ(a.map_state, IsViewable);
  // A captioned window shows its client area; the window manager frames it.
  RECT client;
  GetClientRect(top, &client);
  // The X window's size equals the client rectangle, so the caption and borders are left to the
  // window manager.
  EXPECT_EQ(a.width, client.right);
  EXPECT_EQ(a.height, client.bottom);
  ASSERT_TRUE(XGetWindowAttributes(dpy, xid(popup), &a));
  // The popup is override-redirect: the window manager neither frames nor moves it, and its X
  // position equals the requested x of 90.
  EXPECT_TRUE(a.override_redirect);
  EXPECT_EQ(a.width, 50);
  EXPECT_EQ(a.x, 90);

  SetWindowTextA(top, "Renamed");
  ShowWindow(owned, SW_HIDE);
  settle();
  EXPECT_EQ(property(xid(top), "_NET_WM_NAME"), "Renamed");
  ASSERT_TRUE(XGetWindowAttributes(dpy, xid(owned), &a));
  EXPECT_EQ(a.map_state, IsUnmapped);
  DestroyWindow(owned);
  // Destroying the window drops its X window, so xid gives 0 again.
  EXPECT_EQ(xid(owned), 0u);
}

TEST_F(X11Test, TheDisplayShowsTheWindowsPixelsAndRepaintsThemOnExpose) {
  HWND h = make_top(100, 80, 220, 160, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  settle();
  HDC dc = GetDC(h);
  HBRUSH red = CreateSolidBrush(RGB(200, 20, 30));
  HBRUSH blue = CreateSolidBrush(RGB(10, 40, 220));
  RECT a{0, 0, 100, 60}, b{100, 60, 200, 140};
  FillRect(dc, &a, red);
  FillRect(dc, &b, blue);
  // (0, 139) lies outside both filled rectangles, so this single pixel checks that the bottom-left
  // corner reaches the display too.
  SetPixel(dc, 0, 139, RGB(1, 2, 3));
  ReleaseDC(h, dc);
  DeleteObject(red);
  DeleteObject(blue);

  // Reads the client area back from the server and compares each pixel with what the window's own
  // bitmap holds. The server pixel is taken as 0xRRGGBB: for example 0xC8141E gives RGB(200, 20,
  // 30), the red brush.
  auto matches = [&] {
    RECT c;
    GetClientRect(h, &c);
    XImage* img = XGetImage(dpy, xid(h), 0, 0, c.right, c.bottom, AllPlanes, ZPixmap);
    if (img == nullptr) return false;
    int wrong = 0;
    for (int y = 0; y < c.bottom; ++y)
      for (int x = 0; x < c.right; ++x) {
        const unsigned long p = XGetPixel(img, x, y);
        const COLORREF want = plat::window_pixel(h, x, y);
        if (RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) != want) ++wrong;
      }
    XDestroyImage(img);
    return wrong == 0;
  };
  settle();
  EXPECT_TRUE(matches());

  // Something else draws over the window; the exposure brings ours back.
  GC gc = XCreateGC(dpy, xid(h), 0, nullptr);
  XSetForeground(dpy, gc, 0x00FF00);
  XFillRectangle(dpy, xid(h), gc, 0, 0, 150, 100);
  XFreeGC(dpy, gc);
  // Passing True to XClearArea makes the server send an Expose for the area, and that Expose is
  // what must trigger the repaint. XSync makes sure the drawing and the event have reached the
  // server before the queue is pumped.
  XClearArea(dpy, xid(h), 0, 0, 150, 100, True);
  XSync(dpy, False);
  settle();
  EXPECT_TRUE(matches());
}

TEST_F(X11Test, KeysArriveWithVirtualKeyScanCodeAndCharacter) {
  HWND h = make_top();
  settle();
  // The XTest events go to the display's focus, so the window has to be active and focused before
  // any key is sent.
  ASSERT_EQ(GetActiveWindow(), h);
  ::Window focus;
  int revert;
  XGetInputFocus(dpy, &focus, &revert);
  EXPECT_EQ(focus, xid(h));

  // Six presses in all (a, Shift, b, 1, Right, keypad Enter) should produce six WM_KEYDOWNs. With
  // Shift held, b and 1 type B and !, and keypad Enter types a carriage return.
  tap(XK_a);
  press(XK_Shift_L, true);
  tap(XK_b);
  tap(XK_1);
  press(XK_Shift_L, false);
  tap(XK_Right);
  tap(XK_KP_Enter);
  ASSERT_TRUE(pump_until([&] { return find_msg(h, WM_KEYUP) && chars_of(h).size() >= 4; }));
  EXPECT_EQ(chars_of(h), "aB!\r");

  std::vector<Seen> downs;
  for (const Seen& s : seen)
    if (s.wnd == h && s.msg == WM_KEYDOWN) downs.push_back(s);
  ASSERT_EQ(downs.size(), 6u);
  // In a key message's lParam, bits 16 to 23 carry the scan code and bit 24 the extended-key flag.
  // The flag is set for Right and keypad Enter but not for a.
  auto scan = [](const Seen& s) { return (s.lp >> 16) & 0xFF; };
  auto ext = [](const Seen& s) { return (s.lp >> 24) & 1; };
  EXPECT_EQ(downs[0].wp, static_cast<WPARAM>('A'));
  EXPECT_EQ(scan(downs[0]), 0x1E);
  EXPECT_EQ(downs[1].wp, static_cast<WPARAM>(VK_SHIFT));
  EXPECT_EQ(scan(downs[1]), 0x2A);
  EXPECT_EQ(downs[3].wp, static_cast<WPARAM>('1'));
  EXPECT_EQ(downs[4].wp, static_cast<WPARAM>(VK_RIGHT));
  EXPECT_EQ(scan(downs[4]), 0x4D);
  EXPECT_EQ(ext(downs[4]), 1);
  EXPECT_EQ(downs[5].wp, static_cast<WPARAM>(VK_RETURN));
  EXPECT_EQ(ext(downs[5]), 1);
  EXPECT_EQ(ext(downs[0]), 0);
}

TEST_F(X11Test, CharactersOfOtherLayoutsComeInWindows1252OrNotAtAll) {
  HWND h = make_top();
  settle();
  // The keys Q, W and E type what other layouts put there.
  const KeySym keys[3] = {XK_q, XK_w, XK_e};
  const KeySym others[3] = {XK_eacute, XK_EuroSign, XK_Cyrillic_a};
  KeyCode codes[3];
  KeySym* saved[3];
  int per[3];
  // Each key of q, w and e is given a single keysym from another layout. The old mapping is saved
  // with its keysyms-per-keycode count so that it can be put back.
  for (int i = 0; i < 3; ++i) {
    codes[i] = XKeysymToKeycode(dpy, keys[i]);
    saved[i] = XGetKeyboardMapping(dpy, codes[i], 1, &per[i]);
    XChangeKeyboardMapping(dpy, codes[i], 1, const_cast<KeySym*>(&others[i]), 1);
  }
  // XSync makes the server apply the new mapping before the fake key events are sent.
  XSync(dpy, False);
  settle();
  for (KeyCode k : codes) {
    XTestFakeKeyEvent(dpy, k, True, CurrentTime);
    XTestFakeKeyEvent(dpy, k, False, CurrentTime);
  }
  XFlush(dpy);
  const bool arrived = pump_until([&] {
    int ups = 0;
    for (const Seen& s : seen) ups += s.wnd == h && s.msg == WM_KEYUP;
    return ups == 3;
  });
  // The old mapping is restored before any assertion, so a failing test does not leave the
  // server's keyboard changed for the tests after it.
  for (int i = 0; i < 3; ++i) {
    XChangeKeyboardMapping(dpy, codes[i], per[i], saved[i], 1);
    XFree(saved[i]);
  }
  XSync(dpy, False);
  ASSERT_TRUE(arrived);
  const Seen* down = find_msg(h, WM_KEYDOWN);
  // The virtual key still follows the key's US position.
  EXPECT_EQ(down->wp, static_cast<WPARAM>('Q'));  // the key's place on a US keyboard
  // é gives 0xE9 and the euro sign gives 0x80 in Windows-1252. The Cyrillic letter gives key
  // messages but no WM_CHAR.
  EXPECT_EQ(chars_of(h), "\xE9\x80");             // the Cyrillic letter types nothing
}

TEST_F(X11Test, ClicksAndTheWheelArriveInClientCoordinates) {
  HWND h = make_top(100, 80, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  settle();
  POINT p{30, 40};
  ClientToScreen(h, &p);
  // Screen -1 means the current screen. Buttons 1 and 3 are left and right, and buttons 4 and 5
  // are the wheel turned up and down.
  XTestFakeMotionEvent(dpy, -1, p.x, p.y, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XTestFakeButtonEvent(dpy, 3, True, CurrentTime);
  XTestFakeButtonEvent(dpy, 3, False, CurrentTime);
  XTestFakeButtonEvent(dpy, 4, True, CurrentTime);
  XTestFakeButtonEvent(dpy, 4, False, CurrentTime);
  XTestFakeButtonEvent(dpy, 5, True, CurrentTime);
  XTestFakeButtonEvent(dpy, 5, False, CurrentTime);
  XFlush(dpy);
  int wheels = 0;
  ASSERT_TRUE(pump_until([&] {
    wheels = 0;
    // Wheel messages are counted on any window. The test expects exactly two of them, one for each
    // of buttons 4 and 5.
    for (const Seen& s : seen) wheels += s.msg == WM_MOUSEWHEEL;
    return wheels == 2 && find_msg(h, WM_RBUTTONUP);
  }));
  const Seen* down = find_msg(h, WM_LBUTTONDOWN);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(GET_X_LPARAM(down->lp), 30);
  EXPECT_EQ(GET_Y_LPARAM(down->lp), 40);
  EXPECT_NE(find_msg(h, WM_LBUTTONUP), nullptr);
  EXPECT_NE(find_msg(h, WM_RBUTTONDOWN), nullptr);
  std::vector<int> deltas;
  for (const Seen& s : seen)
    if (s.msg == WM_MOUSEWHEEL) deltas.push_back(static_cast<SHORT>(HIWORD(s.wp)));
  EXPECT_EQ(deltas, (std::vector<int>{120, -120}));
}

TEST_F(X11Test, ResizingMovingAndClosingOnTheDisplayReachTheWindow) {
  HWND h = make_top(100, 80, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  settle();
  // Clearing the record drops the WM_SIZE sent at creation, so only the one caused by the
  // display's resize can be found.
  seen.clear();
  XMoveResizeWindow(dpy, xid(h), 150, 120, 400, 250);
  XFlush(dpy);
  ASSERT_TRUE(pump_until([&] { return find_msg(h, WM_SIZE) != nullptr; }));
  const Seen* size = find_msg(h, WM_SIZE);
  EXPECT_EQ(LOWORD(size->lp), 400);
  EXPECT_EQ(HIWORD(size->lp), 250);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  EXPECT_EQ(origin.x, 150);
  EXPECT_EQ(origin.y, 120);

  XEvent ev{};
  // The same WM_DELETE_WINDOW client message a window manager sends when its close button is
  // pressed. It must become WM_CLOSE, whose default handling destroys the window.
  ev.xclient.type = ClientMessage;
  ev.xclient.window = xid(h);
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  XSendEvent(dpy, xid(h), False, NoEventMask, &ev);
  XFlush(dpy);
  ASSERT_TRUE(pump_until([&] { return !IsWindow(h); }));
  EXPECT_NE(find_msg(h, WM_CLOSE), nullptr);
}

TEST_F(X11Test, ActivationAndTheDisplaysFocusFollowEachOther) {
  HWND first = make_top(50, 50, 200, 150);
  HWND second = make_top(300, 50, 200, 150);
  settle();
  // The window created last is the active one and also holds the X input focus.
  EXPECT_EQ(GetActiveWindow(), second);
  ::Window focus;
  int revert;
  XGetInputFocus(dpy, &focus, &revert);
  EXPECT_EQ(focus, xid(second));

  SetActiveWindow(first);
  settle();
  XGetInputFocus(dpy, &focus, &revert);
  EXPECT_EQ(focus, xid(first));

  // Focus moved by another X client must change which window is active.
  XSetInputFocus(dpy, xid(second), RevertToParent, CurrentTime);
  XFlush(dpy);
  ASSERT_TRUE(pump_until([&] { return GetActiveWindow() == second; }));
}

// Raising a window to activate it leaves the pop-ups it owns (a tooltip)
// above it, where they can be seen.
TEST_F(X11Test, AnActivatedWindowKeepsItsPopupsAboveIt) {
  HWND first = make_top(50, 50, 200, 150);
  HWND popup = make_top(90, 70, 50, 30, WS_POPUP | WS_BORDER | WS_VISIBLE, first);
  HWND second = make_top(300, 50, 200, 150);
  settle();
  // Activating second and then first makes first be raised by activation rather than merely left
  // on top from its creation.
  SetActiveWindow(second);
  settle();
  SetActiveWindow(first);
  settle();
  // XQueryTree lists the root's children in stacking order from the bottom up, so a larger index
  // means higher; -1 means the window was not found.
  const auto place = [&](::Window w) {
    ::Window root, parent, *kids = nullptr;
    unsigned n = 0;
    int at = -1;
    XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n);
    for (unsigned i = 0; i < n; ++i)  // from the bottom up
      if (kids[i] == w) at = static_cast<int>(i);
    if (kids != nullptr) XFree(kids);
    return at;
  };
  ASSERT_GE(place(xid(first)), 0);
  EXPECT_GT(place(xid(popup)), place(xid(first)));
  EXPECT_GT(place(xid(first)), place(xid(second)));
}

TEST(CursorTest, TheClassCursorShowsOverTheClientAreaAndTheArrowElsewhere) {
  // Clears the window state before the test and again afterwards, since this test does not use the
  // X11 fixture.
  plat::reset_windows();
  // A numeric resource id with no module is not a known cursor, and the call fails with
  // ERROR_RESOURCE_NAME_NOT_FOUND.
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  const HCURSOR ibeam = LoadCursorA(nullptr, IDC_IBEAM);
  ASSERT_NE(ibeam, nullptr);
  WNDCLASSA wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "CursorClass";
  wc.hCursor = ibeam;
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND top = CreateWindowExA(0, "CursorClass", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "CursorClass", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top,
                               nullptr, nullptr, nullptr);
  // With HTCLIENT, default handling of WM_SETCURSOR shows the class cursor. With HTCAPTION it
  // shows the arrow, and repeated loads of IDC_ARROW return the same handle.
  SendMessageA(child, WM_SETCURSOR, reinterpret_cast<WPARAM>(child), MAKELPARAM(HTCLIENT, 0));
  EXPECT_EQ(GetCursor(), ibeam);
  SendMessageA(top, WM_SETCURSOR, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCAPTION, 0));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
  // SetCursor returns the cursor it replaces, which is the arrow set by the caption hit.
  EXPECT_EQ(SetCursor(nullptr), LoadCursorA(nullptr, IDC_ARROW));
  plat::reset_windows();
}

}  // namespace
