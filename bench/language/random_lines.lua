local parts = {}
for i = 1, 20000 do parts[i] = "line " .. i .. "\n" end
local lines = {}
for line in table.concat(parts):gmatch("([^\n]*)\n") do lines[#lines + 1] = line end
local length = 0
for i = 1, 100000 do length = length + #lines[(i * 7919) % 20000 + 1] end
print(length)
