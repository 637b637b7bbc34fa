// Toolbars from item records: images and strips, button sizes, states,
// the refused scrolling window, and a toolbar per window with tooltips.
#include <string>

#include "platform/win_commctrl.h"
#include "toolkit/toolbar.h"
#include "toolkit_fixture.h"

namespace {

using namespace toolkit;
using tktest::make_main;
using tktest::make_secondary;
using tktest::ToolkitTest;

// Fills one toolbar record through SET_TOOLBAR_ITEM, which takes the image and command by address;
// the tip goes with its length, so the default empty tip passes a length of 0.
void item(toolbar_item_t& it, tool_bitmap_t* bitmap, int image, int command,
          const std::string& tip = "") {
  SET_TOOLBAR_ITEM(it, bitmap, &image, &command, nullptr, nullptr, tip.data(),
                   static_cast<int>(tip.size()), nullptr);
}

// Makes a screen-compatible bitmap 16 pixels wide per image and 15 high, so strip(2) is 32 by 15;
// the screen DC is released here, and the caller deletes the bitmap.
win::HBITMAP strip(int images) {
  const win::HDC screen = win::GetDC(nullptr);
  const win::HBITMAP b = win::CreateCompatibleBitmap(screen, 16 * images, 15);
  win::ReleaseDC(nullptr, screen);
  return b;
}

std::string tooltip(win::HWND window, int command) {
  win::NMTTDISPINFOA info;
  info.hdr.code = win::TTN_NEEDTEXT;
  info.hdr.idFrom = static_cast<win::UINT_PTR>(command);
  win::SendMessageA(window, win::WM_NOTIFY, 0, reinterpret_cast<win::LPARAM>(&info));
  return info.lpszText != nullptr ? info.lpszText : "<none>";
}

// Button images are one-based within each bitmap record and offset by that record's first_image.
// The standard record starts at 0, so image 3 gives 2. The own strip starts at 15, after the 15
// standard images, so its images 1 and 2 give 15 and 16. The item without a bitmap, image 5, gives
// 4.
TEST_F(ToolkitTest, ItemsOfOneStripShareItAndButtonsTakeTheImageSize) {
  const win::HWND main = make_main();
  const win::HBITMAP bitmap = strip(2);
  tool_bitmap_t own;
  SET_TOOL_BITMAP_ITEM(own, nullptr, 0, nullptr, &bitmap, nullptr, nullptr);
  own.images = 2;
  toolbar_item_t items[4];
  item(items[0], &standard_tool_bitmaps[0], 3, 10, "Paste");  // id 1: 15 images
  // 128 characters fill the tooltip field with no room left for a terminator.
  item(items[1], &own, 1, 11, std::string(128, 'x'));
  item(items[2], &own, 2, 12);
  item(items[3], nullptr, 5, 13);
  const int w = 16, h = 15;
  // Starting at -1 shows that SET_TOOLBAR wrote the 0.
  int ups = -1;
  SET_TOOLBAR(items, 4, &main, nullptr, nullptr, &w, &h, nullptr, nullptr, &ups);
  EXPECT_EQ(ups, 0);
  const toolbar_record* t = FIND_WINDOW_RECORD(main)->toolbar;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(standard_tool_bitmaps[0].first_image, 0);
  EXPECT_EQ(own.first_image, 15);
  const int images[4] = {2, 15, 16, 4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t->buttons[i].image, images[i]) << i;
    // Positions are one-based, in the order of the items.
    EXPECT_EQ(items[i].position, i + 1);
  }
  // "Paste" has five characters, so index 5 holds the terminator.
  EXPECT_EQ(items[0].tooltip[5], '\0');
  // A tooltip that fills its 128 characters reads whole.
  EXPECT_EQ(tooltip(main, 11), std::string(128, 'x'));
  win::RECT r{};
  // TB_GETITEMRECT counts from 0, so this is the second button: 8 pixels wider and 7 higher than
  // the 16 by 15 image.
  win::SendMessageA(t->window, win::TB_GETITEMRECT, 1, reinterpret_cast<win::LPARAM>(&r));
  EXPECT_EQ(r.right - r.left, 24);
  EXPECT_EQ(r.bottom - r.top, 22);
  // The toolbar takes its height from the usable client area.
  EXPECT_GT(t->height, 0);
  EXPECT_EQ(FIND_WINDOW_RECORD(main)->client.top, t->height);
  // strip() leaves the bitmap to its caller.
  win::DeleteObject(bitmap);
}

// Giving both a standard id and a handle sets 0x10000 yet still stores both. Giving neither also
// sets it, and such a record leaves first_image at -1 when a toolbar uses it.
TEST_F(ToolkitTest, AToolBitmapNeedsExactlyOneSource) {
  const win::HBITMAP bitmap = strip(1);
  tool_bitmap_t b;
  const int id = 4;
  int ups = 0;
  SET_TOOL_BITMAP_ITEM(b, nullptr, 0, &id, &bitmap, nullptr, &ups);
  EXPECT_EQ(ups, 0x10000);
  EXPECT_EQ(b.standard_id, 4);
  EXPECT_EQ(b.bitmap, bitmap);
  EXPECT_EQ(b.marker, kMarker);
  SET_TOOL_BITMAP_ITEM(b, nullptr, 0, nullptr, nullptr, nullptr, &ups);
  EXPECT_EQ(ups, 0x10000);
  // Such a record adds nothing to a toolbar.
  const win::HWND main = make_main();
  toolbar_item_t one;
  item(one, &b, 1, 10);
  SET_TOOLBAR(&one, 1, &main, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &ups);
  EXPECT_EQ(ups, 0x10000);
  EXPECT_EQ(b.first_image, -1);
  win::DeleteObject(bitmap);
}

