// TradeSkin: the process-wide fonts, colours, sizes, grid column names and
// order-lot limits of the trade windows, read from "skin.ini" in the
// program folder by LoadTradeSkinIni (the trade-account login dialog calls
// it when it is made; every other window only reads). Zero until then.
// UI thread only; no lock.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/Windows.h"
#include "ztwnd/ZtWndExport.h"

// Fields bear the names of their keys; lists hold GBK names.
struct TTradeSkin {
  // [TradeSystem]
  LOGFONTW NormalFont, LoginFont, ForgetTxtFont, LoginToolTipTxtFont, ConfirmBtnFont, AppBarTxtFont, QueryButtonFont;
  COLORREF CancelBtnTxtNormal, CancelBtnBkNormal, CancelBtnBkHover, CancelBtnDisableBorder, CancelBtnDisableTxt,
      CancelBtnHoverBorder;
  COLORREF ForgetTxtClrHot;
  COLORREF LoginBtnTxt, LoginBtnBkNomal, LoginToolTipTxt, LoginBtnBkHover, LoginBtnBkPress;
  COLORREF DropDownListNormal, DropDownListSel, DropDownListBorder, DropDownListTxtNormal, DropDownListTxtSel;
  int DropDownListItemHight;
  int AppBarWidth;
  COLORREF AppBarBorder, AppBarSecondLevelItemBk, AppBarSecondLevelItemBkHot, AppBarSecondLevelItemBkPres, AppbarTxtHot,
      AppbarSelectTxtClr;
  int BtnWidth, BtnHight;
  COLORREF GridLineColor;
  // [TabVeneerBar]; font3's height is always -14.
  LOGFONTW font1, font2, font3, font4;
  int LockBtnWidth, LockBtnHight, IntervalLock, OpenBtnWidth, OpenBtnHight, IntervalOpen;
  int AuTDMaxNumHand, AgTDMaxNumHand, mAuTDMaxNumHand;
  // [TabListArea]
  LOGFONTW TabFont;
  int BtnRightMargin, StopBtnWidth, Hight, AllCloseBtnWidth, Close13BtnWidth, Close12BtnWidth, Interval;
  COLORREF StopBtnNormal, StopBtnHover, StopBtnPres, StopBtnDisable, StopBtnTxtNormal, StopBtnTxtHover, StopBtnTxtPres,
      StopBtnTxtDisable;
  std::vector<std::string> PositionColName, OrderColNames, TradeColNames, HistoryOrderColNames, HistoryTradeColNames,
      HistoryInOutMoneyColNames, HistoryMoneyChangeColNames;
  // [TradePorxySetting]; ProxyCheckerGap is read from ProxyCheckerTopMargin too.
  int ProxyCheckerLeftMargin, ProxyCheckerLeftInterval, ProcxyInterval2, ProcxyInterval3, ProxyCheckerTopMargin,
      ProxyCheckerGap, ProcxyBtnRightMargin, ProcxyBtnBttomMargin;
  // [InOutGold]
  LOGFONTW BalanceNameBtnFont, BalanceDataBtnFont, DynamicRightsNameBtnFont, DynamicRightsDataBtnFont, NormalBtnFont;
};

ZTWND_API extern TTradeSkin TradeSkin;

// Reads every key of "skin.ini" (program folder) into TradeSkin; a missing
// file or key gives the key's default. Always true.
ZTWND_API bool LoadTradeSkinIni();

// The (section, key) pairs LoadTradeSkinIni reads, in read order.
ZTWND_API std::vector<std::pair<std::string, std::string>> TradeSkinKeys();
