local array, keys = {}, {}
for i = 1, 200000 do array[tostring(i)] = "value" .. i; keys[i] = tostring(i) end
table.sort(keys)
local parts = {}
for i, key in ipairs(keys) do parts[i] = key .. "\t" .. array[key] end
local text = table.concat(parts, "\n")
print(#text .. "," .. parts[2])
