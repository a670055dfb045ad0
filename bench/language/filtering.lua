local count = 0
for i = 1, 300000 do
    local line = "item " .. i
    if line:find("^.*7.*3$") then count = count + 1 end
end
print(count)
