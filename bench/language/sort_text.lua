local lines = {}
for i = 1, 200000 do lines[i] = "Word" .. ((i * 7919) % 100003) end
table.sort(lines, function(a, b) return a:lower() < b:lower() end)
print(lines[1] .. "," .. lines[100000] .. "," .. lines[200000])
