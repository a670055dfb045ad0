local scores = {}
for i = 1, 200000 do
    scores[i] = (i * 7919) % 200003
end
local keys = {}
for key in pairs(scores) do
    keys[#keys + 1] = key
end
table.sort(keys, function(a, b) return scores[a] < scores[b] end)
print(keys[1] .. "," .. keys[1000] .. "," .. keys[#keys])
