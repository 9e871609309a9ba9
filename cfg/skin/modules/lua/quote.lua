-- Values the quote list, the quote panel and the trade window's order book
-- derive from a contract's snapshot and book. Inputs are the calculator's
-- variables; each result is assigned only when its inputs are there, so a
-- missing or non-positive price, or a zero divisor, leaves it unassigned
-- (the panel then keeps what it showed before).

-- Quote fields without a value carry this mark.
local INVALID = 4294967295

local function price(x)
  return type(x) == "number" and x > 0 and x < INVALID
end

-- The previous settlement where the exchange publishes one, else the
-- previous close.
local ref
if price(PreSettlementPrice) then
  ref = PreSettlementPrice
elseif price(PreClosePrice) then
  ref = PreClosePrice
end

if ref and price(LastPrice) then
  Change = LastPrice - ref
  ChangeRatio = Change / ref * 100
end

if ref and price(HighestPrice) and price(LowestPrice) then
  Amplitude = (HighestPrice - LowestPrice) / ref * 100
end

-- Amount is in money, Volume in lots: the average needs the lot size.
if type(Amount) == "number" and Amount > 0 and type(Volume) == "number" and Volume > 0
    and type(TradingUnit) == "number" and TradingUnit > 0 then
  AveragePrice = Amount / (Volume * TradingUnit)
end

-- Order imbalance over the five levels the book holds: the bid volume less
-- the ask volume, and that as a share of both.
local bid, ask, levels = 0, 0, 0
for i = 1, 5 do
  local b, a = _G["BuyVolume" .. i], _G["SellVolume" .. i]
  if type(b) == "number" and b >= 0 then
    bid = bid + b
    levels = levels + 1
  end
  if type(a) == "number" and a >= 0 then
    ask = ask + a
    levels = levels + 1
  end
end
if levels > 0 then
  CommitteePoor = bid - ask
  if bid + ask > 0 then
    CommitteeRatio = (bid - ask) / (bid + ask) * 100
  end
end
