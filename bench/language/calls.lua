local function mix(a, b, c)
    return (a * b + c) % 1000
end
local total = 0
for i = 1, 1000000 do total = total + mix(i, 3, 7) end
print(total)
