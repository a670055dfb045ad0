local parts = {}
for i = 1, 5000 do
    parts[#parts + 1] = "key" .. i .. "=" .. i * 3
end
local text = table.concat(parts, "&")
local length = 0
for _ = 1, 100 do
    local pairs_ = {}
    for pair in string.gmatch(text, "[^&]+") do
        local key, value = string.match(pair, "^([^=]*)=(.*)$")
        pairs_[key] = value
    end
    local out = {}
    for key, value in pairs(pairs_) do
        out[#out + 1] = key .. "=" .. value
    end
    length = length + #table.concat(out, "&")
end
print(length)
