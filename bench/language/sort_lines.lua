local lines = {}
for i = 1, 100000 do
    lines[i] = (i * 7919) % 100003
end
table.sort(lines)
print(lines[1] .. "," .. lines[50000] .. "," .. lines[#lines])
