local t = {}
for i = 1, 300000 do
    t[i] = i * 2
end
local total = 0
for i = 1, 300000 do
    total = total + t[i]
end
print(total)
