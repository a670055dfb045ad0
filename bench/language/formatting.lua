local parts = {}
for i = 1, 200000 do parts[i] = string.format("%08.2f|%5d|%x\n", i / 7, i, i) end
local text = table.concat(parts)
print(#text .. "," .. parts[1000]:sub(1, -2))
