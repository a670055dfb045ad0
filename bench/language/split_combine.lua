local parts = {}
for i = 1, 1000000 do parts[i] = i .. "," end
local text = table.concat(parts):sub(1, -2)
local items = {}
for item in (text .. ","):gmatch("([^,]*),") do items[#items + 1] = item end
local count, middle = #items, items[500000]
text = table.concat(items, ",")
print(count .. "," .. middle .. "," .. #text)
