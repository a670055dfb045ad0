local path = os.tmpname()
local out = io.open(path, "w")
local parts = {}
for i = 1, 300000 do parts[i] = "line number " .. i .. "\n" end
out:write(table.concat(parts))
out:close()
local count, length = 0, 0
for line in io.lines(path, "L") do count = count + 1; length = length + #line end
os.remove(path)
print(count .. "," .. length)
