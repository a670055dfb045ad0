local t = {}
for i = 1, 300000 do
    t[i] = i * 2
end
local total = 0
local digits = 0
for key in pairs(t) do
    total = total + t[key]
    digits = digits + #tostring(key)
end
print(total .. "," .. digits)
