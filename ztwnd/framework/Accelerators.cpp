/*
 * Turns the key combinations named in the short-key file into a Windows accelerator table and runs
 * what they are bound to. The constructor fills the map from key names to key codes, which
 * CreateAccelTable consults while it numbers the accepted entries. Those ids tie the system table
 * to m_mapCmds: Translate lets Windows turn a key press into a command message carrying the id,
 * and Process finds the command under it.
 */
#include "ztwnd/framework/Accelerators.h"

#include "platform/win/Input.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztwnd/framework/ShortKeyCmd.h"
#include "ztwnd/framework/StepManager.h"

namespace {

struct KeyName {
  const char* name;
  WORD code;
};

// Names as the short-key file writes them, compared exactly. The
// punctuation names stand for the keys that carry them (the OEM keys), not
// for the keys whose codes equal their characters (Delete for '.').
constexpr KeyName kKeyNames[] = {
    {"Left_mouse_button", 0x01},
    {"Right_mouse_button", 0x02},
    {"Control_break_processing", 0x03},
    {"Middle_mouse_button", 0x04},
    {"Back_Space", 0x08},
    {"Tab", 0x09},
    {"Clear", 0x0C},
    {"Enter", 0x0D},
    {"Shift", 0x10},
    {"Ctrl", 0x11},
    {"Alt", 0x12},
    {"Pause", 0x13},
    {"Caps_Lock", 0x14},
    {"Esc", 0x1B},
    {"Space", 0x20},
    {"Page_Up", 0x21},
    {"Page_Down", 0x22},
    {"End", 0x23},
    {"Home", 0x24},
    {"Left", 0x25},
    {"Up", 0x26},
    {"Right", 0x27},
    {"Down", 0x28},
    {"Select", 0x29},
    {"Excute", 0x2B},
    {"Print_Screen", 0x2C},
    {"Insert", 0x2D},
    {"Delete", 0x2E},
    {"Help", 0x2F},
    {"Left_windows", 0x5B},
    {"Right_windows", 0x5C},
    {"Applications", 0x5D},
    {"Multiply", 0x6A},
    {"Add", 0x6B},
    {"Separator", 0x6C},
    {"Subtract", 0x6D},
    {"Decimal Point", 0x6E},
    {"Divide", 0x6F},
    {"Attn", 0xF6},
    {"CrSel", 0xF7},
    {"ExSel", 0xF8},
    {"Erase", 0xF9},
    {"Play", 0xFA},
    {"Zoom", 0xFB},
    {"Reserved_for_future_use", 0xFC},
    {"PA1", 0xFD},
    {"Clear(OEM)", 0xFE},
    {"-", VK_OEM_MINUS},
    {"=", VK_OEM_PLUS},
    {"[", VK_OEM_4},
    {"]", VK_OEM_6},
    {";", VK_OEM_1},
    {",", VK_OEM_COMMA},
    {".", VK_OEM_PERIOD},
    {"/", VK_OEM_2},
    {"`", VK_OEM_3},
};

// A control notification can also carry 1 in the high word, but then lParam holds the control's
// window handle; the zero test tells the two apart.
bool IsAcceleratorCommand(WPARAM wParam, LPARAM lParam) { return HIWORD(wParam) == 1 && lParam == 0; }

}  // namespace

CAccelerators::CAccelerators() {
  for (const KeyName& k : kKeyNames) m_mapKeyNames.emplace(k.name, k.code);
  // Digits and keypad digits have separate codes: "5" gives 0x35, "Num_keypad_5" gives 0x65.
  for (int i = 0; i <= 9; ++i) {
    m_mapKeyNames.emplace(std::string(1, static_cast<char>('0' + i)), static_cast<WORD>(0x30 + i));
    m_mapKeyNames.emplace("Num_keypad_" + std::to_string(i), static_cast<WORD>(0x60 + i));
  }
  for (char c = 'A'; c <= 'Z'; ++c) m_mapKeyNames.emplace(std::string(1, c), static_cast<WORD>(c));
  // F1 gets 0x6F + 1 = 0x70, and F24 gets 0x87.
  for (int i = 1; i <= 24; ++i) m_mapKeyNames.emplace("F" + std::to_string(i), static_cast<WORD>(0x6F + i));
}

