// Keysyms to virtual keys.
#include "platform/gtk/KeyMap.h"

#include <gdk/gdkkeysyms.h>

#include <unordered_map>

namespace zt::gtk {

namespace {

// Translates X keysyms to Windows virtual keys in two stages. Letters, digits, keypad digits and
// F1 to F24 form consecutive runs in both numberings, so VirtualKeyOfKeysym computes them by
// offset; the remaining keysyms go through this hash table, where several symbols may share one
// key. The table is built on the first lookup that gets past the runs and is only read afterwards,
// so lookups need no lock. IsKeypadKeysym stands apart and tests a keysym range without the table.
const std::unordered_map<unsigned int, UINT>& Table() {
  // Allocated once and not deleted, so a lookup made while other statics are being destroyed still
  // finds a live table. The language makes this first initialisation safe between threads.
  static const auto* table = new std::unordered_map<unsigned int, UINT>{
      {GDK_KEY_BackSpace, VK_BACK},
      {GDK_KEY_Tab, VK_TAB},
      {GDK_KEY_ISO_Left_Tab, VK_TAB},
      {GDK_KEY_Clear, VK_CLEAR},
      {GDK_KEY_Return, VK_RETURN},
      {GDK_KEY_Pause, VK_PAUSE},
      {GDK_KEY_Scroll_Lock, VK_SCROLL},
      {GDK_KEY_Sys_Req, VK_SNAPSHOT},
      {GDK_KEY_Escape, VK_ESCAPE},
      {GDK_KEY_Delete, VK_DELETE},
      {GDK_KEY_Home, VK_HOME},
      {GDK_KEY_Left, VK_LEFT},
      {GDK_KEY_Up, VK_UP},
      {GDK_KEY_Right, VK_RIGHT},
      {GDK_KEY_Down, VK_DOWN},
      {GDK_KEY_Page_Up, VK_PRIOR},
      {GDK_KEY_Page_Down, VK_NEXT},
      {GDK_KEY_End, VK_END},
      {GDK_KEY_Begin, VK_CLEAR},
      {GDK_KEY_Select, VK_SELECT},
      {GDK_KEY_Print, VK_SNAPSHOT},
      {GDK_KEY_Execute, VK_EXECUTE},
      {GDK_KEY_Insert, VK_INSERT},
      {GDK_KEY_Menu, VK_APPS},
      {GDK_KEY_Help, VK_HELP},
      {GDK_KEY_Break, VK_CANCEL},
      {GDK_KEY_Num_Lock, VK_NUMLOCK},
      {GDK_KEY_Caps_Lock, VK_CAPITAL},
      {GDK_KEY_Shift_L, VK_LSHIFT},
      {GDK_KEY_Shift_R, VK_RSHIFT},
      {GDK_KEY_Control_L, VK_LCONTROL},
      {GDK_KEY_Control_R, VK_RCONTROL},
      {GDK_KEY_Alt_L, VK_LMENU},
      {GDK_KEY_Alt_R, VK_RMENU},
      {GDK_KEY_ISO_Level3_Shift, VK_RMENU},
      {GDK_KEY_Meta_L, VK_LMENU},
      {GDK_KEY_Meta_R, VK_RMENU},
      {GDK_KEY_Super_L, VK_LWIN},
      {GDK_KEY_Super_R, VK_RWIN},
      {GDK_KEY_space, VK_SPACE},
      {GDK_KEY_semicolon, VK_OEM_1},
      {GDK_KEY_colon, VK_OEM_1},
      {GDK_KEY_equal, VK_OEM_PLUS},
      {GDK_KEY_plus, VK_OEM_PLUS},
      {GDK_KEY_comma, VK_OEM_COMMA},
      {GDK_KEY_less, VK_OEM_COMMA},
      {GDK_KEY_minus, VK_OEM_MINUS},
      {GDK_KEY_underscore, VK_OEM_MINUS},
      {GDK_KEY_period, VK_OEM_PERIOD},
      {GDK_KEY_greater, VK_OEM_PERIOD},
      {GDK_KEY_slash, VK_OEM_2},
      {GDK_KEY_question, VK_OEM_2},
      {GDK_KEY_grave, VK_OEM_3},
      {GDK_KEY_asciitilde, VK_OEM_3},
      {GDK_KEY_bracketleft, VK_OEM_4},
      {GDK_KEY_braceleft, VK_OEM_4},
      {GDK_KEY_backslash, VK_OEM_5},
      {GDK_KEY_bar, VK_OEM_5},
      {GDK_KEY_bracketright, VK_OEM_6},
      {GDK_KEY_braceright, VK_OEM_6},
      {GDK_KEY_apostrophe, VK_OEM_7},
      {GDK_KEY_quotedbl, VK_OEM_7},
      // Shifted digits name their key.
      {GDK_KEY_parenright, '0'},
      {GDK_KEY_exclam, '1'},
      {GDK_KEY_at, '2'},
      {GDK_KEY_numbersign, '3'},
      {GDK_KEY_dollar, '4'},
      {GDK_KEY_percent, '5'},
      {GDK_KEY_asciicircum, '6'},
      {GDK_KEY_ampersand, '7'},
      {GDK_KEY_asterisk, '8'},
      {GDK_KEY_parenleft, '9'},
      // The keypad, by its Num Lock meaning.
      {GDK_KEY_KP_Space, VK_SPACE},
      {GDK_KEY_KP_Tab, VK_TAB},
      {GDK_KEY_KP_Enter, VK_RETURN},
      {GDK_KEY_KP_Home, VK_HOME},
      {GDK_KEY_KP_Left, VK_LEFT},
      {GDK_KEY_KP_Up, VK_UP},
      {GDK_KEY_KP_Right, VK_RIGHT},
      {GDK_KEY_KP_Down, VK_DOWN},
      {GDK_KEY_KP_Page_Up, VK_PRIOR},
      {GDK_KEY_KP_Page_Down, VK_NEXT},
      {GDK_KEY_KP_End, VK_END},
      {GDK_KEY_KP_Begin, VK_CLEAR},
      {GDK_KEY_KP_Insert, VK_INSERT},
      {GDK_KEY_KP_Delete, VK_DELETE},
      {GDK_KEY_KP_Multiply, VK_MULTIPLY},
      {GDK_KEY_KP_Add, VK_ADD},
      {GDK_KEY_KP_Separator, VK_SEPARATOR},
      {GDK_KEY_KP_Subtract, VK_SUBTRACT},
      {GDK_KEY_KP_Decimal, VK_DECIMAL},
      {GDK_KEY_KP_Divide, VK_DIVIDE},
      {GDK_KEY_KP_Equal, VK_OEM_PLUS},
  };
  return *table;
}

}  // namespace

// The runs are tested before the table, so an entry added to the table for a keysym inside one of
// them would have no effect.
UINT VirtualKeyOfKeysym(unsigned int keysym) {
  // Both cases of a letter give the capital's code: GDK_KEY_c is 2 past GDK_KEY_a, so it becomes
  // 'A' + 2, which is 'C'.
  if (keysym >= GDK_KEY_a && keysym <= GDK_KEY_z) return 'A' + (keysym - GDK_KEY_a);
  // Capital and digit keysyms equal their ASCII codes, and so do the virtual keys, hence no
  // conversion here or for the digits below.
  if (keysym >= GDK_KEY_A && keysym <= GDK_KEY_Z) return keysym;
  if (keysym >= GDK_KEY_0 && keysym <= GDK_KEY_9) return keysym;
  // GDK_KEY_KP_3 gives VK_NUMPAD0 + 3. The same physical key without Num Lock sends
  // GDK_KEY_KP_Page_Down, which is outside this run and gets VK_NEXT from the table.
  if (keysym >= GDK_KEY_KP_0 && keysym <= GDK_KEY_KP_9) return VK_NUMPAD0 + (keysym - GDK_KEY_KP_0);
  if (keysym >= GDK_KEY_F1 && keysym <= GDK_KEY_F24) return VK_F1 + (keysym - GDK_KEY_F1);
  const auto& t = Table();
  auto it = t.find(keysym);
  // An unlisted keysym is an expected case, so 0 means no virtual key and callers must check for
  // it.
  return it == t.end() ? 0 : it->second;
}

// Counts on the keysyms between these two bounds being keypad symbols, such as KP_Enter, KP_Home
// and KP_Add.
bool IsKeypadKeysym(unsigned int keysym) { return keysym >= GDK_KEY_KP_Space && keysym <= GDK_KEY_KP_9; }

}  // namespace zt::gtk
