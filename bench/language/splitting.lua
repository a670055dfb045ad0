local parts = {}
for i = 1, 200000 do parts[#parts + 1] = "key" .. i .. "=" .. (i * 3) .. "&" end
local text = table.concat(parts)
local pairs_, count = {}, 0
for key, value in text:gmatch("([^&=]+)=([^&]*)") do
    if pairs_[key] == nil then count = count + 1 end
    pairs_[key] = value
end
print(count .. "," .. pairs_["key777"])
