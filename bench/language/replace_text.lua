local parts = {}
for i = 1, 200000 do parts[i] = "row " .. i .. " of many; " end
local text = table.concat(parts):gsub("[0-9]+", "#")
print(#text .. "," .. text:find("#", 1, true))
