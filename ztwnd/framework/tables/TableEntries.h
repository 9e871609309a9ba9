// The entry kinds of the user interface's static tables: fixed texts of the
// windows with the control ids, command ids or codes that go with them. An
// empty caption means the control shows a picture or a text set at run
// time. The tables are constant data (ChartTables.h, ShellTables.h,
// WarnTables.h, TradeTables.h); the few parts the windows change are said
// where they are declared. Read on the UI thread.
#pragma once

namespace ztwnd_tables {

// A control's caption and its control id (or a grid's index).
struct CaptionId {
  const wchar_t* caption;
  int id;
};

// A menu item; the window shows the alternate caption (empty when there is
// none) in the state its table names.
struct MenuEntry {
  int id;
  const wchar_t* caption;
  const wchar_t* altCaption;
};

// A chart period: its EmKlineCycle code and caption.
struct PeriodEntry {
  int code;
  const wchar_t* caption;
};

// A button of the title bar with its size in pixels.
struct TitleButtonEntry {
  int id;
  const wchar_t* caption;
  int width;
  int height;
};

}  // namespace ztwnd_tables
