local parts = {}
for i = 1, 500000 do parts[i] = ((i * 7919) % 100003) .. "\n" end
local items = {}
for item in table.concat(parts):gmatch("([^\n]*)\n") do items[#items + 1] = item end
local total, longest = 0, 0
for _, number in ipairs(items) do
    total = total + tonumber(number)
    if #number > longest then longest = #number end
end
local keys = {}
for key in pairs(items) do keys[#keys + 1] = key end
print(total .. "," .. longest .. "," .. #keys)
