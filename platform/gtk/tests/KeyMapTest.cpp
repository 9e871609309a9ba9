// The keysym table: keys by their unshifted cap, the keypad by Num Lock.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "platform/gtk/KeyMap.h"

using zt::gtk::VirtualKeyOfKeysym;

// Runs a table of keysym and virtual-key pairs through VirtualKeyOfKeysym, then checks
// IsKeypadKeysym on two Home keys. The rows touch each computed run as well as the lookup table,
// and the last two expect 0 for keysyms without a key.
TEST(KeyMapTest, KeysymsNameTheVirtualKeysTheControlsUse) {
  struct Case {
    unsigned int keysym;
    UINT vk;
  };
  const Case cases[] = {
      {GDK_KEY_a, 'A'},
      {GDK_KEY_Z, 'Z'},
      {GDK_KEY_0, '0'},
      {GDK_KEY_exclam, '1'},
      {GDK_KEY_parenleft, '9'},
      {GDK_KEY_BackSpace, VK_BACK},
      {GDK_KEY_Tab, VK_TAB},
      {GDK_KEY_ISO_Left_Tab, VK_TAB},
      {GDK_KEY_Return, VK_RETURN},
      {GDK_KEY_KP_Enter, VK_RETURN},
      {GDK_KEY_Escape, VK_ESCAPE},
      {GDK_KEY_Page_Up, VK_PRIOR},
      {GDK_KEY_Page_Down, VK_NEXT},
      {GDK_KEY_End, VK_END},
      {GDK_KEY_Home, VK_HOME},
      {GDK_KEY_Left, VK_LEFT},
      {GDK_KEY_Down, VK_DOWN},
      {GDK_KEY_Insert, VK_INSERT},
      {GDK_KEY_Delete, VK_DELETE},
      {GDK_KEY_F2, VK_F2},
      {GDK_KEY_F24, VK_F24},
      {GDK_KEY_KP_Add, VK_ADD},
      {GDK_KEY_KP_1, VK_NUMPAD1},
      {GDK_KEY_KP_End, VK_END},
      {GDK_KEY_KP_Decimal, VK_DECIMAL},
      {GDK_KEY_Shift_R, VK_RSHIFT},
      {GDK_KEY_Control_L, VK_LCONTROL},
      {GDK_KEY_Alt_L, VK_LMENU},
      {GDK_KEY_Alt_R, VK_RMENU},
      {GDK_KEY_semicolon, VK_OEM_1},
      {GDK_KEY_colon, VK_OEM_1},
      {GDK_KEY_period, VK_OEM_PERIOD},
      {GDK_KEY_minus, VK_OEM_MINUS},
      {GDK_KEY_space, VK_SPACE},
      {0x1004E2D, 0},
      {GDK_KEY_VoidSymbol, 0},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch; the failing keysym is
  // printed in hex, which is how the keysym headers list them.
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyOfKeysym(c.keysym), c.vk) << std::hex << c.keysym;
  // Both Home symbols translate to VK_HOME, so this predicate is what tells them apart.
  EXPECT_TRUE(zt::gtk::IsKeypadKeysym(GDK_KEY_KP_Home));
  EXPECT_FALSE(zt::gtk::IsKeypadKeysym(GDK_KEY_Home));
}
