// ZtStyle: the process-wide skin store. It reads the named skins of
// "style.json", makes the default one current and serves that skin's named
// colours (GDI+ ARGB) and fonts (LOGFONTW); it can switch skins, change
// entries in memory and write them back to the skin's file.
//
// Threading: none of its own. The first getInstance is made on the UI
// thread at start; every later call comes from the UI thread.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Windows.h"
#include "ztbase/ZtBaseExport.h"

class ZTBASE_API ZtStyle {
 public:
  struct SKIN_STYLE_INFO {
    std::string name;
    std::string des;
    std::string colorfont;  // the skin's colour-and-font file, relative to the style folder
    std::string img;
  };

  static ZtStyle& getInstance();

  bool GetAllStyleName(std::vector<std::string>& names);
  bool GetCurrentStyleName(std::string& name);
  bool ChangeStyle(const std::string& name);

  bool GetAllColorName(std::vector<std::string>& names);
  Gdiplus::Color GetColor(const std::string& name);
  void SetColor(const std::string& name, Gdiplus::Color color);
  bool GetColorDes(const std::string& name, std::string& des);

  bool GetAllFontName(std::vector<std::string>& names);
  LOGFONTW GetFont(const std::string& name);
  void SetFont(const std::string& name, const LOGFONTW& font);
  bool GetFontDes(const std::string& name, std::string& des);

  // Writes the chosen tables into the current skin's file beside the
  // program; false when a chosen table is empty or cannot be written.
  bool SaveStyleInfo(bool colors, bool fonts);

  ZtStyle(const ZtStyle&) = delete;
  ZtStyle& operator=(const ZtStyle&) = delete;

 private:
  struct ColorEntry {
    std::string name;
    Gdiplus::ARGB value = 0xFFFFFFFF;
    std::string des;
  };
  struct FontEntry {
    std::string name;
    LOGFONTW font{};
    std::string des;
  };

  ZtStyle();
  bool LoadDefaultStyle();
  bool GetStyleInfo(std::string name, SKIN_STYLE_INFO& info);
  bool LoadColors(const std::string& file);
  bool LoadFonts(const std::string& file);
  bool SaveTable(bool colors);

  std::vector<SKIN_STYLE_INFO> skins_;
  SKIN_STYLE_INFO current_;
  std::vector<ColorEntry> colors_;
  Gdiplus::ARGB fallbackColor_ = 0xFFFFFFFF;
  std::vector<FontEntry> fonts_;
  LOGFONTW defaultFont_{};
};
