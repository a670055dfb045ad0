local counts, ages = {}, {}
for i = 1, 300000 do
    counts["name" .. i] = i
    ages["name" .. i] = i % 97
end
local keys = {}
for key in pairs(counts) do keys[#keys + 1] = key end
table.sort(keys)
local total = 0
for _, key in ipairs(keys) do total = total + counts[key] * ages[key] end
print(total .. "," .. keys[1] .. "," .. keys[#keys])