CAccelerators::~CAccelerators() { UnInit(); }

int CAccelerators::Init() {
  // The old handle is destroyed first, so a failed reload leaves no table and Translate then
  // returns 0.
  UnInit();
  if (!CreateAccelTable()) return 0;
  m_hAccel = ::CreateAcceleratorTable(m_vecAccels.data(), static_cast<int>(m_vecAccels.size()));
  return m_hAccel != nullptr ? 1 : 0;
}

int CAccelerators::Translate(HWND hwnd, MSG* msg) {
  if (m_hAccel == nullptr) return 0;
  return ::TranslateAccelerator(hwnd, m_hAccel, msg) != 0 ? 1 : 0;
}

int CAccelerators::Process(WPARAM wParam, LPARAM lParam) {
  if (!IsAcceleratorCommand(wParam, lParam)) return 0;
  auto it = m_mapCmds.find(LOWORD(wParam));
  if (it == m_mapCmds.end()) return 1;
  if (it->second.bIsCmd) {
    CCmdCenter::getInstance()->SendCmdToWnd(it->second.strCmd);
  } else {
    RunStep(it->second);
  }
  return 1;
}

int CAccelerators::UnInit() {
  if (m_hAccel == nullptr) return 0;
  const int result = ::DestroyAcceleratorTable(m_hAccel);
  m_hAccel = nullptr;
  return result;
}

bool CAccelerators::CreateAccelTable() {
  m_mapCmds.clear();
  m_vecAccels.clear();
  std::vector<ShortKeyCmd> cmds;
  // The result can be ignored: a failed load leaves the list empty, so no accelerator is made and
  // the function returns false.
  LoadShortKeyCmds(GetShortKeyFile(""), cmds);
  int nextId = 0;
  for (const ShortKeyCmd& cmd : cmds) {
    if (!cmd.bFn || cmd.vecKeys.empty()) continue;
    // FVIRTKEY makes the key field a virtual-key code instead of a character; the modifier flags
    // are added to it.
    ACCEL accel{FVIRTKEY, 0, 0};
    bool keySet = false;
    bool accepted = true;
    for (const std::string& part : cmd.vecKeys) {
      // The modifiers are tested before the name map, which lists them too, so they only set
      // flags. "Ctrl+Shift+A" ends with FCONTROL and FSHIFT set and key 0x41, in whatever order
      // the parts stand.
      if (part == "Shift") {
        accel.fVirt |= FSHIFT;
      } else if (part == "Alt") {
        accel.fVirt |= FALT;
      } else if (part == "Ctrl") {
        accel.fVirt |= FCONTROL;
      } else {
        auto key = m_mapKeyNames.find(part);
        // An unknown name or a second ordinary key, as in "A+B", rejects the whole combination,
        // since an accelerator holds one key.
        if (key == m_mapKeyNames.end() || keySet) {
          accepted = false;
          break;
        }
        accel.key = key->second;
        keySet = true;
      }
    }
    // Modifiers alone name no key: such an entry would fire on nothing.
    if (!accepted || !keySet) continue;
    // The same id goes into the accelerator and the command map; skipped entries use none, so it
    // is not an index into cmds.
    accel.cmd = static_cast<WORD>(nextId);
    m_mapCmds[nextId] = {cmd.strCmd, cmd.bIsCmd, cmd.bCanGoBack};
    m_vecAccels.push_back(accel);
    ++nextId;
  }
  return !m_vecAccels.empty();
}

// Members the step text lacks keep the current step's values.
void CAccelerators::RunStep(const Command& command) {
  CStepManager& manager = AfxGetStepManager();
  // The parser writes into this local copy, so text that fails to parse leaves the manager's step
  // as it was.
  STEP_CONF step = manager.GetCurrentStep();
  CJsonStructParser parser(&step, "");
  if (!parser.JsonToStruct(command.strCmd)) return;
  if (command.bCanGoBack) {
    manager.GoStep(step);
  } else {
    manager.SetStep(step, 1);
  }
}
