-- Values the minute data window derives for the minute under the
-- time-share cross-hair: Price is the minute's last price, BuyPrice1 the
-- chart's reference price, amount1 and volume1 the day's totals up to that
-- minute. A result is assigned only when its inputs are there.

local INVALID = 4294967295

local function price(x)
  return type(x) == "number" and x > 0 and x < INVALID
end

if price(Price) and price(BuyPrice1) then
  Change = Price - BuyPrice1
  ChangeRatio = Change / BuyPrice1 * 100
end

-- amount1 is in money, volume1 in lots: the average needs the lot size.
if type(amount1) == "number" and amount1 > 0 and type(volume1) == "number" and volume1 > 0
    and type(TradingUnit) == "number" and TradingUnit > 0 then
  AveragePrice = amount1 / (volume1 * TradingUnit)
end
