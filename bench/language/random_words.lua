local parts = {}
for i = 1, 20000 do parts[i] = "w" .. i .. " " end
local words = {}
for word in table.concat(parts):gmatch("%S+") do words[#words + 1] = word end
local length = 0
for i = 1, 100000 do length = length + #words[(i * 7919) % 20000 + 1] end
print(length)