// A window styled kStylePixelScroll gets no toolbar. The refusal leaves the window record, its
// client top and its child list unchanged.
TEST_F(ToolkitTest, AScrollingSecondaryWindowIsRefusedAndKeepsItsClientArea) {
  make_main();
  char cls[32];
  // The class name is passed as 32 blanks together with its length.
  std::fill(cls, cls + sizeof cls, ' ');
  const int width = 200, height = 100, style = kStylePixelScroll;
  const win::HWND second = CREATE_SECONDARY_WINDOW(
      "S", 1, nullptr, 0, nullptr, 0, cls, sizeof cls, nullptr, nullptr, nullptr, nullptr, nullptr,
      &width, &height, &style, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Read before SET_TOOLBAR so the refusal can be shown to leave the client top alone.
  const win::RECT before = FIND_WINDOW_RECORD(second)->client;
  toolbar_item_t one;
  item(one, nullptr, 1, 10);
  int ups = 0;
  SET_TOOLBAR(&one, 1, &second, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &ups);
  EXPECT_NE(ups, 0);
  EXPECT_EQ(FIND_WINDOW_RECORD(second)->toolbar, nullptr);
  EXPECT_EQ(FIND_WINDOW_RECORD(second)->client.top, before.top);
  EXPECT_EQ(win::GetWindow(second, win::GW_CHILD), nullptr);
}

TEST_F(ToolkitTest, ItemStatesEnableAndCheckTheButton) {
  const win::HWND main = make_main();
  toolbar_item_t items[2];
  item(items[0], nullptr, 1, 10);
  item(items[1], nullptr, 2, 11);
  SET_TOOLBAR(items, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  const win::HWND bar = FIND_WINDOW_RECORD(main)->toolbar->window;
  // Gives two digits, enabled then checked, each "1" or "0".
  auto state = [&](int command) {
    return std::to_string(win::SendMessageA(bar, win::TB_ISBUTTONENABLED, command, 0) != 0) +
           std::to_string(win::SendMessageA(bar, win::TB_ISBUTTONCHECKED, command, 0) != 0);
  };
  EXPECT_EQ(state(11), "10");
  // Each state is paired with the digits it must show: 12 gives "11", 4 gives "10", 0 gives "00".
  const int states[3] = {12, 4, 0};
  const char* shown[3] = {"11", "10", "00"};
  for (int i = 0; i < 3; ++i) {
    UPDATE_TOOLBAR_ITEM(items[1], nullptr, &states[i], nullptr, 0, nullptr);
    EXPECT_EQ(state(11), shown[i]);
    EXPECT_EQ(items[1].state, states[i]);
  }
  EXPECT_EQ(state(10), "10");
  // An unset item is reported, and the update still runs.
  toolbar_item_t unset;
  unset.command = 10;
  int ups = 0;
  UPDATE_TOOLBAR_ITEM(unset, &main, &states[2], "New tip", 7, &ups);
  EXPECT_EQ(ups, 0x10000);
  EXPECT_EQ(state(10), "00");
  EXPECT_EQ(unset.tooltip.str(), "New tip");
}

TEST_F(ToolkitTest, EachWindowKeepsItsOwnToolbarAndTooltips) {
  const win::HWND main = make_main();
  const win::HWND second = make_secondary();
  toolbar_item_t main_items[1], second_items[1];
  // The trailing blanks are dropped when the tooltip is read back.
  item(main_items[0], nullptr, 1, 10, "Main tip  ");
  item(second_items[0], nullptr, 1, 20, "Second tip");
  SET_TOOLBAR(main_items, 1, &main, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Read before the second window gets its toolbar, so its close can be shown to leave this value.
  const int main_top = FIND_WINDOW_RECORD(main)->client.top;
  SET_TOOLBAR(second_items, 1, &second, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
              nullptr);
  EXPECT_EQ(tooltip(main, 10), "Main tip");
  EXPECT_EQ(tooltip(second, 20), "Second tip");
  // Command 20 belongs only to the second window's toolbar.
  EXPECT_EQ(tooltip(main, 20), "<none>");
  // A tooltip changed later reads without its blanks.
  UPDATE_TOOLBAR_ITEM(main_items[0], &main, nullptr, "Changed", 7, nullptr);
  EXPECT_EQ(tooltip(main, 10), "Changed");
  win::SendMessageA(second, win::WM_CLOSE, 0, 0);
  EXPECT_FALSE(win::IsWindow(second));
  EXPECT_EQ(FIND_WINDOW_RECORD(main)->client.top, main_top);
  EXPECT_EQ(tooltip(main, 10), "Changed");
  // A second toolbar replaces the first on the same window.
  SET_TOOLBAR(second_items, 1, &main, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
              nullptr);
  EXPECT_EQ(tooltip(main, 10), "<none>");
  EXPECT_EQ(tooltip(main, 20), "Second tip");
  // Exactly one child means the replaced toolbar window is gone.
  int children = 0;
  for (win::HWND c = win::GetWindow(main, win::GW_CHILD); c != nullptr;
       c = win::GetWindow(c, win::GW_HWNDNEXT))
    ++children;
  EXPECT_EQ(children, 1);
}

}  // namespace
